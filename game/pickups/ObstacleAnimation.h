#pragma once
// Spins and/or slides an obstacle for ever: `rotation` degrees about its own axes per cycle and
// `movement` units (in the parent's space) per cycle, each cycle `duration` seconds after `delay`,
// restarting or going back and forth (pingPong). Linear throughout.
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tween.h"

namespace skylane {

class ObstacleAnimation : public engine::Component {
public:
    engine::Vector3 rotation{0.f};
    engine::Vector3 movement{0.f};
    float duration = 1.f;
    float delay = 0.f;
    bool pingPong = false;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    bool IsRotating() const { return _rotate.IsActive(); }
    bool IsMoving() const { return _move.IsActive(); }

private:
    engine::Tween _rotate, _move;
};

}  // namespace skylane
