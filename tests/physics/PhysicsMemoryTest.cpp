#include <bullet/LinearMath/btAlignedAllocator.h>

#include "PhysicsTestUtil.h"
#include "support/CountingAllocator.h"

namespace physics_test {
namespace {

class PhysicsMemory : public PhysicsTest {};

TEST_F(PhysicsMemory, BulletsOwnAllocationsAreCounted) {
    // Larger than any pooled block, so it has to come from the heap.
    void* block = nullptr;
    EXPECT_EQ(alloc_count::During([&] { block = btAlignedAlloc(200000, 16); }), 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    btAlignedFree(block);
}

TEST_F(PhysicsMemory, BodiesSwitchedOffAndOnAgainReuseTheirBlocks) {
    StaticBox("floor", Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
    std::vector<GameObject*> crates;
    for (int i = 0; i < 24; ++i) {
        GameObject* g = GameObject::Create("crate");
        g->transform()->SetPosition(Vector3((float)(i % 6) * 3.f - 8.f, 0.8f, (float)(i / 6) * 3.f - 5.f));
        g->AddComponent<BoxCollider>();
        GameObject* part = GameObject::Create("lid");
        part->transform()->SetParent(g->transform(), false);
        part->transform()->SetLocalPosition(Vector3(0, 0.5f, 0));
        part->AddComponent<SphereCollider>();
        g->AddComponent<Rigidbody>();
        crates.push_back(g);
    }
    Steps(60);  // each resting on the floor, box and sphere touching it
    auto cycle = [&] {
        for (GameObject* g : crates) g->SetActive(false);
        Steps(2);
        for (GameObject* g : crates) g->SetActive(true);
        Steps(30);
    };
    cycle();
    for (GameObject* g : crates) EXPECT_NEAR(g->transform()->position().y, 0.5f, 0.05f);
    EXPECT_EQ(alloc_count::During(cycle), 0);
    EXPECT_EQ(alloc_count::During(cycle), 0);
}

// Bullet's pair cache, its manifold list and its island lists double when more bodies touch than
// ever before; a crowd like a race's busiest moment, packed together at once, finds the blocks for
// those larger lists ready.
TEST_F(PhysicsMemory, ACrowdPackedTogetherForTheFirstTimeAllocatesNothing) {
    StaticBox("floor", Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
    std::vector<GameObject*> balls;
    for (int i = 0; i < 20; ++i) {
        GameObject* g = GameObject::Create("ball");
        g->transform()->SetPosition(Vector3((float)i * 3.f - 30.f, 0.6f, 10.f));
        g->AddComponent<SphereCollider>()->SetRadius(0.5f);
        g->AddComponent<Rigidbody>();
        balls.push_back(g);
    }
    Steps(10);  // apart, each on the floor
    size_t moved = 0;
    const long allocations = alloc_count::During([&] {
        for (size_t i = 0; i < balls.size(); ++i)
            balls[i]->transform()->SetPosition(
                Vector3(0.3f * (float)(i % 3), 0.6f + 0.45f * (float)(i / 3 % 3), 0.3f * (float)(i / 9)));
        Steps(20);
        for (GameObject* g : balls) moved += Vec3::Magnitude(g->transform()->position() - Vector3(0, 0.6f, 0)) > 0.01f;
    });
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(moved, 10u);  // they did meet and push one another apart
}

}  // namespace
}  // namespace physics_test
