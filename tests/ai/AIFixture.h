/*
 * Sets up one small race per test, with the track, racer registry and calculator held as fixture
 * members that point at each other. SetUp wires them together and adds the player, after which a
 * test adds bots through AddBot and places racers with SetDistance. The track runs straight along
 * z from 0, so a body's z is also its distance. The fixture runs no frames by itself; a test
 * decides when time passes.
 */
#pragma once
// A small headless race for the bots: a straight track along +z, the registry, the calculator,
// the player's rig and bot rigs with their AI, and helpers that put a racer at an exact distance.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "game/ai/AIInput.h"
#include "game/ai/AIMovingStates.h"
#include "game/ai/AISkillState.h"
#include "game/ai/BotConfiguration.h"
#include "game/ai/ObstacleAvoidance.h"
#include "game/race/CalculatorController.h"
#include "game/race/JetControl.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/level/RacerAssembly.h"
#include "game/race/RiderSystem.h"
#include "game/race/TrackController.h"
#include "game/race/WaypointController.h"
#include "game/race/WaypointsAgent.h"
#include "game/race/WaypointsMover.h"

namespace aitest {

using namespace engine;
using namespace skylane;

// A configuration whose every pair is a single value, so each draw is known.
inline BotConfiguration FixedConfig() {
    BotConfiguration c;
    // These lists are positional, so they must follow the member order in BotConfiguration. Equal
    // neighbours form the pairs; the challenger's leading 0.8 stands alone.
    c.breakaway = {0.9f, 0.9f, 0.3f, 0.3f};
    c.adaptiveFinishing = {50.f, 50.f, 0.9f, 0.9f, 0.95f, 0.95f, 20.f, 20.f, false};
    c.challenger = {0.8f, 1.1f, 1.1f, 0.7f, 0.7f, 40.f, 40.f, 0.97f, 0.97f};
    return c;
}

class AIFixture : public ::testing::Test {
protected:
    static constexpr float TrackLength = 1000.f;
    static constexpr float PlayerMaxSpeed = 70.f;
    static constexpr float FarClip = 300.f;  // sight distance 90

    void SetUp() override {
        FrameLoop::ResetWorld();
        // This setting is static and outlives the fixture, so TearDown turns it off again.
        Runtime::SetRethrow(true);
        // A fixed seed gives every test the same sequence of random draws.
        Random::InitState(7);
        SetDelta(1.f / 60.f);
        std::vector<Transform*> wps;
        GameObject* root = GameObject::Create("Track");
        for (float z : {0.f, TrackLength}) {
            GameObject* w = GameObject::Create("wp", root->transform());
            w->transform()->SetPosition({0.f, 0.f, z});
            wps.push_back(w->transform());
        }
        waypoints.Initialize(nullptr, wps);
        track.Initialize(&waypoints);
        // The registry takes the calculator's address before the calculator is initialized on the
        // next line; each needs the other.
        racers.Initialize(&waypoints, &calculator);
        calculator.Initialize(&waypoints, &track, &racers);
        config = FixedConfig();
        // The player comes after the wiring, because AddRacer registers with the racer list, and
        // before any bot, because Race() dereferences the player.
        player = AddRacer(true);
        player->Agent()->maxSpeed = PlayerMaxSpeed;
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(false);
    }

    RacerPresenter* AddRacer(bool isPlayer) {
        RacerTuning t;
        GameObject* go = RacerAssembly::Build(t, isPlayer, nullptr);
        auto* r = go->GetComponent<RacerPresenter>();
        racers.AddRacer(r);
        // Start callbacks are run here, before the agent is moved, instead of waiting for a frame.
        Runtime::RunStarts();
        // Past waypoint 0: the calculator then measures the body's z as its distance.
        r->Agent()->transform()->SetPosition({0.f, 0.f, 0.f});
        r->Agent()->WaypointsMover()->Move();
        return r;
    }
    // A bot with its AI initialized against this race.
    AIInput* AddBot(float distance = 0.f) {
        RacerPresenter* r = AddRacer(false);
        // The bot is placed and given its configuration before Initialize, so its AI starts from
        // the requested distance. All bots point at the fixture's one configuration.
        SetDistance(r, distance);
        AIInput* ai = r->Agent()->GetComponent<AIInput>();
        ai->config = &config;
        ai->Initialize(r->System(), Race());
        return ai;
    }
    AIRace Race() { return {&calculator, &track, &racers, player->System(), FarClip, 1.f}; }

    // Changes z alone and keeps x and y, so a racer can be moved along the track without losing
    // its sideways place.
    void SetDistance(RacerPresenter* r, float d) {
        Transform* body = r->System()->transform();
        Vector3 p = body->position();
        body->SetPosition({p.x, p.y, d});
    }
    static RacerPresenter* Racer(AIInput* ai) { return ai->Presenter(); }
    // Asks the calculator instead of reading z, so tests see the same distance the race code works
    // with.
    float Distance(RacerPresenter* r) { return calculator.CalculateDistance(r->System()->GetId()); }

    static void SetDelta(float dt) {
        Time::s.deltaTime = dt;
        Time::s.unscaledDeltaTime = dt;
    }
    template <typename T>
    static T* State(AIInput* ai) {
        // Gives null when the bot is in a state of another type, so a test can check the current
        // state with it.
        return dynamic_cast<T*>(ai->MovingState());
    }

    // GoogleTest creates a new fixture object for each test, so these members start fresh, and
    // their addresses stay valid until the test ends.
    WaypointController waypoints;
    TrackController track;
    RacerController racers;
    CalculatorController calculator;
    BotConfiguration config;
    RacerPresenter* player = nullptr;
};

}  // namespace aitest
