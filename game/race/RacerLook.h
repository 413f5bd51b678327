#pragma once
// Placeholder rider visuals until the character models arrive: a coloured capsule with a jetpack
// box on its back, under the rider's orientation root.
#include "engine/math/Mathf.h"

namespace engine {
class Transform;
}

namespace skylane {

struct RacerLook {
    static void Attach(engine::Transform* orientationRoot, const engine::Color& color, float radius, float height);
};

}  // namespace skylane
