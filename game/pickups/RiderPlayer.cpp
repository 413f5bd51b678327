/*
 * Times the power-ups of the racer this component sits on. Awake sets the plain pickup distance
 * and looks up the effects component, then Start hands this object to the collectibles and to the
 * racer's agent, which read the current values from it. Each power-up takes effect at once and
 * leaves a timer that restores the normal values; the timers share one disposable group.
 */
#include "game/pickups/RiderPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/rx/Observable.h"
#include "game/pickups/Collectible.h"
#include "game/pickups/RiderEffects.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"

namespace skylane {
using namespace engine;

void RiderPlayer::Awake() {
    _currentPickupDistance = pickupDistance;
    _riderEffects = GetComponent<RiderEffects>();
    _disposable.Reserve(64);  // a timer per pickup power taken in the race
}

void RiderPlayer::Start() {
    for (GameObject* go : Collectible::AllCollectibles)
        if (auto* c = go->GetComponent<Collectible>()) c->SetRiderPlayer(this);
    // The player's agent multiplies its speed and cap by the super-speed factor read here.
    if (auto* system = GetComponent<RiderSystem>())
        if (WaypointsAgent* agent = system->MoveAgent()) agent->SetRiderPlayer(this);
}

// The timer callbacks capture this, so the pending ones must end with the component.
void RiderPlayer::OnDestroy() { _disposable.Dispose(); }

void RiderPlayer::ActivateMagneto() {
    _magnetModeActive = true;
    _currentPickupDistance = pickupDistanceMagneto;
    if (_riderEffects) _riderEffects->SetMagnetState(true);
    _disposable.Add(rx::Observable::Timer(magnetoDurationSeconds).Subscribe([this](int64_t) {
        _magnetModeActive = false;
        // With the default fields the distance goes from 3 to 30 units and returns to 3 after 10
        // seconds.
        _currentPickupDistance = pickupDistance;
        if (_riderEffects) _riderEffects->SetMagnetState(false);
    }));
}

void RiderPlayer::ActivateForceField() {
    _forceFieldModeActive = true;
    if (_riderEffects) _riderEffects->SetForceFieldState(true);
    _disposable.Add(rx::Observable::Timer(forceFieldDurationSeconds).Subscribe([this](int64_t) {
        _forceFieldModeActive = false;
        if (_riderEffects) _riderEffects->SetForceFieldState(false);
    }));
}

void RiderPlayer::ActivateSuperSpeed() {
    _superSpeedModeActive = true;
    _currentSuperSpeedMultiplier = superSpeedMultiplier;
    if (_riderEffects) _riderEffects->SetSuperSpeedState(true);
    _disposable.Add(rx::Observable::Timer(superSpeedDurationSeconds).Subscribe([this](int64_t) {
        _superSpeedModeActive = false;
        // A factor of 1 leaves the agent's speed and cap unchanged.
        _currentSuperSpeedMultiplier = 1.f;
        if (_riderEffects) _riderEffects->SetSuperSpeedState(false);
    }));
}

// Switches off the visuals only: the mode flags, pickup distance and speed factor keep their
// values until the timers fire.
void RiderPlayer::ActivateFinish(bool isWinner) {
    if (!_riderEffects) return;
    _riderEffects->SetForceFieldState(false);
    _riderEffects->SetMagnetState(false);
    _riderEffects->SetSuperSpeedState(false);
    _riderEffects->PlayFinalFx(isWinner);
}

}  // namespace skylane
