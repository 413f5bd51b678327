#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/detail/Registry.h"
#include "game/pickups/FragmentPool.h"
#include "game/pickups/MeshDebris.h"
#include "game/pickups/MeshDestroy.h"
#include "game/pickups/SimpleMeshExploder.h"
#include "tests/support/CountingAllocator.h"

namespace pickuptest {

using namespace engine;
using namespace skylane;

class MeshDestroyTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        // Switched on for the test and off again in TearDown, so the setting does not carry over
        // into other tests.
        Runtime::SetRethrow(true);
        Random::InitState(5);
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(false);
    }
    // Adding one half rounds to the nearest frame; plain truncation could lose a frame when the
    // product lands just below a whole number.
    static void Step(float seconds) { FrameLoop::Step((int)(seconds * 60.f + 0.5f), 1.f / 60.f); }
};

// Every edge of a closed fragment is shared by an even number of its triangles (vertices within
// 1e-4 of each other are one point; edges that collapse to a point are left out).
static bool IsClosed(std::span<const Vector3> v, std::span<const uint32_t> t) {
    std::vector<Vector3> points;
    std::vector<int> id(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        int found = -1;
        for (size_t k = 0; k < points.size() && found < 0; ++k)
            if (Vec3::SqrMagnitude(points[k] - v[i]) < 1e-8f) found = (int)k;
        if (found < 0) {
            found = (int)points.size();
            points.push_back(v[i]);
        }
        id[i] = found;
    }
    std::map<std::pair<int, int>, int> edges;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        for (int e = 0; e < 3; ++e) {
            int a = id[t[i + (size_t)e]], b = id[t[i + (size_t)((e + 1) % 3)]];
            if (a == b) continue;
            edges[{std::min(a, b), std::max(a, b)}]++;
        }
    for (const auto& [edge, n] : edges)
        if (n % 2 != 0) return false;
    return !edges.empty();
}
static bool IsClosed(const Mesh& m) { return IsClosed(m.vertices(), m.triangles()); }

// A flying piece's own triangles, from the pool that keeps them.
static FragmentPool::Shape ShapeOf(const GameObject* piece) { return FragmentPool::Instance()->ShapeOf(piece); }

// A panel on a post: two meshes, so the fragments come from two parts.
static GameObject* MakeBlocker(const Vector3& at) {
    GameObject* root = GameObject::Create("Blocker");
    root->transform()->SetPosition(at);
    GameObject* panel = GameObject::Create("Panel", root->transform());
    panel->AddComponent<MeshRenderer>(Primitives::Box({4.f, 4.f, 1.f}), nullptr);
    GameObject* post = GameObject::Create("Post", root->transform());
    post->transform()->SetLocalPosition({-2.5f, 0.f, 0.f});
    post->AddComponent<MeshRenderer>(Primitives::Cylinder(0.6f, 5.f, 16), nullptr);
    return root;
}

// Whether the frame renderer draws it.
static bool Drawn(MeshRenderer* r) {
    // The renderer list is what decides; an existing MeshRenderer that is not in it counts as not
    // drawn.
    const auto& list = engine::detail::Registry().renderers;
    return std::find(list.begin(), list.end(), r) != list.end();
}

// The live fragments of a blocker (pooled pieces between flights are inactive).
static std::vector<GameObject*> FlyingPieces() {
    std::vector<GameObject*> pieces;
    // Pieces are recognised by name, which is the root's name "Blocker" followed by "Fragment", so
    // renaming the root in MakeBlocker would make this find nothing.
    for (const auto& obj : Runtime::Objects())
        if (GameObject* g = obj.get(); g && g->name == "BlockerFragment" && g->activeSelf()) pieces.push_back(g);
    return pieces;
}

