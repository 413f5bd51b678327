#pragma once
// A built-in player for unattended races. It drives through the same finger input a person uses:
// it holds a finger on the menu to start, keeps it down as the throttle, and steers with small
// drags — weaving around the track's centre line so the steering bonus stays up, and into a free
// lane when a sphere cast down the track meets an obstacle — and, once the race is over, taps its
// way through the screens that follow (the scene hands it `afterFinish` for that). Its skill decides
// how much of that it does:
//   Novice  holds the throttle, steers only in short bursts now and then, and sees an obstacle in
//           time only sometimes (otherwise it flies on, or even turns into it);
//   Average weaves most of the time with pauses and dodges most obstacles, a little late;
//   Good    weaves all the time for the full speed cap and dodges every obstacle.
// Its draws come from a generator of its own, so the race's random sequence is the same whoever
// drives.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace skylane {

enum class AutoplaySkill { Novice, Average, Good };
std::optional<AutoplaySkill> AutoplaySkillFromName(std::string_view name);
std::string_view AutoplaySkillName(AutoplaySkill skill);

class WaypointsAgent;

class AutoplayPolicy : public engine::Component {
public:
    static constexpr int FirstFingerId = 77;
    float weaveAmplitude = 3.f;   // units either side of the centre line
    float weavePeriod = 1.6f;     // seconds for one full left-right sweep
    float steerGain = 0.35f;      // command per unit of offset error
    float maxCommand = 1.2f;
    float collectDelay = 1.f;     // seconds between taps on the screens after the finish
    float avoidHold = 0.8f;       // seconds a detour lane is kept after the way was last blocked

    AutoplaySkill skill = AutoplaySkill::Good;
    uint32_t seed = 1;  // of the policy's own draws
    // Only collects the prize (a replay supplies the recorded fingers).
    bool collectOnly = false;

    WaypointsAgent* agent = nullptr;
    // Whether the race is over for the player, and one tap on what the screens offer then.
    std::function<bool()> raceOver;
    std::function<void()> afterFinish;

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
    // Skill: steering bursts (novice) and pauses (average), and how it meets an obstacle.
    float Draw(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(_rng); }
    bool WeavingNow();
    std::mt19937 _rng;
    bool _weaving = true;
    float _phaseLeft = 0.f;       // seconds until weaving starts or stops
    float _burstSign = 1.f;
    bool _seenBlocked = false;    // the wanted lane was blocked last frame
    bool _reacting = false;       // this obstacle will be dodged
    float _reactionLeft = 0.f;    // seconds before the dodge starts
};

}  // namespace skylane
