#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "support/CountingAllocator.h"

using namespace engine;

namespace {
struct PooledSmall : Component {
    int hits = 0;
    void Update() override { ++hits; }
};
struct PooledLarge : Component {
    float samples[96] = {};  // a component of another block size
    int count = 7;
};

// A scene-like tree: roots with children and grandchildren, each with components.
void BuildPoolScene(int roots, std::vector<GameObject*>& made) {
    made.clear();
    for (int r = 0; r < roots; ++r) {
        GameObject* root = GameObject::Create("root");
        root->AddComponent<PooledSmall>();
        made.push_back(root);
        for (int c = 0; c < 5; ++c) {
            GameObject* child = GameObject::Create("child", root->transform());
            child->AddComponent<PooledLarge>();
            child->AddComponent<PooledSmall>();
            made.push_back(child);
            for (int g = 0; g < 3; ++g) GameObject::Create("leaf", child->transform())->AddComponent<PooledSmall>();
        }
    }
}

class ObjectPools : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::ResetWorld(); }
    void TearDown() override { FrameLoop::ResetWorld(); }
};
}  // namespace

// Unloading a scene hands its objects, components, life tokens and child lists back to the pools:
// building the same scene again takes nothing from the heap.
TEST_F(ObjectPools, ASceneBuiltAgainAfterItsUnloadAllocatesNothing) {
    std::vector<GameObject*> made;
    made.reserve(400);
    BuildPoolScene(40, made);  // 840 objects, 1,040 components
    FrameLoop::RunFrame(0.02f);
    Runtime::DestroyAll(false);
    long again = alloc_count::During([&] {
        BuildPoolScene(40, made);
        FrameLoop::RunFrame(0.02f);
        Runtime::DestroyAll(false);
    });
    EXPECT_EQ(again, 0);
}

// Memory taken again from a pool is a new object: a handle to the old one stays null, and the
// newcomer starts from its own initial state.
TEST_F(ObjectPools, AHandleToAnUnloadedObjectStaysNullWhenItsMemoryIsReused) {
    std::vector<GameObject*> old, fresh;
    BuildPoolScene(2, old);
    std::vector<Weak<GameObject>> handles(old.begin(), old.end());
    std::vector<Weak<PooledLarge>> parts;
    std::set<const void*> oldAddresses;
    for (GameObject* go : old) {
        oldAddresses.insert(go);
        if (auto* p = go->GetComponent<PooledLarge>()) {
            p->count = 99;
            p->samples[5] = 3.f;
            parts.emplace_back(p);
        }
    }
    Runtime::DestroyAll(false);
    BuildPoolScene(2, fresh);
    int reused = 0;
    for (GameObject* go : fresh) {
        reused += oldAddresses.count(go) > 0;
        if (auto* p = go->GetComponent<PooledLarge>()) {
            EXPECT_EQ(p->count, 7);
            EXPECT_EQ(p->samples[5], 0.f);
        }
        EXPECT_EQ(go->components().size(), go->name == "child" ? 2u : 1u);
    }
    EXPECT_GT(reused, 0);  // the comparison below is about reused memory
    for (const auto& h : handles) EXPECT_EQ(h.get(), nullptr);
    for (const auto& h : parts) EXPECT_EQ(h.get(), nullptr);
    EXPECT_EQ(fresh[0]->transform()->childCount(), 5);
    EXPECT_EQ(fresh[1]->transform()->childCount(), 3);
}

// Blocks reserved ahead serve that many requests of their size, taken all at once, from the pool;
// past them the pool goes to the heap again, and a second reserve of the same count adds nothing.
TEST_F(ObjectPools, ReservedBlocksServeThatManyRequestsAtOnce) {
    constexpr size_t Bytes = 40000;  // a size nothing else in this test binary asks for
    PoolReserve(Bytes, 3);
    std::vector<void*> taken;
    taken.reserve(8);
    EXPECT_EQ(alloc_count::During([&] {
                  for (int i = 0; i < 3; ++i) taken.push_back(PoolAllocate(Bytes));
              }),
              0);
    EXPECT_EQ(alloc_count::During([&] { taken.push_back(PoolAllocate(Bytes)); }), 1);
    for (void* p : taken) PoolFree(p, Bytes);
    EXPECT_EQ(alloc_count::During([] { PoolReserve(Bytes, 4); }), 0);
    taken.clear();
    EXPECT_EQ(alloc_count::During([&] {
                  for (int i = 0; i < 4; ++i) taken.push_back(PoolAllocate(Bytes));
              }),
              0);
    for (void* p : taken) PoolFree(p, Bytes);
}