TEST_F(MeshDestroyTest, BreakingCutsTheMeshIntoClosedFragmentsThatFallAndGoBackToThePool) {
    GameObject* root = MakeBlocker({0.f, 0.f, 10.f});
    SimpleMeshExploder* exploder = GameObject::Create("Effects")->AddComponent<SimpleMeshExploder>();
    Weak<GameObject> alive(root);
    const int objectsBefore = Physics::ObjectCount();
    const int n = exploder->Explode(root->transform());
    EXPECT_GT(n, 8);
    EXPECT_LE(n, 32);
    std::vector<Weak<GameObject>> pieces;
    int closed = 0;
    for (GameObject* g : FlyingPieces()) {
        pieces.emplace_back(g);
        EXPECT_TRUE(MeshDebris::HasBody(g));
        EXPECT_EQ(g->layer(), MeshDestroy::DebrisLayer());
        EXPECT_EQ(g->GetComponent<MeshRenderer>(), nullptr) << "pieces are drawn merged, one mesh per material";
        ASSERT_NE(g->GetComponent<MeshCollider>(), nullptr);
        EXPECT_NE(g->GetComponent<MeshCollider>()->attachedRigidbody(), nullptr);
        const FragmentPool::Shape shape = ShapeOf(g);
        EXPECT_FALSE(shape.triangles.empty());
        if (IsClosed(shape.vertices, shape.triangles)) ++closed;
    }
    ASSERT_EQ((int)pieces.size(), n);
    EXPECT_EQ(closed, n);
    EXPECT_EQ(Physics::ObjectCount(), objectsBefore + n);
    ASSERT_NE(FragmentPool::Instance(), nullptr);
    EXPECT_EQ(FragmentPool::Instance()->FlyingCount(), n);
    Step(1.f / 60.f);
    EXPECT_EQ(alive.get(), nullptr);  // the obstacle itself is gone at once
    const Material* material = ShapeOf(pieces[0].get()).material;
    {
        // Every piece's triangles, where the pieces are, in one drawn mesh.
        GameObject* first = pieces[0].get();
        MeshRenderer* merged = FragmentPool::Instance()->MergedRenderer(material);
        ASSERT_NE(merged, nullptr);
        EXPECT_TRUE(Drawn(merged));
        int triangles = 0;
        for (auto& p : pieces) triangles += (int)ShapeOf(p.get()).triangles.size() / 3;
        EXPECT_EQ(merged->sharedMesh->triangleCount(), triangles);
        const Vector3 corner = first->transform()->TransformPoint(ShapeOf(first).vertices[0]);
        const Vector3 drawn = merged->transform()->TransformPoint(merged->sharedMesh->vertices()[0]);
        EXPECT_LT(Vec3::Distance(corner, drawn), 1e-3f);
    }
    const float y0 = pieces[0].get()->transform()->position().y;
    Step(1.f);
    EXPECT_LT(pieces[0].get()->transform()->position().y, y0);  // they fall
    Step(0.9f);
    EXPECT_EQ((int)FlyingPieces().size(), n);  // still flying short of their 2 s
    Step(0.2f);
    // Back in the pool: kept, but inactive, neither drawn nor in the physics world.
    for (auto& p : pieces) {
        GameObject* g = p.get();
        ASSERT_NE(g, nullptr);
        EXPECT_FALSE(g->activeInHierarchy());
        EXPECT_TRUE(ShapeOf(g).triangles.empty()) << "a returned piece has nothing to draw";
        EXPECT_EQ(g->GetComponent<MeshCollider>()->attachedRigidbody(), nullptr);
    }
    Step(1.f / 60.f);
    EXPECT_EQ(FragmentPool::Instance()->MergedRenderer(material), nullptr) << "nothing left to draw";
    EXPECT_EQ(Physics::ObjectCount(), objectsBefore);
    EXPECT_EQ(FragmentPool::Instance()->FlyingCount(), 0);
}

// The first break fills the pool, and 2.5 s is enough for its pieces to return. The second
// obstacle has the same shape, so it can be served from what is already there.
TEST_F(MeshDestroyTest, ABreakAfterTheFirstAllocatesNothing) {
    SimpleMeshExploder* exploder = GameObject::Create("Effects")->AddComponent<SimpleMeshExploder>();
    exploder->explodeForce = 40.f;
    GameObject* first = MakeBlocker({0.f, 0.f, 10.f});
    ASSERT_GT(exploder->Explode(first->transform()), 8);
    Step(2.5f);
    const int pooled = FragmentPool::Instance()->Count();
    GameObject* second = MakeBlocker({0.f, 0.f, 30.f});
    // One frame runs before the counting starts, so whatever the new obstacle does in its first
    // frame is not charged to the break.
    Step(1.f / 60.f);
    int n = 0;
    // Only the call to Explode is measured. FlyingPieces fills a vector and so has to stay
    // outside.
    const long allocs = alloc_count::During([&] { n = exploder->Explode(second->transform()); });
    EXPECT_GT(n, 8);
    EXPECT_EQ((int)FlyingPieces().size(), n);
    EXPECT_EQ(allocs, 0);
    EXPECT_EQ(FragmentPool::Instance()->Count(), pooled);  // no pieces made beyond the pool
}

