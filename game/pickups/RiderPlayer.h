#pragma once
// The player's power-ups: magnet, force field and super speed, each on for a fixed time. Every
// activation starts its own timer and the first timer to end switches the mode off, so taking
// the same power-up again does not extend it. Pickups, the rider's collisions and the player's
// agent read the current values here; RiderEffects shows them.
#include "engine/core/Component.h"
#include "engine/rx/Disposable.h"
#include "game/race/WaypointsAgent.h"

namespace skylane {

class RiderEffects;

class RiderPlayer : public engine::Component, public ISpeedMultiplierSource {
public:
    float pickupDistance = 3.f;          // units, without the magnet
    float pickupDistanceMagneto = 30.f;  // units, with the magnet
    float superSpeedMultiplier = 1.5f;
    float magnetoDurationSeconds = 10.f;
    float forceFieldDurationSeconds = 10.f;
    float superSpeedDurationSeconds = 10.f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ActivateMagneto();
    void ActivateForceField();
    void ActivateSuperSpeed();
    void ActivateFinish(bool isWinner);

    float GetPickupDistance() const { return _currentPickupDistance; }
    float GetSuperSpeedMultiplier() const override { return _currentSuperSpeedMultiplier; }
    bool IsForceFieldModeActive() const { return _forceFieldModeActive; }
    bool IsMagnetModeActive() const { return _magnetModeActive; }
    bool IsSuperSpeedModeActive() const { return _superSpeedModeActive; }

private:
    engine::rx::CompositeDisposable _disposable;
    float _currentPickupDistance = 3.f;
    float _currentSuperSpeedMultiplier = 1.f;
    bool _forceFieldModeActive = false, _magnetModeActive = false, _superSpeedModeActive = false;
    RiderEffects* _riderEffects = nullptr;
};

}  // namespace skylane
