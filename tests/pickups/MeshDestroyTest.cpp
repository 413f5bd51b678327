#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/pickups/MeshDebris.h"
#include "game/pickups/MeshDestroy.h"
#include "game/pickups/SimpleMeshExploder.h"

namespace pickuptest {

using namespace engine;
using namespace skylane;

class MeshDestroyTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(true);
        Random::InitState(5);
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(false);
    }
    static void Step(float seconds) { FrameLoop::Step((int)(seconds * 60.f + 0.5f), 1.f / 60.f); }
};

// Every edge of a closed fragment is shared by an even number of its triangles (vertices within
// 1e-4 of each other are one point; edges that collapse to a point are left out).
static bool IsClosed(const Mesh& m) {
    const auto& t = m.triangles();
    const auto& v = m.vertices();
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

TEST_F(MeshDestroyTest, BreakingCutsTheMeshIntoClosedFragmentsThatFallAndVanish) {
    GameObject* root = GameObject::Create("Blocker");
    root->transform()->SetPosition({0.f, 0.f, 10.f});
    GameObject* panel = GameObject::Create("Panel", root->transform());
    panel->AddComponent<MeshRenderer>(Primitives::Box({4.f, 4.f, 1.f}), nullptr);
    GameObject* post = GameObject::Create("Post", root->transform());
    post->transform()->SetLocalPosition({-2.5f, 0.f, 0.f});
    post->AddComponent<MeshRenderer>(Primitives::Cylinder(0.6f, 5.f, 16), nullptr);
    SimpleMeshExploder* exploder = GameObject::Create("Effects")->AddComponent<SimpleMeshExploder>();
    Weak<GameObject> alive(root);
    const int n = exploder->Explode(root->transform());
    EXPECT_GT(n, 8);
    EXPECT_LE(n, 32);
    std::vector<Weak<GameObject>> pieces;
    int closed = 0;
    for (const auto& obj : Runtime::Objects()) {
        GameObject* g = obj.get();
        if (!g || g->name != "BlockerFragment") continue;
        pieces.emplace_back(g);
        auto* r = g->GetComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(MeshDebris::HasBody(g));
        if (IsClosed(*r->sharedMesh)) ++closed;
    }
    EXPECT_EQ((int)pieces.size(), n);
    EXPECT_EQ(closed, n);
    Step(1.f / 60.f);
    EXPECT_EQ(alive.get(), nullptr);  // the obstacle itself is gone at once
    const float y0 = pieces[0].get()->transform()->position().y;
    Step(1.f);
    EXPECT_LT(pieces[0].get()->transform()->position().y, y0);  // they fall
    Step(1.1f);
    for (auto& p : pieces) EXPECT_EQ(p.get(), nullptr);
}

TEST_F(MeshDestroyTest, SplittingAPartKeepsEveryHalfClosed) {
    auto box = Primitives::Box({2.f, 2.f, 2.f});
    MeshPart part;
    for (uint32_t i : box->triangles()) part.vertices.push_back(box->vertices()[i]);
    MeshPart a, b;
    ASSERT_TRUE(SplitPart(part, Vec3::Normalize({1.f, 2.f, 0.5f}), 0.3f, a, b));
    for (const MeshPart* p : {&a, &b}) {
        Mesh m;
        std::vector<uint32_t> idx(p->vertices.size());
        for (size_t i = 0; i < idx.size(); ++i) idx[i] = (uint32_t)i;
        m.SetVertices(p->vertices);
        m.SetTriangles(idx);
        EXPECT_TRUE(IsClosed(m));
    }
    // A plane that misses the part does not split it.
    EXPECT_FALSE(SplitPart(part, {0.f, 1.f, 0.f}, 5.f, a, b));
}

}  // namespace pickuptest
