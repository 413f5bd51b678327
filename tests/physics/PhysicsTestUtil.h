/*
 * Gives a test a reset world, builders for simple objects, a fixed time step and components that
 * drive and observe bodies. PhysicsTest resets the world before and after a test; in between,
 * Steps advances the frame loop, VelocityDriver rewrites the body's velocity and Recorder collects
 * the callbacks. Tests then read Recorder's public fields directly. Gravity and the trigger query
 * setting are global, so SetUp puts them back each time.
 */
#pragma once
// Shared helpers for the physics tests: a clean world per test and a component that records
// every physics callback it gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

// At 0.02 s per step, 50 steps make a second, and a body at 5 m/s moves 0.1 m per step.
constexpr float Step = 0.02f;

// Holds totals since it was added and only the latest collision or trigger partner. An exit
// overwrites last too, so read the enter's data before stepping further.
struct Recorder : Component {
    int enter = 0, stay = 0, exit = 0;
    int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    std::vector<std::string> log;
    std::vector<std::string> others;  // names of the other objects, per collision callback
    Collision last;
    Collider* lastTrigger = nullptr;
    void OnCollisionEnter(const Collision& c) override {
        ++enter;
        last = c;
        log.push_back("enter");
        // The name is copied, so the list stays readable after the other object is destroyed.
        others.push_back(c.gameObject->name);
    }
    void OnCollisionStay(const Collision& c) override {
        ++stay;
        last = c;
        log.push_back("stay");
        others.push_back(c.gameObject->name);
    }
    void OnCollisionExit(const Collision& c) override {
        ++exit;
        last = c;
        log.push_back("exit");
        others.push_back(c.gameObject->name);
    }
    void OnTriggerEnter(Collider* c) override {
        ++triggerEnter;
        lastTrigger = c;
        log.push_back("tenter");
    }
    // Left out of log on purpose of keeping it short: a trigger pass reads as just "tenter",
    // "texit".
    void OnTriggerStay(Collider* c) override {
        ++triggerStay;
        lastTrigger = c;
    }
    void OnTriggerExit(Collider* c) override {
        ++triggerExit;
        lastTrigger = c;
        log.push_back("texit");
    }
};

// Sets the body's velocity before every physics step, like a racer's controller.
struct VelocityDriver : Component {
    Vector3 velocity{0.f};
    void FixedUpdate() override {
        // Overwrites whatever gravity or contacts did to the velocity in the step before, so a
        // blocked body keeps pressing. Without a Rigidbody it does nothing.
        if (auto* rb = GetComponent<Rigidbody>()) rb->SetVelocity(velocity);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        Physics::SetGravity(Vector3(0.f, -9.81f, 0.f));
        Physics::SetQueriesHitTriggers(true);
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        // Ignored layer pairs are switched back on here, so one test's setting cannot reach the
        // next.
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b)
                if (Physics::GetIgnoreLayerCollision(a, b)) Physics::IgnoreLayerCollision(a, b, false);
    }
    static void Steps(int n) { FrameLoop::Step(n, Step); }

    static GameObject* StaticBox(const std::string& name, const Vector3& pos, const Vector3& size) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(pos);
        g->AddComponent<BoxCollider>()->SetSize(size);
        return g;
    }
    // The capsule reaches 1 m up and down from pos and 0.5 m sideways. Frozen rotation keeps it
    // upright when it hits something, and with sleeping disabled it stays simulated while held
    // still against a wall.
    static GameObject* CapsuleBody(const std::string& name, const Vector3& pos, bool gravity = false) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(pos);
        auto* cap = g->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.5f);
        cap->SetHeight(2.f);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetUseGravity(gravity);
        rb->SetFreezeRotation(true);
        rb->SetSleepingDisabled(true);
        return g;
    }
};

}  // namespace physics_test
