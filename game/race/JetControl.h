#pragma once
// A racer's steering command: x steers along the mover's right axis, y along its up axis, plus the
// throttle flag. Player input, bot AI and the autoplay policy all write it; the race only reads it.
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace skylane {

class JetControl : public engine::Component {
public:
    void SetDirection(const engine::Vector3& d) { _direction = d; }
    void SetAcceleration(bool on) { _isAccelerated = on; }
    const engine::Vector3& GetDirection() const { return _direction; }
    bool IsAccelerated() const { return _isAccelerated; }
    bool WantsUpdates() const override { return false; }

private:
    engine::Vector3 _direction{0.f};
    bool _isAccelerated = false;
};

}  // namespace skylane
