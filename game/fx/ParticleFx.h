#pragma once
// The pooled particle effects, by the numbers content refers to them with.
#include <cstdint>

namespace skylane {

enum class ParticleFx : int32_t {
    PickupFx = 0,
    BombFx = 1,
    DirtParticles = 2,
    FinishBoomStars = 3,
    FinishBoomFourStars = 4,
};

constexpr int ParticleFxCount = 5;

}  // namespace skylane