TEST_F(MeshDestroyTest, TheMergedMeshIsRebuiltOnlyWhileAPieceMoves) {
    SimpleMeshExploder* exploder = GameObject::Create("Effects")->AddComponent<SimpleMeshExploder>();
    ASSERT_GT(exploder->Explode(MakeBlocker({0.f, 0.f, 10.f})->transform()), 8);
    Step(1.f / 60.f);
    std::vector<GameObject*> pieces = FlyingPieces();
    ASSERT_FALSE(pieces.empty());
    MeshRenderer* merged = FragmentPool::Instance()->MergedRenderer(ShapeOf(pieces[0]).material);
    ASSERT_NE(merged, nullptr);
    auto built = [&] { return merged->sharedMesh->version(); };
    uint32_t v = built();
    Step(1.f / 60.f);
    EXPECT_NE(built(), v) << "falling pieces are merged where they are now";
    for (GameObject* g : pieces) g->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Step(2.f / 60.f);
    v = built();
    Step(3.f / 60.f);
    EXPECT_EQ(built(), v) << "pieces at rest leave the merged mesh as it is";
    pieces.back()->transform()->SetPosition(pieces.back()->transform()->position() + Vector3(0.f, 1.f, 0.f));
    Step(1.f / 60.f);
    EXPECT_NE(built(), v);
    GameObject* last = pieces.back();
    const auto& drawn = merged->sharedMesh->vertices();
    const Vector3 corner = last->transform()->TransformPoint(ShapeOf(last).vertices[0]);
    const bool found = std::any_of(drawn.begin(), drawn.end(), [&](const Vector3& p) {
        return Vec3::Distance(merged->transform()->TransformPoint(p), corner) < 1e-3f;
    });
    EXPECT_TRUE(found) << "the moved piece is drawn where it went";
    // The box found while merging is the one a recount of the merged corners gives.
    const Bounds merging = merged->sharedMesh->bounds();
    merged->sharedMesh->RecalculateBounds();
    EXPECT_EQ(merging.center, merged->sharedMesh->bounds().center);
    EXPECT_EQ(merging.extents, merged->sharedMesh->bounds().extents);
}

