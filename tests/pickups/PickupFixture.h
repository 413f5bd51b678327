/*
 * Gives each pickup test a freshly reset world with known settings and helpers to fill it. SetUp
 * resets the world, seed, sound level and counters and puts a recording haptics object in place;
 * TearDown undoes what would reach the next test. A test then builds riders and pickups, moves
 * time on with Step and reads the results, including the haptics vector. Fixtures that derive from
 * this one call its SetUp first and its TearDown last.
 */
#pragma once
// Small headless scenes for the pickups: a player's rider body with its power-ups, pickups and
// obstacles placed by hand, frames stepped at 60 Hz with a fixed seed; haptics recorded.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/SettingsStore.h"
#include "engine/tween/Tween.h"
#include "game/pickups/Collectible.h"
#include "game/pickups/PickupLooks.h"
#include "game/pickups/RaceEvents.h"
#include "game/pickups/RiderPlayer.h"
#include "support/HapticLog.h"

namespace pickuptest {

using namespace engine;
using namespace skylane;

using testsupport::HapticLog;

class PickupFixture : public ::testing::Test {
protected:
    static constexpr float Dt = 1.f / 60.f;

    void SetUp() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(true);
        // A fixed seed makes random choices the same in every run.
        Random::InitState(11);
        SettingsStore::Instance().SetInt("sound", 100);
        // PickedCount and BrokenCount are static and the tests compare them with absolute numbers,
        // so they need a fresh start.
        RaceEvents::ResetCounters();
        // The log writes into a member of this fixture, which is why TearDown takes it out again
        // before the fixture is destroyed.
        Haptics::SetInstance(std::make_unique<HapticLog>(&haptics));
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(false);
        Haptics::SetInstance(nullptr);
        SettingsStore::Instance().SetInt("sound", 100);
    }

    // The player's rider body: a capsule with a weightless body and its RiderPlayer.
    RiderPlayer* MakeRider(const Vector3& at) {
        BuildScope scope;
        GameObject* go = GameObject::Create("Rider");
        go->transform()->SetPosition(at);
        auto* body = go->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetFreezeRotation(true);
        body->SetSleepingDisabled(true);
        // Kinematic, so contacts and forces do not push the rider and it stays where a test puts
        // it.
        body->SetIsKinematic(true);
        auto* c = go->AddComponent<CapsuleCollider>();
        c->SetRadius(0.5f);
        c->SetHeight(1.8f);
        return go->AddComponent<RiderPlayer>();
    }
    static Collectible* MakePickup(CollectibleType type, const Vector3& at) {
        GameObject* go = Instantiate(PickupLooks::Pickup(type), at, Quat::Identity());
        return go->GetComponent<Collectible>();
    }
    // Rounds to the nearest whole frame: 0.05 s is 3 frames and 0.15 s is 9, even if the float
    // division ends slightly below. A time under half a frame runs none.
    static void Step(float seconds) { FrameLoop::Step((int)(seconds / Dt + 0.5f), Dt); }

    std::vector<HapticPattern> haptics;
};

}  // namespace pickuptest
