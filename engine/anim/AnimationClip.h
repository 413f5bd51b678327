#pragma once
// A clip: keyframed local rotations of named bones, and offsets of bones' local positions, over
// `length` seconds. Rotation keys are written as Euler degrees (engine convention) and kept as
// quaternions; between two keys the rotation runs the short way, so consecutive keys of one bone
// may differ by at most MaxKeyStepDegrees on each axis (a full spin takes at least four steps).
// A key's ease shapes the segment that starts at it. A looping clip runs from its last key back to
// its first at `length`; a clip that does not loop holds its last key.
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/tween/Ease.h"

namespace engine {

// Local rotation and position offset of every bone slot of a controller (slot i = bone i of its
// bone table). The rest pose is identity rotation and zero offset.
struct Pose {
    std::vector<Quaternion> rotation;
    std::vector<Vector3> offset;  // metres at a hip height of 1

    void Resize(size_t slots);
    void SetRest();
    size_t Size() const { return rotation.size(); }
};

struct RotationKey {
    float time = 0.f;  // seconds
    Vector3 euler{0.f};  // degrees, as authored
    Quaternion rotation = Quat::Identity();
    Ease ease = Ease::InOutSine;
};

struct PositionKey {
    float time = 0.f;
    Vector3 value{0.f};  // metres at a hip height of 1
    Ease ease = Ease::InOutSine;
};

struct BoneCurve {
    int slot = -1;  // index in the controller's bone table
    std::vector<RotationKey> rotation;
    std::vector<PositionKey> position;
};

struct AnimationClip {
    static constexpr float MaxKeyStepDegrees = 120.f;

    std::string name;
    float length = 1.f;  // seconds
    bool loop = true;
    std::vector<BoneCurve> curves;

    // Writes the clip's bones at `time` seconds (wrapped when looping, clamped otherwise) into
    // `out`; bones the clip does not key are left as they are.
    void Sample(float time, Pose& out) const;
    float WrapTime(float time) const;
    // Looks once, after the curves are filled, whether every channel is keyed at the same times
    // with the same eases (most clips are): then a sample finds its segment once for all of them.
    // Sampling gives the same pose either way; changing the curves afterwards needs another call.
    void ShareKeys();
    bool SharesKeys() const { return !_grid.empty(); }

private:
    std::vector<PositionKey> _grid;  // the shared key times and eases, when there are
};

}  // namespace engine
