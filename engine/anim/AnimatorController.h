#pragma once
// The shared, read-only part of an animator: its named parameters with their defaults, its clips,
// its states (one clip, or a 2D blend of clips placed on a plane of two float parameters) and the
// transitions between them. Loaded from a controller file and one file per clip; every problem is
// reported as "file: entry: field: problem" and fails the load.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int id = 0;  // Animator::StringToHash(name)
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.f;  // ints and bools stored as numbers
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  // index in the parameter list
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.f;
};

struct AnimatorTransition {
    int from = -1;  // state index; AnyState for "from any state"
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;  // normalized: the source state has played exitTime x its length
    float duration = 0.2f;  // seconds of the crossfade
    bool canTransitionToSelf = false;  // only for AnyState transitions
};

struct BlendMotion {
    int clip = -1;
    Vector2 position{0.f};
};

struct AnimatorState {
    std::string name;
    int clip = -1;  // single-clip state, or -1 for a blend
    int blendX = -1, blendY = -1;  // float parameters of a 2D blend
    std::vector<BlendMotion> motions;
    float speed = 1.f;
    float Length(const std::vector<AnimationClip>& clips) const;
};

class AnimatorController {
public:
    static constexpr int AnyState = -2;

    std::vector<AnimatorParameter> parameters;
    std::vector<std::string> bones;  // bone table: slot i animates the bone named bones[i]
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    int FindParameter(int id) const;
    int FindState(std::string_view name) const;
    int FindClip(std::string_view name) const;
    int FindBone(std::string_view name) const;

    // The controller file and the clips it names, read from clipDirectory/<clip>.json. Clips may
    // key only the bones listed in allowedBones. Null on any error (each one logged).
    static std::shared_ptr<const AnimatorController> Load(const std::string& controllerFile,
                                                          const std::string& clipDirectory,
                                                          std::span<const std::string_view> allowedBones);
    // One clip file into `out`; bones get slots in `bones` (added on first use). False on error.
    static bool LoadClip(const std::string& file, std::span<const std::string_view> allowedBones,
                         std::vector<std::string>& bones, AnimationClip& out);
};

}  // namespace engine
