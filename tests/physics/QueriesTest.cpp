/*
 * Checks casts, rays and overlap queries against a fixed row of three boxes, and then the layer
 * names and masks that filter them. The fixture places the boxes along +Z, so expected distances
 * follow from their faces. Tests cover short buffers, layer and trigger filters, shapes that
 * overlap at the start, and mesh colliders. Changes to layers need a step and moved transforms a
 * sync before the tests query again. The layer name tests use no world at all.
 */
#include "PhysicsTestUtil.h"
#include "engine/physics/LayerMask.h"

namespace physics_test {
namespace {

class Queries : public PhysicsTest {
protected:
    // Unit boxes centred at z = 5, 10 and 15, so their near faces are at 4.5, 9.5 and 14.5.
    GameObject* boxes[3];
    void SetUp() override {
        // Must come first: it resets the world, which would clear boxes made before it.
        PhysicsTest::SetUp();
        for (int i = 0; i < 3; ++i) boxes[i] = StaticBox("box" + std::to_string(i), Vector3(0, 0, 5.f * (i + 1)), Vector3(1.f));
    }
};

TEST_F(Queries, SphereCastWithShortBufferReturnsExactlyItsSize) {
    RaycastHit hits[2];
    // Three boxes lie in the path but the buffer has two slots, so the count stops at 2. Which two
    // are kept is not checked, only that they differ.
    int n = Physics::SphereCastNonAlloc(Vector3(0.f), 0.5f, Vector3(0, 0, 1), 100.f, hits, 2, Physics::AllLayers);
    ASSERT_EQ(n, 2);
    EXPECT_NE(hits[0].collider, hits[1].collider);

    RaycastHit all[8];
    all[3].distance = -42.f;  // past the count: left alone
    n = Physics::SphereCastNonAlloc(Vector3(0.f), 0.5f, Vector3(0, 0, 1), all, 100.f);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(all[3].distance, -42.f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(all[i].collider, boxes[i]->GetComponent<Collider>());
        EXPECT_NEAR(all[i].distance, 4.f + 5.f * i, 0.02f);  // face at 4.5, minus the radius
        EXPECT_NEAR(all[i].point.z, 4.5f + 5.f * i, 0.02f);
        EXPECT_NEAR(all[i].normal.z, -1.f, 1e-3f);
        EXPECT_EQ(all[i].transform(), boxes[i]->transform());
    }
    // The sphere reaches the boxes at 4, 9 and 14, so a limit of 12 keeps two.
    n = Physics::SphereCastNonAlloc(Vector3(0.f), 0.5f, Vector3(0, 0, 1), all, 12.f);
    EXPECT_EQ(n, 2) << "max distance cuts the third";
}

TEST_F(Queries, LayerMaskExcludesTheOthers) {
    boxes[1]->SetLayer(LayerMask::NameToLayer("Obstacles"));
    boxes[2]->SetLayer(2);  // "Ignore Raycast"
    Steps(1);  // layer changes are picked up by the step
    RaycastHit hits[4];
    // The filter is applied before counting: only box 1 is on this layer, though box 0 stands in
    // front of it.
    int n = Physics::SphereCastNonAlloc(Vector3(0.f), 0.5f, Vector3(0, 0, 1), hits, 100.f,
                                        LayerMask::GetMask("Obstacles"));
    ASSERT_EQ(n, 1);
    EXPECT_EQ(hits[0].collider->gameObject(), boxes[1]);
    n = Physics::SphereCastNonAlloc(Vector3(0.f), 0.5f, Vector3(0, 0, 1), hits, 100.f);
    EXPECT_EQ(n, 2) << "the default mask leaves out Ignore Raycast";
    // An explicit mask of 0 selects no layer; it does not fall back to the default.
    n = Physics::SphereCastNonAlloc(Vector3(0.f), 0.5f, Vector3(0, 0, 1), hits, 100.f, 0);
    EXPECT_EQ(n, 0);
}

TEST_F(Queries, ShapesOverlappingAtTheStartAreReportedAtDistanceZero) {
    RaycastHit hits[4];
    // From z = 5.2 the sphere starts inside box 0, which spans 4.5 to 5.5. Such a hit has no real
    // surface point, so it comes back with distance 0, point zero and a normal opposite to the
    // cast.
    int n = Physics::SphereCastNonAlloc(Vector3(0, 0, 5.2f), 0.5f, Vector3(0, 0, 1), hits, 100.f);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(hits[0].collider->gameObject(), boxes[0]);
    EXPECT_EQ(hits[0].distance, 0.f);
    EXPECT_EQ(hits[0].point, Vector3(0.f));
    EXPECT_EQ(hits[0].normal, Vector3(0, 0, -1));
    EXPECT_EQ(hits[1].collider->gameObject(), boxes[1]);
    // The single-hit cast ignores what it starts in.
    RaycastHit one;
    ASSERT_TRUE(Physics::SphereCast(Vector3(0, 0, 5.2f), 0.5f, Vector3(0, 0, 1), one));
    EXPECT_EQ(one.collider->gameObject(), boxes[1]);
}

TEST_F(Queries, TriggersFollowTheQueryTriggerSetting) {
    // Box 0 becomes the only trigger, so a count of 3 means triggers were included and 2 that they
    // were not.
    boxes[0]->GetComponent<Collider>()->SetIsTrigger(true);
    RaycastHit hits[4];
    EXPECT_EQ(Physics::SphereCastNonAlloc(Vector3(0.f), 0.5f, Vector3(0, 0, 1), hits, 100.f), 3);
    EXPECT_EQ(Physics::SphereCastNonAlloc(Vector3(0.f), 0.5f, Vector3(0, 0, 1), hits, 100.f, Physics::AllLayers,
                                          QueryTriggerInteraction::Ignore),
              2);
    // Flips the global default. A call without the argument now skips triggers, while an explicit
    // Collide still finds them.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics::SphereCastNonAlloc(Vector3(0.f), 0.5f, Vector3(0, 0, 1), hits, 100.f), 2);
    EXPECT_EQ(Physics::SphereCastNonAlloc(Vector3(0.f), 0.5f, Vector3(0, 0, 1), hits, 100.f, Physics::AllLayers,
                                          QueryTriggerInteraction::Collide),
              3);
}

TEST_F(Queries, RaycastFindsTheNearestSurface) {
    RaycastHit hit;
    // The direction has length 2 on purpose. The distance must still be 4.5 in world units, not
    // halved.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0.2f, 0), Vector3(0, 0, 2), hit, 100.f));
    EXPECT_EQ(hit.collider->gameObject(), boxes[0]);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
    // The nearest face is at 4.5, just past the limit of 4.
    EXPECT_FALSE(Physics::Raycast(Vector3(0.f), Vector3(0, 0, 1), 4.f));
    EXPECT_FALSE(Physics::Raycast(Vector3(0.f), Vector3(0, 1, 0), 100.f));
}

TEST_F(Queries, MovedCollidersAreSeenAfterASync) {
    // The near face moves to 2 - 0.5 = 1.5. SyncTransforms hands the new position to physics
    // without running a step.
    boxes[0]->transform()->SetPosition(Vector3(0, 0, 2));
    Physics::SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.f), Vector3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
}

TEST_F(Queries, OverlapSphereListsTouchingColliders) {
    Collider* found[4] = {};
    // The box's face is at 4.5: a radius of 0.6 reaches 4.6 and touches it, while 0.4 stops at
    // 4.4.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(0, 0, 4.f), 0.6f, found), 1);
    EXPECT_EQ(found[0], boxes[0]->GetComponent<Collider>());
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(0, 0, 4.f), 0.4f, found), 0);
    // Covers z from 4 to 16 and so all three boxes. With a span of two slots, the same query
    // returns 2.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(0, 0, 10.f), 6.f, found), 3);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3(0, 0, 10.f), 6.f, std::span<Collider*>(found, 2)), 2);
}

