/*
 * Drives bodies into colliders and trigger zones and checks which callbacks arrive, on which
 * object, how often and with what data. A test builds its scene, puts a Recorder on the objects of
 * interest, runs Steps and compares the counters with what speed and step length predict. Movement
 * comes from a VelocityDriver or from the test writing a transform, so end positions can be worked
 * out by hand. Later tests destroy, deactivate or strip an object inside a callback and keep their
 * counters outside the components, which die with the object.
 */
#include "PhysicsTestUtil.h"

namespace physics_test {
namespace {

class ContactEvents : public PhysicsTest {};

TEST_F(ContactEvents, CapsulePressedAgainstBoxGetsEnterOnceStayEachStepThenExit) {
    GameObject* box = StaticBox("wall", Vector3(0, 1, 0), Vector3(2, 2, 2));
    auto* boxRec = box->AddComponent<Recorder>();
    GameObject* rider = CapsuleBody("rider", Vector3(0, 1, -4));
    auto* rec = rider->AddComponent<Recorder>();
    auto* drive = rider->AddComponent<VelocityDriver>();
    drive->velocity = Vector3(0, 0, 5);

    int frames = 0;
    // The cap of 60 frames ends the loop if no contact comes, and the assert after it then fails.
    // Stay and exit must still be 0 on the very step that reports the enter.
    while (rec->enter == 0 && frames < 60) {
        Steps(1);
        ++frames;
        ASSERT_EQ(rec->stay, 0);
        ASSERT_EQ(rec->exit, 0);
    }
    ASSERT_EQ(rec->enter, 1);
    // 2.5 m to cover at 5 m/s: about 25 steps.
    EXPECT_NEAR(frames, 25, 3);
    EXPECT_EQ(boxRec->enter, 1);
    // An assert, not an expect, because GetContact(0) below needs at least one contact.
    ASSERT_GT(rec->last.contactCount(), 0);
    EXPECT_EQ(rec->last.collider, box->GetComponent<BoxCollider>());
    EXPECT_EQ(rec->last.gameObject, box);
    // The wall has no Rigidbody, so the rider is handed null here, while the wall's recorder gets
    // the rider's body.
    EXPECT_EQ(rec->last.rigidbody, nullptr);
    const ContactPoint& cp = rec->last.GetContact(0);
    EXPECT_NEAR(cp.normal.z, -1.f, 1e-3f);  // from the wall toward the rider
    EXPECT_NEAR(cp.point.z, -1.f, 0.05f);
    EXPECT_EQ(cp.thisCollider, rider->GetComponent<CapsuleCollider>());
    ASSERT_GT(boxRec->last.contactCount(), 0);
    EXPECT_NEAR(boxRec->last.GetContact(0).normal.z, 1.f, 1e-3f);
    EXPECT_EQ(boxRec->last.rigidbody, rider->GetComponent<Rigidbody>());
    // Relative velocity is the other side's minus one's own: the wall sees 5 - 0 = 5, the rider 0
    // - 5 = -5.
    EXPECT_NEAR(boxRec->last.relativeVelocity.z, 5.f, 1e-3f);
    EXPECT_NEAR(rec->last.relativeVelocity.z, -5.f, 1e-3f);

    for (int i = 1; i <= 20; ++i) {
        Steps(1);
        ASSERT_EQ(rec->enter, 1);
        ASSERT_EQ(rec->stay, i) << "a stay on every pressed step";
        ASSERT_EQ(boxRec->stay, i);
        ASSERT_EQ(rec->exit, 0);
        // The wall's face is at z = -1 and the capsule's radius is 0.5, so contact is at z = -1.5.
        // The limit allows 0.05 of sinking in.
        ASSERT_LT(rider->transform()->position().z, -1.45f) << "the wall blocks";
    }

    // The driver applies this on the next step. Two steps back the rider off by about 0.2 m,
    // enough to break the contact and get the exit, which carries no contact points.
    drive->velocity = Vector3(0, 0, -5);
    Steps(2);
    EXPECT_EQ(rec->exit, 1);
    EXPECT_EQ(boxRec->exit, 1);
    EXPECT_EQ(rec->last.contactCount(), 0);
    // Ten more steps while moving away must leave all three counters as they are, so a late stay
    // or a second exit would show.
    int stays = rec->stay;
    Steps(10);
    EXPECT_EQ(rec->exit, 1);
    EXPECT_EQ(rec->enter, 1);
    EXPECT_EQ(rec->stay, stays);
}

TEST_F(ContactEvents, TriggerSphereReportsEnterAndExitAndNeverBlocks) {
    GameObject* zone = GameObject::Create("zone");
    zone->transform()->SetPosition(Vector3(0, 1, 0));
    auto* sphere = zone->AddComponent<SphereCollider>();
    sphere->SetRadius(1.f);
    // The capsule (radius 0.5) overlaps the sphere (radius 1) from about z = -1.5 to 1.5. At 0.1 m
    // per step that is some 30 steps, so more than 5 stays is a loose bound.
    sphere->SetIsTrigger(true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    GameObject* rider = CapsuleBody("rider", Vector3(0, 1, -5));
    auto* rec = rider->AddComponent<Recorder>();
    rider->AddComponent<VelocityDriver>()->velocity = Vector3(0, 0, 5);

    Steps(100);  // 10 m: through the sphere and out
    EXPECT_EQ(rec->triggerEnter, 1);
    EXPECT_EQ(rec->triggerExit, 1);
    EXPECT_GT(rec->triggerStay, 5);
    EXPECT_EQ(rec->lastTrigger, sphere);
    EXPECT_EQ(zoneRec->triggerEnter, 1);
    EXPECT_EQ(zoneRec->triggerExit, 1);
    EXPECT_EQ(zoneRec->lastTrigger, rider->GetComponent<CapsuleCollider>());
    EXPECT_EQ(rec->enter + rec->stay + rec->exit, 0) << "a trigger never collides";
    // Start -5 plus 100 steps of 0.1 m gives 5, which holds only if the sphere did not slow the
    // rider.
    EXPECT_NEAR(rider->transform()->position().z, 5.f, 0.05f);
    // An exact match works because Recorder does not log trigger stays. It also proves the order
    // and that no collision callback was mixed in.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"tenter", "texit"}));
}

TEST_F(ContactEvents, TriggerOnABodyReportsOnceAndTheBodyItselfTouchesNothing) {
    // A pickup: a body whose only collider is a trigger.
    GameObject* coin = GameObject::Create("coin");
    coin->transform()->SetPosition(Vector3(0, 1, 0));
    auto* zone = coin->AddComponent<SphereCollider>();
    zone->SetIsTrigger(true);
    auto* crb = coin->AddComponent<Rigidbody>();
    // With gravity on, the coin would fall, since its only collider is a trigger and nothing could
    // hold it up. The exact position check at the end depends on this.
    crb->SetUseGravity(false);
    crb->SetFreezeRotation(true);
    auto* coinRec = coin->AddComponent<Recorder>();
    GameObject* rider = CapsuleBody("rider", Vector3(0, 1, -4));
    auto* rec = rider->AddComponent<Recorder>();
    rider->AddComponent<VelocityDriver>()->velocity = Vector3(0, 0, 5);
    Steps(80);
    EXPECT_EQ(rec->triggerEnter, 1);
    EXPECT_EQ(rec->triggerExit, 1);
    EXPECT_EQ(rec->lastTrigger, zone);
    EXPECT_EQ(coinRec->triggerEnter, 1);
    EXPECT_EQ(coinRec->lastTrigger, rider->GetComponent<CapsuleCollider>());
    EXPECT_EQ(rec->enter + coinRec->enter, 0);
    EXPECT_EQ(coin->transform()->position(), Vector3(0, 1, 0)) << "nothing pushed the coin";
}

TEST_F(ContactEvents, ResizingATouchingColliderKeepsThePair) {
    GameObject* box = StaticBox("wall", Vector3(0, 1, 0), Vector3(2, 2, 2));
    // Contact is at z = -1.5, so the gap is 0.1 m. At 2 m/s a step covers 0.04 m, and the rider
    // touches the wall well within the first 10 steps.
    GameObject* rider = CapsuleBody("rider", Vector3(0, 1, -1.6f));
    auto* rec = rider->AddComponent<Recorder>();
    rider->AddComponent<VelocityDriver>()->velocity = Vector3(0, 0, 2);
    Steps(10);
    ASSERT_EQ(rec->enter, 1);
    int stays = rec->stay;
    // Only the width along X grows. The face the rider presses on stays at z = -1, so the contact
    // itself never breaks.
    box->GetComponent<BoxCollider>()->SetSize(Vector3(3, 2, 2));
    Steps(10);
    EXPECT_EQ(rec->enter, 1);
    EXPECT_EQ(rec->exit, 0);
    // One stay for each of the 10 steps. A resize that dropped and remade the pair would show up
    // as an extra enter or exit, or a missing stay.
    EXPECT_EQ(rec->stay, stays + 10);
}

TEST_F(ContactEvents, StaticTriggerAndStaticColliderNeverPair) {
    GameObject* zone = GameObject::Create("zone");
    auto* s = zone->AddComponent<SphereCollider>();
    s->SetIsTrigger(true);
    auto* rec = zone->AddComponent<Recorder>();
    // The box lies right on the zone, but neither object has a Rigidbody, so no trigger event is
    // expected despite the overlap.
    StaticBox("box", Vector3(0.f), Vector3(1.f));
    Steps(5);
    EXPECT_EQ(rec->triggerEnter, 0);
}

TEST_F(ContactEvents, KinematicBodyPushesDynamicButIgnoresStatic) {
    StaticBox("floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    GameObject* pusher = GameObject::Create("pusher");
    pusher->transform()->SetPosition(Vector3(0, 0.5f, -3));
    pusher->AddComponent<BoxCollider>();
    auto* prb = pusher->AddComponent<Rigidbody>();
    prb->SetIsKinematic(true);
    auto* pusherRec = pusher->AddComponent<Recorder>();

    GameObject* ball = GameObject::Create("ball");
    ball->transform()->SetPosition(Vector3(0, 0.5f, 0));
    ball->AddComponent<SphereCollider>();
    auto* brb = ball->AddComponent<Rigidbody>();
    brb->SetUseGravity(false);
    auto* ballRec = ball->AddComponent<Recorder>();

    // The pusher is moved by its transform, 60 times 0.1 m, from z = -3 to 3. That carries it past
    // the ball's start at 0, so the ball must end up ahead of it.
    for (int i = 0; i < 60; ++i) {
        pusher->transform()->SetPosition(pusher->transform()->position() + Vector3(0, 0, 0.1f));
        Steps(1);
    }
    EXPECT_GT(ball->transform()->position().z, 2.f) << "pushed along";
    // At least one rather than exactly one: the ball is free to run ahead and be caught again,
    // which counts as a new enter.
    EXPECT_GE(ballRec->enter, 1);
    EXPECT_GE(pusherRec->enter, 1);
    // The kinematic box slid on the floor the whole time without a single event from it.
    for (const std::string& other : pusherRec->others) EXPECT_EQ(other, "ball");
    EXPECT_EQ(pusherRec->last.gameObject, ball);
}

// Counts live outside the components: a destroyed object's components are freed.
struct CallCounts {
    int killer = 0, after = 0;
};

// Takes its own object out of the world from inside the first collision callback, in the way the
// mode selects. Enter and stay share the killer counter, so any callback after the first one
// pushes it past 1.
struct SelfDestroyer : Component {
    enum Mode { Destroy, Deactivate, DisableCollider };
    Mode mode;
    CallCounts* counts;
    SelfDestroyer(Mode m, CallCounts* c) : mode(m), counts(c) {}
    void OnCollisionEnter(const Collision&) override {
        // Counted before the object is touched, through a pointer to memory the test owns.
        ++counts->killer;
        if (mode == Destroy) engine::Destroy(gameObject());
        if (mode == Deactivate) gameObject()->SetActive(false);
        if (mode == DisableCollider) GetComponent<Collider>()->SetEnabled(false);
    }
    void OnCollisionStay(const Collision&) override { ++counts->killer; }
};

// Sits behind SelfDestroyer on the same object. If its counter moves, the callback was still
// passed on to later components after the object or its collider had gone.
struct CountingListener : Component {
    CallCounts* counts;
    explicit CountingListener(CallCounts* c) : counts(c) {}
    void OnCollisionEnter(const Collision&) override { ++counts->after; }
    void OnCollisionStay(const Collision&) override { ++counts->after; }
};

class DestroyInCallback : public PhysicsTest, public ::testing::WithParamInterface<SelfDestroyer::Mode> {};

TEST_P(DestroyInCallback, IsSafeAndStopsCallbacks) {
    // Two walls hit in the same step, the rider going away from the world in the first callback.
    GameObject* wallA = StaticBox("wallA", Vector3(-0.6f, 1, 0), Vector3(1, 2, 1));
    // The walls span x from -1.1 to -0.1 and from 0.1 to 1.1. They mirror each other about the
    // rider's path, so both are reached at the same moment.
    GameObject* wallB = StaticBox("wallB", Vector3(0.6f, 1, 0), Vector3(1, 2, 1));
    auto* recA = wallA->AddComponent<Recorder>();
    auto* recB = wallB->AddComponent<Recorder>();
    GameObject* rider = CapsuleBody("rider", Vector3(0, 1, -2));
    // With radius 0.8 the capsule meets the edges at x = -0.1 and 0.1 when its centre is sqrt(0.64
    // - 0.01), about 0.79, before the faces at z = -0.5. That is near z = -1.29.
    rider->GetComponent<CapsuleCollider>()->SetRadius(0.8f);
    rider->AddComponent<VelocityDriver>()->velocity = Vector3(0, 0, 5);
    CallCounts counts;
    rider->AddComponent<SelfDestroyer>(GetParam(), &counts);
    rider->AddComponent<CountingListener>(&counts);  // after the destroyer on the same object
    // Tells after the steps whether the object still exists. The raw rider pointer is read only in
    // the two modes that keep the object alive.
    Weak<GameObject> weak(rider);

    Steps(60);
    EXPECT_EQ(counts.killer, 1) << "no callback once gone";
    EXPECT_EQ(counts.after, 0);
    // A lower bound, because the rider is gone after the first callback and the second wall need
    // not get its enter.
    EXPECT_GE(recA->enter + recB->enter, 1) << "the walls still hear of the hit";
    EXPECT_EQ(recA->stay + recB->stay, 0);
    if (GetParam() == SelfDestroyer::Destroy) {
        EXPECT_FALSE(weak);
        EXPECT_EQ(recA->exit + recB->exit, 0) << "gone before the next step: nobody to name";
    } else {
        EXPECT_EQ(recA->exit + recB->exit, recA->enter + recB->enter) << "still there: partners hear it left";
    }
    if (GetParam() == SelfDestroyer::Deactivate) {
        EXPECT_GT(rider->transform()->position().z, -1.5f - 0.01f);
        EXPECT_LT(rider->transform()->position().z, -1.f) << "stopped where it left the world";
    } else if (GetParam() == SelfDestroyer::DisableCollider) {
        // The object stays active, so its driver keeps moving it: -2 plus 60 steps of 0.1 m is
        // about 4 with nothing in the way.
        EXPECT_GT(rider->transform()->position().z, 3.f) << "a body without its collider passes the walls";
    }
    // Runs on without the rider, then checks that a reset leaves physics with no objects,
    // whichever way the rider went.
    Steps(5);
    FrameLoop::ResetWorld();
    EXPECT_EQ(Physics::ObjectCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, DestroyInCallback,
                         ::testing::Values(SelfDestroyer::Destroy, SelfDestroyer::Deactivate,
                                           SelfDestroyer::DisableCollider));

// Destroys the partner named in the collision while that collision is still being reported.
struct OtherDestroyer : Component {
    void OnCollisionEnter(const Collision& c) override { engine::Destroy(c.gameObject); }
};

TEST_F(ContactEvents, DestroyingTheOtherObjectInACallbackIsSafe) {
    // Five crates side by side form a wall from x = -2.5 to 2.5 with its front at z = -0.5.
    for (int i = 0; i < 5; ++i) StaticBox("crate", Vector3((float)i - 2.f, 1, 0), Vector3(1, 2, 1));
    GameObject* rider = CapsuleBody("rider", Vector3(0, 1, -2));
    // Radius 2.5 and height 5 make the capsule a plain ball. Starting 1.5 m from the wall's face,
    // it overlaps all five crates from the first step, so several are destroyed together.
    rider->GetComponent<CapsuleCollider>()->SetRadius(2.5f);
    rider->GetComponent<CapsuleCollider>()->SetHeight(5.f);
    rider->AddComponent<VelocityDriver>()->velocity = Vector3(0, 0, 5);
    rider->AddComponent<OtherDestroyer>();
    Steps(40);
    // All crates share one name, so a null result means that none of them is left.
    EXPECT_EQ(GameObject::Find("crate"), nullptr);
    EXPECT_GT(rider->transform()->position().z, 1.f) << "nothing left to stop it";
}

TEST_F(ContactEvents, ChildCollidersReportToTheirObjectAndTheBodyObject) {
    GameObject* wall = StaticBox("wall", Vector3(0, 0, 3), Vector3(10, 10, 1));
    (void)wall;
    GameObject* root = GameObject::Create("racer");
    auto* rootRec = root->AddComponent<Recorder>();
    GameObject* left = GameObject::Create("left", root->transform());
    left->transform()->SetLocalPosition(Vector3(-1, 0, 0));
    left->AddComponent<BoxCollider>();
    auto* leftRec = left->AddComponent<Recorder>();
    GameObject* nose = GameObject::Create("nose", root->transform());
    nose->transform()->SetLocalPosition(Vector3(1, 0, 1));
    auto* noseBox = nose->AddComponent<BoxCollider>();
    auto* noseRec = nose->AddComponent<Recorder>();
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // The nose sits off to one side at x = 1, so the push from the wall would otherwise turn the
    // body and swing the left box forward.
    rb->SetFreezeRotation(true);
    rb->SetSleepingDisabled(true);
    // The body was added to the parent after the child's collider, so the collider must pick it up
    // later.
    EXPECT_EQ(noseBox->attachedRigidbody(), rb);
    root->AddComponent<VelocityDriver>()->velocity = Vector3(0, 0, 2);

    // The nose's front starts 1 m from the wall and moves 0.04 m per step, so the hit is due after
    // about 25 steps. The limit of 100 ends a run without one.
    int frames = 0;
    while (noseRec->enter == 0 && frames++ < 100) Steps(1);
    EXPECT_EQ(noseRec->enter, 1);
    EXPECT_EQ(leftRec->enter, 0) << "the other child is still 1 m away";
    EXPECT_EQ(rootRec->enter, 1) << "the body's object hears of its child's contact";
    EXPECT_EQ(rootRec->last.GetContact(0).thisCollider, noseBox);
    Steps(30);
    EXPECT_EQ(leftRec->enter, 0);
    EXPECT_EQ(rootRec->enter, 1);
    EXPECT_GT(rootRec->stay, 20);
    // The nose (front face at +1.5) holds the whole body at the wall's face (2.5).
    EXPECT_NEAR(root->transform()->position().z, 1.f, 0.06f);
}

}  // namespace
}  // namespace physics_test
