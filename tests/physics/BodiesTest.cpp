/*
 * Runs small physics scenes for a set number of fixed steps of 0.02 s and checks where bodies end
 * up, how fast they move and which contact events they got. It covers gravity, forces, drag,
 * sleeping, layers that ignore each other, and which Rigidbody a collider belongs to as objects
 * are added, removed or moved in the hierarchy. A test builds its scene, calls Steps to let the
 * simulation act, then reads transforms, Recorder counters or ray hits. Expected values follow
 * from the step length, so changing the step changes most of the numbers.
 */
#include "PhysicsTestUtil.h"
#include "engine/physics/LayerMask.h"

namespace physics_test {
namespace {

class Bodies : public PhysicsTest {};

// The platform is 1 thick and centred at -0.5, so its top is at 0 and a ball of radius 0.5 rests
// at y 0.5. The drop of 4.5 takes just under a second, so the 250 steps leave about four seconds
// to settle. The sideways speed of 1 carries the ball about 6 along a platform that reaches 20
// from the centre.
TEST_F(Bodies, GravityTurnedOnMidFlightFallsOntoPlatformAndRests) {
    GameObject* platform = StaticBox("platform", Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
    platform->tag = "Platform";
    GameObject* ball = GameObject::Create("ball");
    ball->transform()->SetPosition(Vector3(0, 5, 0));
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity(Vector3(0, 0, 1));
    // Counts the contact events reported to the ball.
    auto* rec = ball->AddComponent<Recorder>();

    Steps(50);  // one second of level flight
    EXPECT_NEAR(ball->transform()->position().y, 5.f, 1e-4f);
    EXPECT_NEAR(ball->transform()->position().z, 1.f, 1e-3f);
    EXPECT_EQ(rec->enter, 0);

    rb->SetUseGravity(true);
    Steps(1);
    // One step of gravity gives about -0.196, so the switch has to work on the very next step.
    EXPECT_LT(rb->velocity().y, -0.1f);
    Steps(250);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f) << "resting on the platform";
    EXPECT_NEAR(rb->velocity().y, 0.f, 0.05f);
    EXPECT_EQ(rec->enter, 1);
    // No exit means the ball did not bounce clear after landing.
    EXPECT_EQ(rec->exit, 0);
    EXPECT_TRUE(rec->last.gameObject->CompareTag("Platform"));
    // Resting: the floor pushes up with about m * g * dt per step.
    EXPECT_NEAR(rec->last.impulse.y, 9.81f * 0.02f, 0.05f);
    EXPECT_NEAR(rec->last.GetContact(0).normal.y, 1.f, 1e-3f);
}

TEST_F(Bodies, FreeFallFollowsGravity) {
    GameObject* g = GameObject::Create("drop");
    g->transform()->SetPosition(Vector3(0, 100, 0));
    g->AddComponent<SphereCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    // Spin plays no part in this fall.
    rb->SetAngularDrag(0.f);
    Steps(50);
    // Velocity first, then position: 50 steps of 0.02 s.
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    // Updating the velocity first makes step n move by n * g * dt², and 1 + ... + 50 = 1275, so
    // the fall is 5.003 and not the 4.905 of the continuous formula. The tolerance is tight enough
    // to tell the two apart.
    float expected = 100.f - 9.81f * 0.02f * 0.02f * (50.f * 51.f / 2.f);
    EXPECT_NEAR(g->transform()->position().y, expected, 1e-3f);
}

// The wall's near face is at z -0.5, so a capsule of radius 0.5 stops at -1. At speed 5 the racer
// covers 0.1 per step and needs about 20 steps to get there from -3, which leaves plenty of stay
// events within the 40.
TEST_F(Bodies, HierarchyMovedToAnotherLayerStopsCollidingAtOnce) {
    const int racer = LayerMask::NameToLayer("Racer"), obstacles = LayerMask::NameToLayer("Obstacles");
    Physics::IgnoreLayerCollision(racer, obstacles, true);
    GameObject* wall = StaticBox("wall", Vector3(0, 1, 0), Vector3(4, 4, 1));
    wall->SetLayer(obstacles);
    auto* wallRec = wall->AddComponent<Recorder>();
    GameObject* root = GameObject::Create("racer");
    root->transform()->SetPosition(Vector3(0, 1, -3));
    GameObject* body = GameObject::Create("body", root->transform());
    auto* cap = body->AddComponent<CapsuleCollider>();
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetFreezeRotation(true);
    // Keeps the body simulated while the wall holds it still; a sleeping pair would report no
    // stay.
    rb->SetSleepingDisabled(true);
    EXPECT_EQ(cap->attachedRigidbody(), rb);
    // The collider sits on the child, but the recorder is on the root, where the Rigidbody is and
    // where its contact events arrive.
    auto* rec = root->AddComponent<Recorder>();
    root->AddComponent<VelocityDriver>()->velocity = Vector3(0, 0, 5);

    Steps(40);
    ASSERT_EQ(rec->enter, 1);
    EXPECT_GT(rec->stay, 5);
    EXPECT_NEAR(root->transform()->position().z, -1.f, 0.05f) << "held by the wall";

    // The recursive call is needed because the collider is on the child; changing the root alone
    // would leave the capsule on its old layer.
    root->SetLayerRecursively(racer);
    Steps(1);
    EXPECT_EQ(rec->exit, 1) << "the pair ends on the step the layer changed";
    EXPECT_EQ(wallRec->exit, 1);
    Steps(40);
    // From -1, 41 steps of 0.1 reach about 3.1, well beyond the wall.
    EXPECT_GT(root->transform()->position().z, 3.f) << "passes through";
    EXPECT_EQ(rec->enter, 1);

    // Back on the default layer it collides again (coming back through the wall's far side).
    root->GetComponent<VelocityDriver>()->velocity = Vector3(0, 0, -5);
    root->SetLayerRecursively(0);
    Steps(40);
    EXPECT_EQ(rec->enter, 2);
    EXPECT_NEAR(root->transform()->position().z, 1.f, 0.05f);
}

TEST_F(Bodies, IgnoredLayersNeverPairAndTheMatrixIsSymmetric) {
    Physics::IgnoreLayerCollision(8, 12, true);
    // Asked with the layers in the opposite order to the call that set them.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(12, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 11));
    GameObject* zone = GameObject::Create("zone");
    zone->SetLayer(8);
    zone->AddComponent<SphereCollider>()->SetIsTrigger(true);
    auto* zrec = zone->AddComponent<Recorder>();
    GameObject* coin = GameObject::Create("coin");
    coin->SetLayer(12);
    coin->AddComponent<SphereCollider>();
    coin->AddComponent<Rigidbody>()->SetUseGravity(false);
    // The zone and the coin both sit at the origin and overlap from the start. When the layers
    // pair again the enter arrives on the next step, though nothing has moved.
    Steps(3);
    EXPECT_EQ(zrec->triggerEnter, 0);
    Physics::IgnoreLayerCollision(8, 12, false);
    Steps(1);
    EXPECT_EQ(zrec->triggerEnter, 1);
}

TEST_F(Bodies, TeleportMovesTheBodyAtOnce) {
    GameObject* g = GameObject::Create("jumper");
    g->AddComponent<SphereCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity(Vector3(1, 0, 0));
    Steps(10);
    EXPECT_NEAR(g->transform()->position().x, 0.2f, 1e-4f);
    // Writes the transform, not the body. The step takes over the new place and then moves on by
    // 0.02 from there, so the old position does not win.
    g->transform()->SetPosition(Vector3(50, 0, 0));
    Steps(1);
    EXPECT_NEAR(g->transform()->position().x, 50.02f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.f, 1e-5f) << "a teleport keeps the velocity";
    RaycastHit hit;
    // The ray at x 50 meets the sphere centred at 50.02, which shows that queries see the moved
    // body too.
    EXPECT_TRUE(Physics::Raycast(Vector3(50, 5, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.rigidbody(), rb);
}

// One row per force mode; the tests read only the x component.
struct ForceCase {
    ForceMode mode;
    Vector3 expectedVelocity;  // after one step, mass 2
};
class Forces : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};
TEST_P(Forces, ChangeVelocityByMode) {
    GameObject* g = GameObject::Create("body");
    g->AddComponent<SphereCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetMass(2.f);
    rb->AddForce(Vector3(10, 0, 0), GetParam().mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity.x, 1e-4f);
    Steps(1);  // forces do not carry over to the next step
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity.x, 1e-4f);
}
// For a push of 10 on mass 2: Force is scaled by the step and divided by mass, giving 0.1;
// Acceleration ignores mass, giving 0.2; Impulse divides by mass alone, giving 5; VelocityChange
// applies the full 10.
INSTANTIATE_TEST_SUITE_P(Modes, Forces,
                         ::testing::Values(ForceCase{ForceMode::Force, {10 * 0.02f / 2, 0, 0}},
                                           ForceCase{ForceMode::Acceleration, {10 * 0.02f, 0, 0}},
                                           ForceCase{ForceMode::Impulse, {5, 0, 0}},
                                           ForceCase{ForceMode::VelocityChange, {10, 0, 0}}));

TEST_F(Bodies, ForceAtPositionSpinsAndDragSlows) {
    GameObject* g = GameObject::Create("body");
    g->AddComponent<BoxCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.f);
    // The push along z at a point 1 to the side has a lever arm, so it adds spin about y as well
    // as speed. The check below takes the absolute value, as only the presence of spin matters.
    rb->AddForceAtPosition(Vector3(0, 0, 1), Vector3(1, 0, 0), ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 1.f, 1e-4f);
    EXPECT_GT(std::abs(rb->angularVelocity().y), 0.1f);

