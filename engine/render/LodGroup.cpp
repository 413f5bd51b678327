#include "engine/render/LodGroup.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {

float LodGroup::ScreenFraction(const Camera& cam) const {
    float distance = Vec3::Distance(cam.transform()->position(), transform()->position());
    float halfTan = std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
    if (distance <= 1e-4f || halfTan <= 1e-6f) return 1e9f;
    return size / (2.f * distance * halfTan);
}

int LodGroup::Update(float screenFraction) {
    // Coarser while smaller than the next threshold's lower edge...
    while (_level < Levels - 1 && screenFraction < thresholds[(size_t)_level] * (1.f - hysteresis)) ++_level;
    // ...finer while larger than the upper edge of the threshold that led here.
    while (_level > 0 && screenFraction > thresholds[(size_t)_level - 1] * (1.f + hysteresis)) --_level;
    return _level;
}

int LodGroup::LevelFor(const Camera& cam, uint64_t pass) {
    if (pass != _pass) {
        _pass = pass;
        Update(ScreenFraction(cam));
    }
    return _level;
}

}  // namespace engine
