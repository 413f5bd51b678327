#pragma once
// Marks racers finished as their rider bodies cross the finish: the plane through the finish point
// across the track's heading, within `radius` of the point. The player's crossing ends the player's
// race at once (there is no finish flight onto the platform yet).
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace skylane {

class WorldController;

class FinishLine : public engine::Component {
public:
    float radius = 30.f;  // units around the finish point that count as through the gate
    WorldController* worldController = nullptr;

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
