#pragma once
// Easing curves on [0, 1] shared by the movement code and the effects.
#include "engine/math/Mathf.h"

namespace skylane {

struct Easing {
    static float EaseOutQuad(float t) { return 1.f - (1.f - t) * (1.f - t); }
    static float EaseOutExpo(float t) { return t == 1.f ? 1.f : 1.f - engine::Mathf::Pow(2.f, -10.f * t); }
    static float EaseInOutCubic(float t) {
        if (t < 0.5f) return 4.f * t * t * t;
        float u = 2.f - 2.f * t;
        return 1.f - u * u * u / 2.f;
    }
};

}  // namespace skylane
