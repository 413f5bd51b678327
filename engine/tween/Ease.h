#pragma once
// Easing curves E(u), u = elapsed / duration, computed in single precision.
// OutStrong is the "strong" ease-out used by the menus: it is OutQuint, 1 + (u-1)^5.
namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    OutCubic,
    InOutCubic,
    OutQuint,
    OutExpo,
    OutBack,
    InOutBack,
    InOutSine,
    OutBounce,
    OutStrong = OutQuint,
};

namespace Easing {
inline constexpr float DefaultOvershoot = 1.70158f;
// elapsed and duration rather than u alone: OutExpo reaches exactly 1 only when elapsed == duration.
float Evaluate(Ease ease, float elapsed, float duration, float overshoot = DefaultOvershoot);
}  // namespace Easing

}  // namespace engine