TEST_F(Queries, MeshCollidersAreHitToo) {
    // A floor of two triangles at y = -1 and a convex tetrahedron above the path.
    GameObject* floor = GameObject::Create("floor");
    // Both triangles are wound so that their edges' cross product points up, toward the start of
    // the ray.
    floor->AddComponent<MeshCollider>()->SetMesh({{-10, -1, -10}, {10, -1, -10}, {10, -1, 10}, {-10, -1, 10}},
                                                 {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.f), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->gameObject(), floor);
    EXPECT_NEAR(hit.distance, 1.f, 1e-3f);
    GameObject* rock = GameObject::Create("rock");
    rock->transform()->SetPosition(Vector3(0, 3, 0));
    auto* mc = rock->AddComponent<MeshCollider>();
    mc->SetConvex(true);
    mc->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3});
    // The point (0.2, 0.2) lies inside the base triangle, as 0.2 + 0.2 is below 1. The ray
    // therefore enters through the base at y = 3.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.2f, 0, 0.2f), Vector3(0, 1, 0), hit));
    EXPECT_EQ(hit.collider, mc);
    EXPECT_NEAR(hit.distance, 3.f, 0.02f);
}

struct LayerCase {
    const char* name;
    int layer;
};
class LayerNames : public ::testing::TestWithParam<LayerCase> {};
// Checks name to index, index to name and name to bit for each row, so "Obstacles" must give 8 and
// 1 << 8 = 256.
TEST_P(LayerNames, RoundTrip) {
    const LayerCase& c = GetParam();
    EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer);
    EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
    EXPECT_EQ(LayerMask::GetMask(c.name), 1 << c.layer);
}
INSTANTIATE_TEST_SUITE_P(Table, LayerNames,
                         ::testing::Values(LayerCase{"Default", 0}, LayerCase{"TransparentFX", 1},
                                           LayerCase{"Ignore Raycast", 2}, LayerCase{"Water", 4}, LayerCase{"UI", 5},
                                           LayerCase{"Obstacles", 8}, LayerCase{"Overlay", 9},
                                           LayerCase{"Platform", 10}, LayerCase{"Racer", 11},
                                           LayerCase{"Pickup", 12}, LayerCase{"Track", 13},
                                           LayerCase{"Finish", 14}));

TEST(LayerMaskTest, UnknownNamesAndCombinations) {
    EXPECT_EQ(LayerMask::NameToLayer("obstacles"), -1) << "case-sensitive";
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    // Layer 3 is in range but has no name; 32 and -1 are out of range. All three give an empty
    // string.
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    // An unknown name adds no bit and does not spoil the others: 256 | 2048 = 2304.
    EXPECT_EQ(LayerMask::GetMask("Obstacles", "Racer", "nope"), (1 << 8) | (1 << 11));
    EXPECT_EQ(Physics::DefaultRaycastLayers & (1 << 2), 0);
    EXPECT_TRUE(LayerMask{1 << 8}.Contains(8));
    EXPECT_FALSE(LayerMask{1 << 8}.Contains(9));
}

}  // namespace
}  // namespace physics_test
