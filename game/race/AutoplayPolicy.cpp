#include "game/race/AutoplayPolicy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/race/LaneFinder.h"
#include "game/race/PlayerInput.h"
#include "game/race/WaypointsAgent.h"

namespace skylane {
using namespace engine;

void AutoplayPolicy::Start() {
    // A fresh finger per race: the previous race's finger may still be lifting this frame.
    static int races = 0;
    _fingerId = FirstFingerId + (races++ % 1000);
    int w = Input::ScreenWidth() > 0 ? Input::ScreenWidth() : 540;
    int h = Input::ScreenHeight() > 0 ? Input::ScreenHeight() : 960;
    _finger = {w * 0.5f, h * 0.35f};
}

void AutoplayPolicy::OnDisable() {
    if (_down) Input::SimulateFingerUp(_fingerId);
    _down = false;
}

void AutoplayPolicy::Update() {
    if (!_down) {
        Input::SimulateFingerDown(_fingerId, _finger);
        _down = true;
        return;
    }
    if (raceOver && raceOver()) {
        _finishShownFor += Time::UnscaledDeltaTime();
        if (_finishShownFor >= collectDelay) {
            _finishShownFor = 0.f;
            if (afterFinish) afterFinish();
        }
        return;
    }
    if (!agent) return;
    _time += Time::DeltaTime();
    // Where the move target sits across the track, in the mover's frame.
    Transform* mover = agent->transform();
    Vector3 local = mover->InverseTransformPoint(agent->MoveTarget()->position());
    Vector2 want{weaveAmplitude * Mathf::Sin(_time * 2.f * Mathf::PI / weavePeriod), 0.f};
    // Around obstacles: hold a free lane for a moment after the way ahead was last seen blocked.
    bool blocked = false;
    Vector2 lane = LaneFinder::FreeLane(mover, {local.x, local.y}, &blocked);
    if (blocked) {
        _avoidLane = lane;
        _avoidFor = avoidHold;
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

}  // namespace skylane
