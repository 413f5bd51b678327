#pragma once
// A built-in player for unattended races. It drives through the same finger input a person uses:
// it holds a finger on the menu to start, keeps it down as the throttle, and steers with small
// drags — weaving around the track's centre line so the steering bonus stays up, and into a free
// lane when a sphere cast down the track meets an obstacle — and collects the prize once the finish
// screen is shown.
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace skylane {

class WaypointsAgent;
class LevelFinishScreen;

class AutoplayPolicy : public engine::Component {
public:
    static constexpr int FirstFingerId = 77;
    float weaveAmplitude = 3.f;   // units either side of the centre line
    float weavePeriod = 1.6f;     // seconds for one full left-right sweep
    float steerGain = 0.35f;      // command per unit of offset error
    float maxCommand = 1.2f;
    float collectDelay = 1.f;     // seconds on the finish screen before collecting
    float avoidHold = 0.8f;       // seconds a detour lane is kept after the way was last blocked

    WaypointsAgent* agent = nullptr;
    LevelFinishScreen* finishScreen = nullptr;

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    int _fingerId = FirstFingerId;
    bool _down = false;
    engine::Vector2 _finger{0.f};
    float _time = 0.f;
    float _finishShownFor = 0.f;
    engine::Vector2 _avoidLane{0.f};
    float _avoidFor = 0.f;
};

}  // namespace skylane
