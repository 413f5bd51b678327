#pragma once
// Notes when each racer finishes. With a finish trigger in the track the rider's collision marks
// the racer finished (and flies it onto the platform); without one this line does: the plane
// through the finish point across the track's heading, within `radius` of the point, and the
// player's crossing then ends the race at once.
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace skylane {

class IRaceContext;

class FinishLine : public engine::Component {
public:
    float radius = 30.f;  // units around the finish point that count as through the gate
    IRaceContext* race = nullptr;
    bool detectCrossing = true;  // false when the track's finish trigger does the finishing

    void Update() override;
    // Frame number at which each racer id finished (-1 while flying), for reports and tests.
    int FinishFrame(int racerId) const;
    bool PlayerFinished() const { return _playerFinished; }

private:
    bool _playerFinished = false;
    int _finishFrames[64];
    bool _initialized = false;
};

}  // namespace skylane
