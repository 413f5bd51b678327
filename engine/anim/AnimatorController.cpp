/*
 * Looks up a controller's entries by id or name with linear scans and works out how long a state
 * lasts. Each lookup returns the first match, or -1 if there is none, so callers must check before
 * indexing.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

namespace engine {

// A blend that is empty, or whose first motion has no clip, counts as 1 second long.
float AnimatorState::Length(const std::vector<AnimationClip>& clips) const {
    if (clip >= 0) return clips[(size_t)clip].length;
    // A blend's motions run together at the pace of its first one.
    return motions.empty() || motions[0].clip < 0 ? 1.f : clips[(size_t)motions[0].clip].length;
}

int AnimatorController::FindParameter(int id) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].id == id) return (int)i;
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return (int)i;
    return -1;
}

int AnimatorController::FindClip(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return (int)i;
    return -1;
}

int AnimatorController::FindBone(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i] == name) return (int)i;
    return -1;
}

}  // namespace engine
