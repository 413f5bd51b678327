// The looks' part shapes at their levels of detail: coarser levels are lighter and fill the same box,
// so a part scaled by its mesh's bounds keeps its size at every level.
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "game/character/CharacterLooks.h"
#include "game/character/LookContent.h"

using namespace engine;
using namespace skylane;

namespace {

TEST(LookDetail, EveryCoarserLevelHasFewerTrianglesAndTheSameBounds) {
    const LookContent& looks = LookContent::Shared();
    std::vector<std::string> shapes = {"sphere", "capsule", "box", "torus", "cylinder", "cone", "hemisphere"};
    for (const auto& [name, profile] : looks.lathes) shapes.push_back(name);
    for (const std::string& shape : shapes) {
        Mesh* m = CharacterLooks::PartMesh(looks, shape).get();
        ASSERT_NE(m, nullptr) << shape;
        const Bounds fine = m->bounds();
        for (Mesh* c = m->coarser(); c; m = c, c = c->coarser()) {
            EXPECT_LT(c->triangleCount(), m->triangleCount()) << c->name;
            EXPECT_NEAR(c->bounds().center.x, fine.center.x, 1e-5f) << c->name;
            EXPECT_NEAR(c->bounds().center.y, fine.center.y, 1e-5f) << c->name;
            EXPECT_NEAR(c->bounds().center.z, fine.center.z, 1e-5f) << c->name;
            EXPECT_NEAR(c->bounds().extents.x, fine.extents.x, 1e-5f) << c->name;
            EXPECT_NEAR(c->bounds().extents.y, fine.extents.y, 1e-5f) << c->name;
            EXPECT_NEAR(c->bounds().extents.z, fine.extents.z, 1e-5f) << c->name;
        }
    }
}

TEST(LookDetail, TheShapesWornByTheDozenHaveACoarserLevelAtLeastThreeTimesLighter) {
    const LookContent& looks = LookContent::Shared();
    for (const char* shape : {"sphere", "capsule", "box", "torus"}) {
        Mesh* m = CharacterLooks::PartMesh(looks, shape).get();
        ASSERT_NE(m->coarser(), nullptr) << shape;
        EXPECT_LE(m->coarser()->triangleCount() * 3, m->triangleCount()) << shape;
    }
    // As authored, level 0 is what the gallery and the shop draw.
    EXPECT_EQ(CharacterLooks::PartMesh(looks, "sphere")->triangleCount(), Primitives::Sphere(0.5f, 20, 14)->triangleCount());
    EXPECT_EQ(CharacterLooks::PartMesh(looks, "box")->triangleCount(),
              Primitives::RoundedBox(Vector3(1.f), 0.18f, 3)->triangleCount());
}

}  // namespace
