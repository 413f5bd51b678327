#pragma once
// Full-screen effects for cameras that draw to the screen. Motion blur blends each frame with the
// previous one; an intensity of 0 (or no enabled volume) skips the pass.
#include "engine/core/Component.h"

namespace engine {

struct MotionBlur {
    bool enabled = true;
    float intensity = 0.f;  // 0..1: how much of the previous frame stays
};

class PostProcessVolume : public Component {
public:
    MotionBlur motionBlur;
    bool hasMotionBlur = true;  // false: the profile has no motion-blur override at all
    float weight = 1.f;
    // The motion-blur settings, or null when the profile has none.
    MotionBlur* TryGetMotionBlur() { return hasMotionBlur ? &motionBlur : nullptr; }
    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    // The blend amount the active volumes ask for this frame (0 = no pass).
    static float ActiveMotionBlur();
};

}  // namespace engine