// Pieces of any size share the pool's store: larger ones than a piece used to have room for, some
// returning while others fly and the freed room taken again. Each flying piece keeps exactly its
// own triangles, its hull its distinct corners, and once the pool has flown its pieces nothing is
// allocated.
TEST_F(MeshDestroyTest, PiecesOfAnySizeShareTheStoreAndKeepTheirOwnTriangles) {
    FragmentPool* pool = FragmentPool::Shared();
    const size_t room = pool->Room();
    ASSERT_GE(room, (size_t)3 * MeshDestroy::BreakCornersFloor);
    struct Flight {
        GameObject* go;
        std::vector<Vector3> vertices, normals;
        std::vector<uint32_t> triangles;
    };
    std::vector<Flight> flights;
    flights.reserve(128);
    // Corners in triangles, each repeated as a cut repeats them: distinct corners = corners / 3.
    auto piece = [](size_t corners, float seed) {
        Flight f{};
        for (size_t i = 0; i < corners; ++i) {
            const float a = seed + (float)(i / 3);
            f.vertices.push_back(Vector3(std::sin(a), std::cos(a * 1.3f), std::sin(a * 0.7f)) * 0.5f);
            f.normals.push_back(Vec3::Normalize(Vector3(1.f, a, seed)));
            f.triangles.push_back((uint32_t)((i / 9) * 9 + (i * 4) % 9));
        }
        return f;
    };
    auto launch = [&](Flight& f, float lifetime) {
        f.go = pool->Launch("Test", {0.f, 10.f, 0.f}, f.vertices, f.normals, f.triangles, nullptr, 1.f, lifetime);
    };
    auto check = [&] {
        int flying = 0;
        std::vector<GameObject*> seen;  // a piece flown again holds its latest flight
        for (auto it = flights.rbegin(); it != flights.rend(); ++it) {
            const Flight& f = *it;
            if (!f.go->activeSelf() || std::find(seen.begin(), seen.end(), f.go) != seen.end()) continue;
            seen.push_back(f.go);
            ++flying;
            const FragmentPool::Shape shape = pool->ShapeOf(f.go);
            EXPECT_TRUE(std::equal(f.vertices.begin(), f.vertices.end(), shape.vertices.begin(), shape.vertices.end()));
            EXPECT_TRUE(std::equal(f.normals.begin(), f.normals.end(), shape.normals.begin(), shape.normals.end()));
            EXPECT_TRUE(
                std::equal(f.triangles.begin(), f.triangles.end(), shape.triangles.begin(), shape.triangles.end()));
            EXPECT_EQ(f.go->GetComponent<MeshCollider>()->vertices().size(), f.vertices.size() / 3);
        }
        return flying;
    };
    // Sized from the store: 30 large pieces fill three quarters of it (each larger than the 1024
    // corners a piece used to have room for), 30 smaller ones half of it.
    const size_t large = room / 40 / 9 * 9, small = room / 60 / 9 * 9;
    ASSERT_GT(large, 1024u);
    // Every piece used below flown once, small, so that the physics has met them all.
    for (int i = 0; i < 45; ++i) {
        Flight f = piece(9, (float)(1000 + i));
        launch(f, 0.5f);
    }
    Step(1.f);
    ASSERT_EQ(pool->FlyingCount(), 0);
    // Two flights of 30 large pieces, every other one short-lived.
    for (int round = 0; round < 2; ++round) {
        const size_t first = flights.size();
        for (int i = 0; i < 30; ++i) flights.push_back(piece(large, (float)(round * 100 + i)));
        for (size_t i = first; i < flights.size(); ++i) launch(flights[i], i % 2 ? 0.5f : 3.f);
        Step(1.f / 60.f);
        EXPECT_EQ(check(), 30);
        Step(1.f);
        EXPECT_EQ(check(), 15) << "the short-lived half is back";
        if (round == 0) Step(2.5f);
    }
    // 15 large pieces fly; 30 small ones fit only once the returned pieces' corners are dropped.
    ASSERT_GT(30 * large + 30 * small, room);
    ASSERT_LE(15 * large + 30 * small, room);
    const size_t first = flights.size();
    for (int i = 0; i < 30; ++i) flights.push_back(piece(small, (float)(300 + i)));
    const long allocs = alloc_count::During([&] {
        for (size_t i = first; i < flights.size(); ++i) launch(flights[i], 2.f);
    });
    EXPECT_EQ(allocs, 0);
    Step(1.f / 60.f);
    EXPECT_EQ(check(), 45);
    EXPECT_EQ(pool->Room(), room) << "the store did not grow";
}

// Cuts with a slanted plane, so the cut crosses faces at odd angles and the new surface has to
// close both halves.
TEST_F(MeshDestroyTest, SplittingAPartKeepsEveryHalfClosed) {
    auto box = Primitives::Box({2.f, 2.f, 2.f});
    MeshPart part;
    // A part holds three vertices for each triangle and no indices, so the box is unrolled here.
    for (uint32_t i : box->triangles()) part.vertices.push_back(box->vertices()[i]);
    MeshPart a, b;
    ASSERT_TRUE(SplitPart(part, Vec3::Normalize({1.f, 2.f, 0.5f}), 0.3f, a, b));
    for (const MeshPart* p : {&a, &b}) {
        Mesh m;
        std::vector<uint32_t> idx(p->vertices.size());
        // The halves come back unrolled too, so the index list just counts up; IsClosed finds the
        // shared points by position.
        for (size_t i = 0; i < idx.size(); ++i) idx[i] = (uint32_t)i;
        m.SetVertices(p->vertices);
        m.SetTriangles(idx);
        EXPECT_TRUE(IsClosed(m));
    }
    // A plane that misses the part does not split it.
    EXPECT_FALSE(SplitPart(part, {0.f, 1.f, 0.f}, 5.f, a, b));
}

}  // namespace pickuptest
