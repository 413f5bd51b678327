/*
 * Checks two properties of the physics loop: contact callbacks fire between the step that caused
 * them and the next FixedUpdate, and a seeded scene ends in the same state when it is run twice.
 * The first test drives a sphere into a wall and compares the order of the names that OrderLog
 * writes into the test's own vector. The second calls RunScene twice and compares the positions
 * and velocities it returns.
 */
#include "PhysicsTestUtil.h"
#include "engine/core/Random.h"

namespace physics_test {
namespace {

class StepOrder : public PhysicsTest {};

// The vector belongs to the test, which has to keep it alive for as long as frames run.
struct OrderLog : Component {
    std::vector<std::string>* log;
    explicit OrderLog(std::vector<std::string>* l) : log(l) {}
    void FixedUpdate() override {
        log->push_back("fixed");
        // Setting the speed again before each step keeps the sphere pressing on the wall, so the
        // contact lasts and a stay can follow the enter.
        GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 0, 10));
    }
    void Update() override { log->push_back("update"); }
    void OnCollisionEnter(const Collision&) override { log->push_back("enter"); }
    void OnCollisionStay(const Collision&) override { log->push_back("stay"); }
};

TEST_F(StepOrder, CallbacksComeRightAfterTheirStepBeforeTheNextFixedUpdate) {
    StaticBox("wall", Vector3(0, 0, 1.05f), Vector3(4, 4, 0.5f));
    GameObject* g = GameObject::Create("rider");
    g->AddComponent<SphereCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetSleepingDisabled(true);
    std::vector<std::string> log;
    g->AddComponent<OrderLog>(&log);
    FrameLoop::RunFrame(0.02f);  // Start runs; one step: 0.2 m, not yet touching the face at 0.8
    log.clear();
    FrameLoop::RunFrame(0.06f);  // three fixed steps in one frame
    // The contact begins in the second of the three steps and goes on in the third. Callbacks held
    // back until the end of the frame would put enter after the last fixed.
    EXPECT_EQ(log, (std::vector<std::string>{"fixed", "fixed", "enter", "fixed", "stay", "update"}));
}

std::vector<Vector3> RunScene() {
    FrameLoop::ResetWorld();
    // Seeding here, after the reset, makes both runs draw the same rocks in the same order.
    Random::InitState(11);
    for (int i = 0; i < 60; ++i) {
        GameObject* g = GameObject::Create("rock");
        g->transform()->SetPosition(Vector3(Random::Range(-4.f, 4.f), Random::Range(0.f, 4.f), Random::Range(5.f, 60.f)));
        g->AddComponent<BoxCollider>()->SetSize(Vector3(Random::Range(0.5f, 2.f)));
    }
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 8; ++i) {
        GameObject* g = GameObject::Create("rider");
        g->transform()->SetPosition(Vector3(-3.5f + i, 2.f, 0.f));
        g->AddComponent<CapsuleCollider>();
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetSleepingDisabled(true);
        rb->SetUseGravity(i % 2 == 0);
        rb->SetVelocity(Vector3(0.3f * (float)(i - 4), 0, 12));
        bodies.push_back(rb);
    }
    GameObject* floor = GameObject::Create("floor");
    floor->transform()->SetPosition(Vector3(0, -1, 30));
    floor->AddComponent<BoxCollider>()->SetSize(Vector3(20, 1, 80));
    FrameLoop::Step(300, Step);
    std::vector<Vector3> out;
    for (Rigidbody* rb : bodies) {
        // Position and velocity go in as a pair, so rider k owns entries 2k and 2k + 1.
        out.push_back(rb->position());
        out.push_back(rb->velocity());
    }
    return out;
}

TEST_F(StepOrder, ASeededSceneReplaysExactly) {
    std::vector<Vector3> a = RunScene();
    std::vector<Vector3> b = RunScene();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
    // Something actually happened: the riders did not all fly straight on.
    int deflected = 0;
    // Even i is a position and i + 1 its velocity. Riders start at 12 along z, so 11.95 counts as
    // undisturbed and 11.8 as deflected.
    for (size_t i = 0; i < a.size(); i += 2) deflected += std::abs(a[i + 1].z - 12.f) > 0.1f;
    EXPECT_GT(deflected, 0);
}

}  // namespace
}  // namespace physics_test
