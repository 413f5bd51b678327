#pragma once
// Minimal bot driver until the full pace and skill state machines arrive: the bot flies at its
// kind's opening pace relative to the player's maximum speed, coasts while far ahead of the player
// (out of sight), and steers toward its own lane around the track's centre line, moving to a free
// lane when a sphere cast down the track meets an obstacle.
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace skylane {

class JetControl;
class WaypointsAgent;
class RiderSystem;
class RacerPresenter;
struct BotConfiguration;

class AIInput : public engine::Component {
public:
    static constexpr float MaxDistanceFarClipMulti = 0.3f;
    static constexpr float MaxHeight = 6.f;  // lane offset range, units
    static constexpr float MaxWidth = 8.f;

    const BotConfiguration* config = nullptr;

    void Awake() override;
    bool WantsUpdates() const override { return false; }

    void Initialize(RiderSystem* riderSystem);
    void UpdateMovingState();
    void UpdateSkillState();

    bool NeedAcceleration(float lead) const { return lead < _maxDistanceFromPlayer; }
    void SetAcceleration(bool on);
    bool GetAcceleration() const;
    void SetMaxSpeed(float v);
    float GetMaxSpeed() const;
    void SetDirection(const engine::Vector3& d);
    skylane::WaypointsAgent* WaypointsAgent() const { return _agent; }
    void SetConfiguration(const BotConfiguration* c) { config = c; }
    const engine::Vector2& Lane() const { return _lane; }

private:
    JetControl* _jetControl = nullptr;
    skylane::WaypointsAgent* _agent = nullptr;
    RacerPresenter* _racerPresenter = nullptr;
    RiderSystem* _riderSystem = nullptr;
    RiderSystem* _playerRiderSystem = nullptr;
    float _maxDistanceFromPlayer = 90.f;
    engine::Vector2 _lane{0.f};
};

}  // namespace skylane
