/*
 * Checks the geometry of box, sphere, capsule and mesh colliders: closest points, bounds, and how
 * scale changes their size. Most checks ask the collider directly, with expected values worked out
 * in world space from position, rotation and size. The last test goes through rays instead, to
 * show that a new scale reaches the physics shapes after a step.
 */
#include "PhysicsTestUtil.h"

namespace physics_test {
namespace {

class Shapes : public PhysicsTest {};

// Both points are in world space. A query inside the shape is expected back unchanged.
struct PointCase {
    Vector3 query, expected;
};

TEST_F(Shapes, BoxClosestPoint) {
    // Box of size (2,4,6) at (1,2,3), turned 90 degrees about Y: world half sizes (3,2,1).
    GameObject* g = GameObject::Create("box");
    g->transform()->SetPosition(Vector3(1, 2, 3));
    // The quarter turn swaps the X and Z half sizes, so in the world the box spans x from -2 to 4,
    // y from 0 to 4 and z from 2 to 4.
    g->transform()->SetRotation(Quat::Euler(Vector3(0, 90, 0)));
    auto* box = g->AddComponent<BoxCollider>();
    box->SetSize(Vector3(2, 4, 6));
    const PointCase cases[] = {
        {{1, 2, 3}, {1, 2, 3}},          // centre: inside, unchanged
        {{3.9f, 3.9f, 3.9f}, {3.9f, 3.9f, 3.9f}},  // inside near a corner
        {{4, 2, 3}, {4, 2, 3}},          // on the face
        {{10, 2, 3}, {4, 2, 3}},         // beyond +X face
        {{1, 2, -5}, {1, 2, 2}},         // beyond -Z face
        {{10, 10, 10}, {4, 4, 4}},       // off a corner
        {{-5, 3, 3.5f}, {-2, 3, 3.5f}},  // beyond -X face
    };
    for (const auto& c : cases) {
        Vector3 p = box->ClosestPoint(c.query);
        // The query point is printed on failure to tell which row of the table went wrong.
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.query.x << "," << c.query.y << "," << c.query.z;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
    }
    Bounds b = box->bounds();
    EXPECT_NEAR(b.extents.x, 3.f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 2.f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 1.f, 1e-4f);
    EXPECT_NEAR(b.max().y, 4.f, 1e-4f);
}

TEST_F(Shapes, CapsuleClosestPoint) {
    // Capsule along X, radius 0.5, height 3 (segment from x=-1 to x=1 around the centre), centre offset.
    GameObject* g = GameObject::Create("capsule");
    g->transform()->SetPosition(Vector3(0, 1, 0));
    auto* cap = g->AddComponent<CapsuleCollider>();
    // Height counts the round ends: 3 - 2 * 0.5 leaves a straight part of length 2. With the
    // offset, the world centre is (0, 1, 2).
    cap->SetDirection(CapsuleCollider::X);
    cap->SetRadius(0.5f);
    cap->SetHeight(3.f);
    cap->SetCenter(Vector3(0, 0, 2));
    // In the last row, (4, 5) is (3, 4) away from the cap's centre (1, 1), a length of 5. Scaled
    // to the radius 0.5 that gives the offset (0.3, 0.4).
    const PointCase cases[] = {
        {{0, 1, 2}, {0, 1, 2}},          // on the axis: inside
        {{1.2f, 1, 2}, {1.2f, 1, 2}},    // inside a cap
        {{0, 5, 2}, {0, 1.5f, 2}},       // above the middle
        {{0.5f, 1, -3}, {0.5f, 1, 1.5f}},  // in front
        {{5, 1, 2}, {1.5f, 1, 2}},       // off the +X cap
        {{4, 5, 2}, {1 + 0.3f, 1 + 0.4f, 2}},  // off the cap, diagonally (3-4-5)
    };
    for (const auto& c : cases) {
        Vector3 p = cap->ClosestPoint(c.query);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.query.x << "," << c.query.y << "," << c.query.z;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
    }
    Bounds b = cap->bounds();
    EXPECT_NEAR(b.min().x, -1.5f, 1e-4f);
    EXPECT_NEAR(b.max().x, 1.5f, 1e-4f);
    EXPECT_NEAR(b.center.z, 2.f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-4f);
}

TEST_F(Shapes, ScaleAppliesToSpheresAndCapsules) {
    GameObject* g = GameObject::Create("s");
    // Three different factors show which axis each shape uses. The sphere takes the largest, 0.5 *
    // 3 = 1.5.
    g->transform()->SetLocalScale(Vector3(1, 3, 2));
    auto* s = g->AddComponent<SphereCollider>();
    EXPECT_FLOAT_EQ(s->WorldRadius(), 1.5f);  // largest axis
    EXPECT_NEAR(s->ClosestPoint(Vector3(10, 0, 0)).x, 1.5f, 1e-5f);
    auto* c = g->AddComponent<CapsuleCollider>();  // along Y: height 2*3, radius 0.5*2
    float r, half;
    // The second value is half of the straight part only: the scaled height 6 halved, minus the
    // radius 1, gives 2.
    c->WorldDimensions(r, half);
    EXPECT_FLOAT_EQ(r, 1.f);
    EXPECT_FLOAT_EQ(half, 2.f);
}

TEST_F(Shapes, ConvexMeshClosestPoint) {
    std::vector<Vector3> v = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                              {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    std::vector<uint32_t> idx = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                 3, 2, 6, 3, 6, 7, 0, 3, 7, 0, 7, 4, 1, 5, 6, 1, 6, 2};
    GameObject* g = GameObject::Create("cube");
    g->transform()->SetPosition(Vector3(5, 0, 0));
    auto* m = g->AddComponent<MeshCollider>();
    m->SetConvex(true);
    m->SetMesh(v, idx);
    // The cube spans x from 4 to 6, so this point is inside and comes back exactly as given.
    EXPECT_EQ(m->ClosestPoint(Vector3(5.5f, 0.2f, 0)), Vector3(5.5f, 0.2f, 0));
    Vector3 p = m->ClosestPoint(Vector3(10, 0.5f, 0));
    EXPECT_NEAR(p.x, 6.f, 1e-3f);
    EXPECT_NEAR(p.y, 0.5f, 1e-3f);
    // The same cube as plain triangles gives the surface point too.
    m->SetConvex(false);
    p = m->ClosestPoint(Vector3(10, 0.5f, 0));
    EXPECT_NEAR(p.x, 6.f, 1e-4f);
    EXPECT_NEAR(p.y, 0.5f, 1e-4f);
    Bounds b = m->bounds();
    EXPECT_EQ(b.min(), Vector3(4, -1, -1));
    EXPECT_EQ(b.max(), Vector3(6, 1, 1));
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(Shapes, RescalingRebuildsTheShapeOnBodiesAndStatics) {
    GameObject* wall = StaticBox("wall", Vector3(0, 0, 5), Vector3(1.f));
    GameObject* g = GameObject::Create("body");
    auto* child = GameObject::Create("child", g->transform());
    // The sphere belongs to a child of the body, so its own scale has to reach a shape owned by
    // the parent's Rigidbody.
    child->AddComponent<SphereCollider>();
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, -5), Vector3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // The radius grows from 0.5 to 2, so the ray from z = -5 hits at -2, after 3 m instead of 4.5.
    // The sphere still ends short of the wall's near face at 3.5, so nothing pushes the body.
    child->transform()->SetLocalScale(Vector3(4.f));
    wall->transform()->SetLocalScale(Vector3(1, 1, 3));
    // The new scales are picked up by this step; the rays below rely on it.
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, -5), Vector3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 3.f, 1e-3f);
    // Comes from behind, as the sphere hides the wall from the front. The wall is now 3 deep, its
    // far face at 5 + 1.5 = 6.5, and 10 - 6.5 = 3.5.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 10), Vector3(0, 0, -1), hit, 100.f));
    EXPECT_EQ(hit.collider->gameObject(), wall);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

}  // namespace
}  // namespace physics_test
