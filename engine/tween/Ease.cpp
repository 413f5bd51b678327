/*
 * Maps elapsed time to eased progress. Evaluate divides elapsed by duration once, and the chosen
 * curve works on that ratio u; a duration of zero or less returns 1, which also avoids the
 * division. The ratio is not clamped, so callers keep elapsed between 0 and duration.
 */
#include "engine/tween/Ease.h"

#include "engine/math/Mathf.h"

namespace engine::Easing {

float Evaluate(Ease ease, float elapsed, float duration, float s) {
    if (duration <= 0.f) return 1.f;
    float u = elapsed / duration;
    switch (ease) {
        case Ease::Linear:
            return u;
        case Ease::InQuad:
            return u * u;
        case Ease::OutQuad:
            return u * (2.f - u);
        case Ease::InOutQuad: {
            if (u < 0.5f) return 2.f * u * u;
            float w = 1.f - u;
            return 1.f - 2.f * w * w;
        }
        case Ease::OutCubic: {
            float w = u - 1.f;
            return w * w * w + 1.f;
        }
        case Ease::InOutCubic: {
            if (u < 0.5f) return 4.f * u * u * u;
            float w = u - 1.f;
            return 4.f * w * w * w + 1.f;
        }
        case Ease::OutQuint: {
            float w = u - 1.f;
            return w * w * w * w * w + 1.f;
        }
        case Ease::OutExpo:
            // At u = 1 the formula alone gives 1 - 2^-10, about 0.999, so the end is returned as
            // exactly 1.
            return elapsed == duration ? 1.f : 1.f - Mathf::Pow(2.f, -10.f * u);
        case Ease::OutBack: {
            float w = u - 1.f;
            return w * w * ((s + 1.f) * w + s) + 1.f;
        }
        case Ease::InOutBack: {
            float k = s * 1.525f;
            float v = 2.f * u;
            if (v < 1.f) return 0.5f * (v * v * ((k + 1.f) * v - k));
            float w = v - 2.f;
            return 0.5f * (w * w * ((k + 1.f) * w + k) + 2.f);
        }
        case Ease::InOutSine:
            return (1.f - Mathf::Cos(Mathf::PI * u)) * 0.5f;
        // Four parabolas that meet at height 1. For u = 0.5 the second applies: w is about
        // -0.04545, giving 0.015625 + 0.75 = 0.765625.
        case Ease::OutBounce: {
            if (u < 1.f / 2.75f) return 7.5625f * u * u;
            if (u < 2.f / 2.75f) {
                float w = u - 1.5f / 2.75f;
                return 7.5625f * w * w + 0.75f;
            }
            if (u < 2.5f / 2.75f) {
                float w = u - 2.25f / 2.75f;
                return 7.5625f * w * w + 0.9375f;
            }
            float w = u - 2.625f / 2.75f;
            return 7.5625f * w * w + 0.984375f;
        }
    }
    return u;
}

}  // namespace engine::Easing