    // The spin is cleared and the velocity set again so that the next step measures drag alone.
    rb->SetAngularVelocity(Vector3(0.f));
    rb->SetVelocity(Vector3(0, 0, 1));
    rb->SetDrag(5.f);
    Steps(1);
    // Drag divides the speed by 1 + drag * dt: 1 / 1.1 is about 0.909. Multiplying by 1 - 0.1
    // would give 0.9 and fail the tolerance.
    EXPECT_NEAR(rb->velocity().z, 1.f / (1.f + 5.f * 0.02f), 1e-4f);
}

TEST_F(Bodies, FrozenRotationStaysPut) {
    StaticBox("floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    GameObject* g = GameObject::Create("pickup");
    g->transform()->SetPosition(Vector3(0, 2, 0));
    g->transform()->SetRotation(Quat::Euler(Vector3(20, 30, 40)));
    g->AddComponent<BoxCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetConstraints(FreezeRotation);
    EXPECT_TRUE(rb->freezeRotation());
    Quaternion before = g->transform()->rotation();
    // An off-centre push and a landing on an edge would both turn a free body.
    rb->AddForceAtPosition(Vector3(0, 0, 5), Vector3(1, 2, 0), ForceMode::Impulse);
    Steps(100);  // falls onto the floor on an edge
    Quaternion after = g->transform()->rotation();
    // The absolute value is needed because q and -q are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(before, after)), 1.f, 1e-5f);
}

// Two equal spheres rest on one floor, 6 apart so that they do not touch. They differ only in the
// sleeping flag, so any difference in the counts comes from it.
TEST_F(Bodies, SleepingDisabledKeepsTheBodyAwake) {
    StaticBox("floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    GameObject* a = GameObject::Create("a");
    a->transform()->SetPosition(Vector3(-3, 0.5f, 0));
    a->AddComponent<SphereCollider>();
    auto* sleepy = a->AddComponent<Rigidbody>();
    GameObject* b = GameObject::Create("b");
    b->transform()->SetPosition(Vector3(3, 0.5f, 0));
    b->AddComponent<SphereCollider>();
    auto* racer = b->AddComponent<Rigidbody>();
    racer->SetSleepingDisabled(true);
    auto* sleepyRec = a->AddComponent<Recorder>();
    auto* racerRec = b->AddComponent<Recorder>();
    Steps(200);
    EXPECT_TRUE(sleepy->IsSleeping());
    EXPECT_FALSE(racer->IsSleeping());
    // The counts are saved once the first sphere sleeps. Over the next 10 steps its count must
    // stand still while the awake one gains exactly one per step.
    int sleepyStays = sleepyRec->stay, racerStays = racerRec->stay;
    Steps(10);
    EXPECT_EQ(sleepyRec->stay, sleepyStays) << "a sleeping pair gets no stay";
    EXPECT_EQ(racerRec->stay, racerStays + 10);
    EXPECT_EQ(sleepyRec->exit, 0) << "nor an exit";
    // Setting a velocity wakes the body without a separate call.
    sleepy->SetVelocity(Vector3(1, 0, 0));
    Steps(1);
    EXPECT_FALSE(sleepy->IsSleeping());
    EXPECT_GT(a->transform()->position().x, -3.f);
}

// ObjectCount tells how colliders are grouped. The lone box is one static object, and it is taken
// over by the body once one is added, so the count stays 1. A trigger is an object of its own even
// when it belongs to the body, which makes 2. With the body gone, the box stands alone again
// beside the trigger, still 2.
TEST_F(Bodies, ColliderJoinsABodyAddedLaterAndLeavesWhenItGoes) {
    GameObject* g = GameObject::Create("thing");
    auto* col = g->AddComponent<BoxCollider>();
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    EXPECT_EQ(Physics::ObjectCount(), 1);
    auto* rb = g->AddComponent<Rigidbody>();
    EXPECT_EQ(col->attachedRigidbody(), rb);
    EXPECT_EQ(Physics::ObjectCount(), 1) << "one body object, no separate static";
    auto* trig = g->AddComponent<SphereCollider>();
    trig->SetIsTrigger(true);
    EXPECT_EQ(trig->attachedRigidbody(), rb);
    EXPECT_EQ(Physics::ObjectCount(), 2);
    Destroy(rb);
    Steps(1);
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    EXPECT_EQ(Physics::ObjectCount(), 2);
    g->SetActive(false);
    EXPECT_EQ(Physics::ObjectCount(), 0);
    g->SetActive(true);
    EXPECT_EQ(Physics::ObjectCount(), 2);
    FrameLoop::ResetWorld();
    EXPECT_EQ(Physics::ObjectCount(), 0) << "no stale bodies between tests";
}

// A collider looks upward from its own object for the closest Rigidbody. At first all three belong
// to the outer one; adding a body on the innermost object takes over just that object's collider.
// The count is one object per body, and disabling the inner body hands its collider back.
TEST_F(Bodies, CollidersBelongToTheNearestBodyInTheirParents) {
    GameObject* outer = GameObject::Create("outer");
    auto* outerCol = outer->AddComponent<BoxCollider>();
    auto* outerRb = outer->AddComponent<Rigidbody>();
    GameObject* mid = GameObject::Create("mid", outer->transform());
    auto* midCol = mid->AddComponent<SphereCollider>();
    GameObject* inner = GameObject::Create("inner", mid->transform());
    inner->transform()->SetLocalPosition(Vector3(0, 3, 0));
    auto* innerCol = inner->AddComponent<SphereCollider>();
    EXPECT_EQ(innerCol->attachedRigidbody(), outerRb);
    auto* innerRb = inner->AddComponent<Rigidbody>();
    EXPECT_EQ(outerCol->attachedRigidbody(), outerRb);
    EXPECT_EQ(midCol->attachedRigidbody(), outerRb);
    EXPECT_EQ(innerCol->attachedRigidbody(), innerRb);
    EXPECT_EQ(Physics::ObjectCount(), 2);
    innerRb->SetEnabled(false);
    EXPECT_EQ(innerCol->attachedRigidbody(), outerRb) << "back to the outer body";
    EXPECT_EQ(Physics::ObjectCount(), 1);
}

TEST_F(Bodies, ReparentedCollidersChangeBodyOnTheNextStep) {
    GameObject* ship = GameObject::Create("ship");
    ship->AddComponent<SphereCollider>();
    auto* rb = ship->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetSleepingDisabled(true);
    GameObject* cargo = GameObject::Create("cargo");
    cargo->transform()->SetPosition(Vector3(3, 0, 0));
    auto* box = cargo->AddComponent<BoxCollider>();
    auto* zone = cargo->AddComponent<SphereCollider>();
    zone->SetIsTrigger(true);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);

    cargo->transform()->SetParent(ship->transform());
    // Changing the parent alone does not move the colliders to the new body; a step must run
    // before they are asked.
    Steps(1);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_EQ(zone->attachedRigidbody(), rb);
    rb->SetVelocity(Vector3(0, 0, 5));
    Steps(10);
    RaycastHit hit;
    // At speed 5, ten steps carry the cargo from z 0 to z 1. A box left behind would end at z 0.5
    // and the ray would miss it. Triggers are ignored because the zone sphere has the same centre
    // and could be hit instead.
    ASSERT_TRUE(Physics::Raycast(Vector3(3, 5, 1), Vector3(0, -1, 0), hit, 100.f, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, box) << "the cargo box moved with the ship";

    cargo->transform()->SetParent(nullptr);
    Steps(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_EQ(zone->attachedRigidbody(), nullptr);
}

TEST_F(Bodies, KinematicMeshBodyTurnedDynamicGetsAConvexShape) {
    GameObject* g;
    Rigidbody* rb;
    {
        BuildScope scope;  // joins the world kinematic, with the exact triangles
        g = GameObject::Create("fragment");
        auto* mc = g->AddComponent<MeshCollider>();
        // Four triangles that close a tetrahedron, with one corner at the object's origin.
        mc->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3});
        rb = g->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
    }
    // The exact triangles served while the body was kinematic; a dynamic body needs the convex
    // form to rest on the triangle floor.
    rb->SetIsKinematic(false);
    // Two triangles meet nothing but convex shapes: a triangle floor tells them apart.
    GameObject* floor = GameObject::Create("floor");
    floor->AddComponent<MeshCollider>()->SetMesh({{-10, -2.5f, -10}, {10, -2.5f, -10}, {10, -2.5f, 10}, {-10, -2.5f, 10}},
                                                 {0, 2, 1, 0, 3, 2});
    Steps(150);
    // Rests on the floor (at -2.5) instead of falling through.
    EXPECT_GT(g->transform()->position().y, -2.6f);
    // The upper bound proves that the body really fell and was not left hanging at its start.
    EXPECT_LT(g->transform()->position().y, -2.f);
}

// Both boxes hang on one body, so ignoring by the body's layer would treat them alike. The tail's
// front face lies 0.5 behind the root and meets the wall's face at -0.5 when the root reaches z 0.
// The trip of 4 at 0.08 per step takes 50 steps, so 100 are enough to arrive and be held.
TEST_F(Bodies, EachChildColliderOfABodyKeepsItsOwnLayer) {
    const int racer = LayerMask::NameToLayer("Racer"), obstacles = LayerMask::NameToLayer("Obstacles");
    Physics::IgnoreLayerCollision(racer, obstacles, true);
    GameObject* wall = StaticBox("wall", Vector3(0, 0, 0), Vector3(6, 6, 1));
    wall->SetLayer(obstacles);
    GameObject* root = GameObject::Create("racer");
    root->transform()->SetPosition(Vector3(0, 0, -4));
    GameObject* nose = GameObject::Create("nose", root->transform());
    nose->SetLayer(racer);
    nose->transform()->SetLocalPosition(Vector3(0, 0, 1));
    auto* noseBox = nose->AddComponent<BoxCollider>();
    GameObject* tail = GameObject::Create("tail", root->transform());
    tail->transform()->SetLocalPosition(Vector3(0, 0, -1));
    tail->AddComponent<BoxCollider>();
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetFreezeRotation(true);
    rb->SetSleepingDisabled(true);
    root->AddComponent<VelocityDriver>()->velocity = Vector3(0, 0, 4);
    Steps(100);
    // The nose (Racer) passes the wall; the tail (Default) stops at its face (-0.5).
    EXPECT_NEAR(root->transform()->position().z, 0.f, 0.06f);
    RaycastHit hit;
    // With the root at 0 the nose is at z 1 and the tail at z -1, both clear of the wall. The mask
    // admits the Racer layer alone, so the first ray finds the nose and the second finds nothing.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 1), Vector3(0, -1, 0), hit, 100.f, LayerMask::GetMask("Racer")));
    EXPECT_EQ(hit.collider, noseBox);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, -1), Vector3(0, -1, 0), hit, 100.f, LayerMask::GetMask("Racer")))
        << "the tail is on another layer";
}

}  // namespace
}  // namespace physics_test
