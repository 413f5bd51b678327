/*
 * Connects the static pickup, trick and crash events to the player and level controllers, and
 * clears the static race counters. The senders need not know the controllers, as each event is
 * simply passed on to one method.
 */
#include "game/pickups/RaceEvents.h"

#include <memory>
#include <vector>

#include "game/pickups/Collectible.h"
#include "game/pickups/ObstacleAttribute.h"
#include "game/pickups/RiderCollision.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"

namespace skylane {
using engine::rx::Unit;

engine::rx::Disposable RaceEvents::JoinPlayer(PlayerController& p) {
    // The handlers hold p by reference, so the returned group has to be disposed before the player
    // controller is destroyed. Disposing it ends all seven subscriptions together.
    auto group = std::make_shared<engine::rx::CompositeDisposable>();
    group->Add(Collectible::OnCoinCollected.Subscribe([&p](const Unit&) { p.OnCoinCollected(); }));
    group->Add(Collectible::OnKeyCollected.Subscribe([&p](const Unit&) { p.OnKeyCollected(); }));
    group->Add(Collectible::OnMagnetoCollected.Subscribe([&p](const Unit&) { p.OnMagnetoCollected(); }));
    group->Add(Collectible::OnForceFieldCollected.Subscribe([&p](const Unit&) { p.ForceFieldCollected(); }));
    group->Add(
        Collectible::OnSuperSpeedCollected.Subscribe([&p](const Unit&) { p.OnSuperSpeedCollected(); }));
    group->Add(Collectible::OnBombCollected.Subscribe([&p](const Unit&) { p.OnBombCollected(); }));
    group->Add(RiderCollision::OnTrickCollided.Subscribe([&p](const Unit&) { p.OnTrickCollided(); }));
    return group;
}

engine::rx::Disposable RaceEvents::JoinLevel(LevelController& level) {
    // Holds the level by reference too, with the same rule.
    return ObstacleAttribute::OnPlayerDamaged.Subscribe([&level](const Unit&) { level.OnPlayerDamaged(); });
}

void RaceEvents::ResetCounters() {
    // These are static and outlive the race's objects, so without a reset the next race would go
    // on counting from the old totals.
    Collectible::PickedCount = 0;
    ObstacleAttribute::HitCount = 0;
    ObstacleAttribute::BrokenCount = 0;
    RiderCollision::BombsUsed = 0;
    RiderCollision::BotsExploded = 0;
}

}  // namespace skylane
