#include "game/flow/AutoplayPolicy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/race/LaneFinder.h"
#include "game/race/PlayerInput.h"
#include "game/race/WaypointsAgent.h"

namespace skylane {
using namespace engine;

std::optional<AutoplaySkill> AutoplaySkillFromName(std::string_view name) {
    if (name == "novice") return AutoplaySkill::Novice;
    if (name == "average") return AutoplaySkill::Average;
    if (name == "good") return AutoplaySkill::Good;
    return std::nullopt;
}

std::string_view AutoplaySkillName(AutoplaySkill skill) {
    switch (skill) {
        case AutoplaySkill::Novice: return "novice";
        case AutoplaySkill::Average: return "average";
        case AutoplaySkill::Good: return "good";
    }
    return "good";
}

void AutoplayPolicy::Start() {
    // A fresh finger per race: the previous race's finger may still be lifting this frame.
    static int races = 0;
    _rng.seed(seed * 2654435761u + (uint32_t)races * 40503u + 1u);
    _fingerId = FirstFingerId + (races++ % 1000);
    int w = Input::ScreenWidth() > 0 ? Input::ScreenWidth() : 540;
    int h = Input::ScreenHeight() > 0 ? Input::ScreenHeight() : 960;
    _finger = {w * 0.5f, h * 0.35f};
}

void AutoplayPolicy::OnDisable() {
    if (collectOnly) return;
    if (_down) Input::SimulateFingerUp(_fingerId);
    _down = false;
}

void AutoplayPolicy::Update() {
    // After the finish both modes tap their way through the screens that follow.
    if (raceOver && raceOver()) {
        _finishShownFor += Time::UnscaledDeltaTime();
        if (_finishShownFor >= collectDelay) {
            _finishShownFor = 0.f;
            if (afterFinish) afterFinish();
        }
        return;
    }
    if (collectOnly) return;  // a replayed player's fingers fly the race
    if (!_down) {
        Input::SimulateFingerDown(_fingerId, _finger);
        _down = true;
        return;
    }
    if (!agent) return;
    _time += Time::DeltaTime();
    // Where the move target sits across the track, in the mover's frame.
    Transform* mover = agent->transform();
    Vector3 local = mover->InverseTransformPoint(agent->MoveTarget()->position());
    Vector2 want{weaveAmplitude * Mathf::Sin(_time * 2.f * Mathf::PI / weavePeriod), 0.f};
    if (!WeavingNow()) want = {local.x, local.y};  // the finger rests: no command
    else if (skill == AutoplaySkill::Novice) {
        // A burst drags the finger one way, back toward the middle when already off to a side.
        if (local.x * _burstSign > 2.f) _burstSign = -_burstSign;
        want = {local.x + _burstSign * 4.f, local.y};
    }
    // Around obstacles: hold a free lane for a moment after the way ahead was last seen blocked
    // (if this driver noticed the obstacle, once its reaction time has passed).
    bool blocked = false;
    Vector2 lane = LaneFinder::FreeLane(mover, {local.x, local.y}, &blocked);
    if (blocked && !_seenBlocked) {
        const float notice = skill == AutoplaySkill::Good ? 1.f : skill == AutoplaySkill::Average ? 0.8f : 0.3f;
        _reacting = skill == AutoplaySkill::Good || Draw(0.f, 1.f) < notice;
        _reactionLeft = skill == AutoplaySkill::Good ? 0.f
                        : skill == AutoplaySkill::Average ? Draw(0.1f, 0.35f)
                                                          : Draw(0.2f, 0.5f);
    }
    _seenBlocked = blocked;
    if (blocked && _reacting) {
        _reactionLeft -= Time::DeltaTime();
        if (_reactionLeft <= 0.f) {
            _avoidLane = lane;
            _avoidFor = avoidHold;
        }
    }
    if (_avoidFor > 0.f) {
        _avoidFor -= Time::DeltaTime();
        want = _avoidLane;
    }
    float cx = Mathf::Clamp((want.x - local.x) * steerGain, -maxCommand, maxCommand);
    float cy = Mathf::Clamp((want.y - local.y) * steerGain, -maxCommand, maxCommand);
    // The command is the scaled finger movement over NormalOffset: move the finger by that much.
    float scale = Input::ScalingFactor() > 0.f ? Input::ScalingFactor() : 1.f;
    _finger += Vector2(cx, cy) * (PlayerInput::NormalOffset / scale);
    Input::SimulateFingerMove(_fingerId, _finger);
}

bool AutoplayPolicy::WeavingNow() {
    if (skill == AutoplaySkill::Good) return true;
    _phaseLeft -= Time::DeltaTime();
    if (_phaseLeft <= 0.f) {
        _weaving = !_weaving;
        const bool novice = skill == AutoplaySkill::Novice;
        _phaseLeft = _weaving ? (novice ? Draw(0.3f, 0.7f) : Draw(2.f, 5.f)) : (novice ? Draw(1.5f, 4.f) : Draw(0.8f, 2.f));
        _burstSign = Draw(0.f, 1.f) < 0.5f ? -1.f : 1.f;
    }
    return _weaving;
}

}  // namespace skylane
