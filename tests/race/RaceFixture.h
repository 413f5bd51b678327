/*
 * Links controllers held as plain members with real GameObjects, so tests can place racers by hand
 * and read back ids, distances and places. A test that needs racers first builds a track, which
 * wires the controllers together, and then adds rigs one at a time. Google Test constructs a new
 * fixture for each test, so ids and counts start over every time.
 */
#pragma once
// A small headless race: hand-placed waypoints, the registry, the calculator and racer rigs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "game/race/CalculatorController.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/level/RacerAssembly.h"
#include "game/race/RiderSystem.h"
#include "game/race/TrackController.h"
#include "game/race/WaypointController.h"
#include "game/race/WaypointsAgent.h"
#include "game/race/WaypointsMover.h"

namespace racetest {

using namespace engine;
using namespace skylane;

class RaceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(true);
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(false);
    }

    // The racer registry and the calculator are each given the other's address, so both must be
    // linked here before the first AddRacer.
    void MakeTrack(const std::vector<Vector3>& points) {
        std::vector<Transform*> wps;
        GameObject* root = GameObject::Create("Track");
        for (size_t i = 0; i < points.size(); ++i) {
            GameObject* w = GameObject::Create("wp", root->transform());
            w->transform()->SetPosition(points[i]);
            wps.push_back(w->transform());
        }
        waypoints.Initialize(nullptr, wps);
        track.Initialize(&waypoints);
        racers.Initialize(&waypoints, &calculator);
        calculator.Initialize(&waypoints, &track, &racers);
    }
    // A straight track along +z, one waypoint every `step` units starting at z = 0.
    void MakeStraightTrack(int count, float step) {
        std::vector<Vector3> pts;
        for (int i = 0; i < count; ++i) pts.push_back({0.f, 0.f, step * (float)i});
        MakeTrack(pts);
    }

    // The agent decides the target waypoint while the System transform is the body whose distance
    // is measured. Both start at the same point; a test may move them apart afterwards.
    RacerPresenter* AddRacer(bool player, const Vector3& at, bool registerIt = true) {
        RacerTuning t;
        GameObject* go = RacerAssembly::Build(t, player, nullptr);
        auto* r = go->GetComponent<RacerPresenter>();
        r->Agent()->transform()->SetPosition(at);
        r->System()->transform()->SetPosition(at);
        if (registerIt) racers.AddRacer(r);
        Runtime::RunStarts();
        return r;
    }

    static void SetDelta(float dt) {
        Time::s.deltaTime = dt;
        Time::s.unscaledDeltaTime = dt;
    }

    // MakeTrack passes the addresses of these members around, so they must stay in place for the
    // whole test.
    WaypointController waypoints;
    TrackController track;
    RacerController racers;
    CalculatorController calculator;
};

}  // namespace racetest
