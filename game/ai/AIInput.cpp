#include "game/ai/AIInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/ai/BotConfiguration.h"
#include "game/flow/WorldController.h"
#include "game/progression/PlayerController.h"
#include "game/race/CalculatorController.h"
#include "game/race/JetControl.h"
#include "game/race/LaneFinder.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"

namespace skylane {
using namespace engine;

void AIInput::Awake() {
    _jetControl = GetComponent<JetControl>();
    _agent = GetComponent<skylane::WaypointsAgent>();
    _racerPresenter = gameObject()->GetComponentInParent<RacerPresenter>(true);
}

void AIInput::Initialize(RiderSystem* riderSystem) {
    _riderSystem = riderSystem;
    skylane::WorldController* wc = riderSystem->WorldController();
    float farClip = wc ? wc->FarClipDistance() : 300.f;
    _maxDistanceFromPlayer = farClip * MaxDistanceFarClipMulti;
    _playerRiderSystem = nullptr;
    if (wc)
        for (RacerPresenter* r : wc->RacerController()->GetAllRacers())
            if (r->IsPlayer()) _playerRiderSystem = r->System();
    float playerMaxSpeed = _playerRiderSystem ? _playerRiderSystem->MoveAgent()->GetMaxSpeed() : _agent->GetMaxSpeed();
    if (config)
        SetMaxSpeed(playerMaxSpeed *
                    Random::Range(config->breakaway.minSpeedMultiplier, config->breakaway.maxSpeedMultiplier));
    // Bots pick up speed nearly as briskly as the (boosted) player, never slower than their template.
    if (_playerRiderSystem) {
        float boost = wc->PlayerController() ? wc->PlayerController()->GetBoostAcceleration() : 1.f;
        float playerAcceleration = _playerRiderSystem->MoveAgent()->GetAcceleration();
        _agent->SetAcceleration(
            Mathf::Max(playerAcceleration * boost * Random::Range(0.8f, 0.99f), _agent->GetAcceleration()));
    }
    Vector2 u = Random::InsideUnitCircle();
    _lane = {u.x * MaxWidth, u.y * MaxHeight};
    SetAcceleration(true);
}

void AIInput::UpdateMovingState() {
    if (!_riderSystem || !_playerRiderSystem) {
        SetAcceleration(true);
        return;
    }
    CalculatorController* calc = _riderSystem->WorldController()->CalculatorController();
    float lead = calc->CalculateDistance(_riderSystem->GetId()) - calc->CalculateDistance(_playerRiderSystem->GetId());
    SetAcceleration(NeedAcceleration(lead));
}

void AIInput::UpdateSkillState() {
    Transform* mover = _agent->transform();
    Transform* target = _agent->MoveTarget();
    bool blocked = false;
    Vector2 lane = LaneFinder::FreeLane(mover, _lane, &blocked);
    if (blocked) _lane = lane;  // the detour becomes the bot's lane
    Vector3 goal = mover->position() + mover->up() * _lane.y + mover->right() * _lane.x;
    Vector3 wanted = Vec3::ProjectOnPlane(goal - target->position(), target->forward());
    float deadZone = blocked ? 0.5f : 3.f;
    SetDirection(Vec3::Magnitude(wanted) > deadZone ? Vec3::Normalize(wanted) : Vector3(0.f));
}

void AIInput::SetAcceleration(bool on) { _jetControl->SetAcceleration(on); }
bool AIInput::GetAcceleration() const { return _jetControl->IsAccelerated(); }
void AIInput::SetMaxSpeed(float v) { _agent->SetMaxSpeed(v); }
float AIInput::GetMaxSpeed() const { return _agent->GetMaxSpeed(); }
void AIInput::SetDirection(const Vector3& d) { _jetControl->SetDirection(d); }

}  // namespace skylane
