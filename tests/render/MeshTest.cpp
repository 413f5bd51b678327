/*
 * Checks mesh data on the CPU, with no render fixture. One table of primitives with their expected
 * sizes feeds two tests, on array consistency and winding and on the direction of normals. The
 * remaining tests build a quad by hand to cover index validation, recalculation and cloning, and
 * then transform a bounding box.
 */
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {
struct Shape {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    Vector3 size;  // expected bounds size
};

// Sizes are full extents, not halves. The torus spans 2 * (2 + 0.5) = 5 across and 2 * 0.5 = 1 in
// z, so it lies in the XY plane; the capsule's height of 3 includes its caps.
std::vector<Shape> Shapes() {
    return {
        {"box", Primitives::Box({2, 3, 4}), {2, 3, 4}},
        {"rounded", Primitives::RoundedBox({2, 2, 2}, 0.4f, 3), {2, 2, 2}},
        {"sphere", Primitives::Sphere(1.f, 24, 16), {2, 2, 2}},
        {"capsule", Primitives::Capsule(0.5f, 3.f, 16), {1, 3, 1}},
        {"cylinder", Primitives::Cylinder(0.5f, 2.f, 24), {1, 2, 1}},
        {"cone", Primitives::Cone(1.f, 2.f, 24), {2, 2, 2}},
        {"torus", Primitives::Torus(2.f, 0.5f, 32, 12), {5, 5, 1}},
        {"ring", Primitives::Ring(0.5f, 1.f, 32), {2, 0, 2}},
        {"tube", Primitives::Tube(0.4f, 0.5f, 1.f, 24), {1, 1, 1}},
        {"plane", Primitives::Plane(4.f, 6.f, 3), {4, 0, 6}},
        {"ramp", Primitives::Ramp({2, 1, 3}), {2, 1, 3}},
    };
}

TEST(Primitives, HaveConsistentArraysBoundsAndOutwardWinding) {
    for (auto& s : Shapes()) {
        const Mesh& m = *s.mesh;
        SCOPED_TRACE(s.name);
        ASSERT_GT(m.triangleCount(), 0);
        EXPECT_EQ(m.normals().size(), m.vertices().size());
        EXPECT_EQ(m.uv().size(), m.vertices().size());
        Vector3 size = m.bounds().size();
        EXPECT_NEAR(size.x, s.size.x, 0.02f);
        EXPECT_NEAR(size.y, s.size.y, 0.02f);
        EXPECT_NEAR(size.z, s.size.z, 0.02f);
        int agreeing = 0;
        const auto& v = m.vertices();
        const auto& n = m.normals();
        const auto& t = m.triangles();
        for (size_t i = 0; i < t.size(); i += 3) {
            EXPECT_LT(t[i], v.size());
            // Only the sign against the summed corner normals matters, so nothing is normalised. A
            // triangle with no area gives 0, is not counted and fails the equality below.
            Vector3 f = Vec3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            if (Vec3::Dot(f, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) > 0.f) ++agreeing;
        }
        // every triangle is clockwise seen from the side its normals point to
        EXPECT_EQ(agreeing, m.triangleCount());
        for (auto& nn : n) EXPECT_NEAR(Vec3::Magnitude(nn), 1.f, 1e-3f);
    }
}

TEST(Primitives, ClosedShapesPointTheirNormalsAwayFromTheCentre) {
    for (auto& s : Shapes()) {
        std::string name = s.name;
        // The inner sides of a torus or tube face back towards the centre, so the rule cannot hold
        // for such shapes.
        if (name == "ring" || name == "plane" || name == "tube" || name == "torus" || name == "ramp") continue;
        SCOPED_TRACE(s.name);
        const auto& v = s.mesh->vertices();
        const auto& n = s.mesh->normals();
        // The small negative limit absorbs rounding where a normal is at right angles to the
        // vertex position and the product is about 0.
        for (size_t i = 0; i < v.size(); ++i) EXPECT_GE(Vec3::Dot(v[i], n[i]), -1e-4f);
    }
}

TEST(MeshBuilding, RebuildsNormalsBoundsAndRejectsBadIndices) {
    Mesh m("quad");
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    // Four vertices allow indices 0 to 3, and the count must be a multiple of three. A rejected
    // list leaves the mesh without triangles.
    EXPECT_FALSE(m.SetTriangles({0, 1, 4}));
    EXPECT_FALSE(m.SetTriangles({0, 1}));
    EXPECT_EQ(m.triangleCount(), 0);
    uint32_t v0 = m.version();
    ASSERT_TRUE(m.SetTriangles({0, 1, 2, 0, 2, 3}));
    EXPECT_GT(m.version(), v0);
    m.RecalculateNormals();
    // clockwise seen from -Z: the front faces -Z
    for (auto& n : m.normals()) EXPECT_TRUE(Vec3::Approx(n, {0, 0, -1}));
    m.RecalculateBounds();
    EXPECT_TRUE(Vec3::Approx(m.bounds().center, {0.5f, 0.5f, 0}));
    EXPECT_TRUE(Vec3::Approx(m.bounds().extents, {0.5f, 0.5f, 0}));
    auto copy = m.Clone();
    EXPECT_EQ(copy->vertices(), m.vertices());
    EXPECT_EQ(copy->triangles(), m.triangles());
}

TEST(MeshBuilding, TransformedBoundsHoldTheRotatedBox) {
    Bounds b({0, 0, 0}, {2, 4, 6});
    Matrix4x4 m = glm::mat4_cast(Quat::Euler(0, 90, 0));
    // glm matrices are stored by column, so column 3 holds the translation.
    m[3] = Vector4(10, 0, 0, 1);
    Bounds t = TransformBounds(b, m);
    EXPECT_TRUE(Vec3::Approx(t.center, {10, 0, 0}));
    // Bounds takes a full size, so the extents start as (1, 2, 3). The quarter turn about Y swaps
    // x and z, giving (3, 2, 1). Around x = 10 the box spans 7 to 13, hence the probes at 12.9 and
    // 13.1.
    EXPECT_NEAR(t.extents.x, 3.f, 1e-5f);
    EXPECT_NEAR(t.extents.y, 2.f, 1e-5f);
    EXPECT_NEAR(t.extents.z, 1.f, 1e-5f);
    EXPECT_TRUE(t.Contains({12.9f, 0, 0}));
    EXPECT_FALSE(t.Contains({13.1f, 0, 0}));
}
}  // namespace
