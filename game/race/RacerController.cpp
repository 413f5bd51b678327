/*
 * Keeps the racers in a vector of id and presenter pairs and runs the race's per-frame work over
 * it. A frame update advances the movers and then lets the followers compute their velocity, which
 * the physics update applies later. Places come from the calculator and are written to a racer
 * only when they change. The loops walk the vector directly, so nothing they call may add or
 * remove a racer.
 */
#include "game/race/RacerController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/race/RaceContext.h"
#include "game/race/CalculatorController.h"
#include "game/race/FollowTarget.h"
#include "game/race/OrientToTarget.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"
#include "game/race/WaypointsMover.h"

namespace skylane {
using namespace engine;

void RacerController::Initialize(IRaceContext* race) {
    Initialize(race->Waypoints(), race->Calculator(), race);
}

void RacerController::Initialize(WaypointController* waypoints, CalculatorController* calculator,
                                 IRaceContext* race) {
    _race = race;
    _waypointController = waypoints;
    _calculatorController = calculator;
    // `_lastId` is not reset here, so ids keep counting up when the registry is initialized again.
    _racers.clear();
    _racers.reserve(32);
    _allRacersPresenters.reserve(32);
}

void RacerController::AddRacer(RacerPresenter* racer) {
    racer->System()->Initialize(_lastId, _race);
    racer->Agent()->WaypointsMover()->Initialize(_waypointController);
    _racers.emplace_back(_lastId, racer);
    ++_lastId;
    // Sent last, so subscribers already find the new racer in the registry.
    _countChanged.OnNext((int)_racers.size());
}

void RacerController::RemoveRacer(int id) {
    for (auto it = _racers.begin(); it != _racers.end(); ++it)
        if (it->first == id) {
            _racers.erase(it);
            _countChanged.OnNext((int)_racers.size());
            // Erasing invalidates the iterator, so the loop must end here. An unknown id changes
            // nothing and sends no event.
            return;
        }
}

RacerPresenter* RacerController::GetRacer(int id) const {
    for (const auto& [key, racer] : _racers)
        if (key == id) return racer;
    return nullptr;
}

bool RacerController::HasRacer(int id) const { return GetRacer(id) != nullptr; }

const std::vector<RacerPresenter*>& RacerController::GetAllRacers() {
    // Refills the one shared buffer, so a list obtained earlier changes with this call.
    _allRacersPresenters.clear();
    for (const auto& [id, racer] : _racers)
        if (HasRacer(racer->System()->GetId())) _allRacersPresenters.push_back(racer);
    return _allRacersPresenters;
}

void RacerController::OnEnterStartLoop() {
    for (const auto& [id, racer] : _racers)
        if (auto* hangout = racer->System()->GetComponent<IStartHover>()) hangout->StartHanging();
}

void RacerController::OnExitStartLoop() {
    for (const auto& [id, racer] : _racers)
        if (auto* hangout = racer->System()->GetComponent<IStartHover>()) hangout->StopHanging();
}

void RacerController::UpdatePlaces() {
    // This walks the calculator's reused buffer, so nothing called in the loop may run
    // CalculatePlaces again. Racers missing from the ranking keep the place they had.
    for (const auto& [id, place] : _calculatorController->CalculatePlaces()) {
        RacerPresenter* racer = GetRacer(id);
        if (!racer || racer->System()->GetPlace() == place) continue;
        // Reached only on a change of place, so a leader who stays first does not restart the
        // crown's sound.
        if (place == 1) UpdateCrown(racer);
        racer->System()->SetPlace(place);
    }
}

void RacerController::UpdateCrown(RacerPresenter* racer) {
    if (!_crown) return;
    if (racer->crownBinding) {
        // The local position and rotation are reset after reparenting, so the crown sits exactly
        // on the binding whatever pose it had before.
        _crown->SetParent(racer->crownBinding, true);
        _crown->SetLocalPosition(Vector3(0.f));
        _crown->SetLocalRotation(Quat::Identity());
    }
    if (racer->IsPlayer()) {
        ++_crownSoundCount;
        if (_crownSound) _crownSound->Play();
    }
}

void RacerController::EveryUpdate() {
    // Every mover and agent advances before any follower reads its targets, so the chase works
    // with this frame's positions.
    UpdateMovers();
    UpdateFollowers();
}

void RacerController::EveryFixedUpdate() { UpdateFollowersPhysics(); }

void RacerController::UpdateMovers() {
    for (const auto& [id, racer] : _racers) {
        racer->Agent()->WaypointsMover()->Move();
        racer->Agent()->Move();
    }
}

void RacerController::UpdateFollowers() {
    for (const auto& [id, racer] : _racers) {
        if (racer->Agent()->WaypointsMover()->IsStopMoving()) continue;
        racer->System()->FollowTarget()->RecalculateVelocity();
        racer->System()->OrientToTarget()->UpdateOrientation();
    }
}

void RacerController::UpdateFollowersPhysics() {
    // Uses the velocity stored by the last frame update; several physics steps within one frame
    // reuse the same value.
    for (const auto& [id, racer] : _racers) {
        if (racer->Agent()->WaypointsMover()->IsStopMoving()) continue;
        racer->System()->FollowTarget()->UpdatePhysics();
    }
}

}  // namespace skylane
