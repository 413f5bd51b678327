/*
 * Builds small trees of GameObjects and checks how poses pass from parent to child, how
 * reparenting treats them, how component lookups walk the tree, and when a transform's version
 * moves on. The objects live in one shared world, which the fixture resets around each test.
 * Positions are compared with a tolerance and rotations by the angle between them, while versions
 * and links must match exactly.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"

using namespace engine;

namespace {
// Compares each component on its own, with room for the rounding that rotations bring. A failure
// is reported at these lines and not at the caller's, so a loop needs a trace to tell its rounds
// apart.
void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
// The id shows which of several instances a lookup returned.
struct Marker : Component {
    int id = 0;
    explicit Marker(int i) : id(i) {}
};
// Attached to no object, so a search for it must come back null even where Markers are found.
struct Other : Component {};

class Hierarchy : public ::testing::Test {
protected:
    // Reset on both sides, so a test neither inherits objects nor leaves them behind.
    void SetUp() override { FrameLoop::ResetWorld(); }
    void TearDown() override { FrameLoop::ResetWorld(); }
};
}  // namespace

TEST_F(Hierarchy, WorldPoseComposesParentRotationScaleAndPosition) {
    auto* p = GameObject::Create("p");
    p->transform()->SetLocalPosition({10, 0, 0});
    p->transform()->SetLocalRotation(Quat::Euler(0, 90, 0));
    p->transform()->SetLocalScale({2, 2, 2});
    auto* c = GameObject::Create("c", p->transform());
    c->transform()->SetLocalPosition({0, 0, 1});
    // Scale acts first, then rotation, then position: (0,0,1) becomes (0,0,2), turns to (2,0,0),
    // and adding (10,0,0) gives (12,0,0).
    ExpectVec(c->transform()->position(), {12, 0, 0});  // local forward turned to +X, doubled
    ExpectVec(c->transform()->forward(), Vec3::right);
    ExpectVec(c->transform()->lossyScale(), {2, 2, 2});
    c->transform()->SetPosition({10, 4, 0});
    // The way back: (10,4,0) less the parent's position is (0,4,0), the turn about Y leaves it
    // alone, and halving gives (0,2,0).
    ExpectVec(c->transform()->localPosition(), {0, 2, 0});
    ExpectVec(p->transform()->InverseTransformPoint(p->transform()->TransformPoint({1, 2, 3})), {1, 2, 3});
    EXPECT_EQ(p->transform()->Find("c"), c->transform());
}

TEST_F(Hierarchy, SetParentKeepsOrKeepsNotTheWorldPose) {
    auto* p = GameObject::Create("p");
    p->transform()->SetPositionAndRotation({0, 5, 0}, Quat::Euler(0, 0, 90));
    // Uneven on purpose of the check: with a 90 degree turn about Z as well, a step left out or
    // done in the wrong order changes the result.
    p->transform()->SetLocalScale({1, 3, 1});
    for (bool stays : {true, false}) {
        SCOPED_TRACE(stays);
        auto* c = GameObject::Create("c");
        c->transform()->SetPositionAndRotation({1, 2, 3}, Quat::Euler(0, 30, 0));
        c->transform()->SetParent(p->transform(), stays);
        EXPECT_EQ(c->transform()->parent(), p->transform());
        if (stays) {
            // Keeping the world pose means the local values are recomputed against the new parent.
            ExpectVec(c->transform()->position(), {1, 2, 3});
            EXPECT_LT(Quat::Angle(c->transform()->rotation(), Quat::Euler(0, 30, 0)), 0.01f);
        } else {
            ExpectVec(c->transform()->localPosition(), {1, 2, 3});
            EXPECT_LT(Quat::Angle(c->transform()->localRotation(), Quat::Euler(0, 30, 0)), 0.01f);
            // Here the local values stay and the world pose moves: (1,2,3) scales to (1,6,3),
            // turns to (-6,1,3) and ends at (-6,6,3).
            ExpectVec(c->transform()->position(), p->transform()->TransformPoint({1, 2, 3}));
        }
        // Detaching leaves the parent childless, so the second round starts from the same state
        // and the count below can be exactly zero.
        c->transform()->SetParent(nullptr, true);
        EXPECT_EQ(p->transform()->childCount(), 0);
    }
}

TEST_F(Hierarchy, ParentingUnderADescendantIsRefused) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b", a->transform());
    // Accepting this would make a and b each other's parent, a loop with no root in which a walk
    // up the parents would not end. The call must leave both links as they were.
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(b->transform()->parent(), a->transform());
    ExpectVec(b->transform()->position(), Vec3::zero);
}

TEST_F(Hierarchy, ComponentLookupOnSelfParentsAndChildren) {
    auto* root = GameObject::Create("root");
    root->AddComponent<Marker>(1);
    auto* mid = GameObject::Create("mid", root->transform());
    auto* leaf = GameObject::Create("leaf", mid->transform());
    leaf->AddComponent<Marker>(3);
    leaf->AddComponent<Marker>(4);
    // With two Markers on one object, the one added first is returned.
    EXPECT_EQ(leaf->GetComponent<Marker>()->id, 3);
    EXPECT_EQ(mid->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(mid->GetComponentInParent<Marker>()->id, 1);
    EXPECT_EQ(leaf->GetComponentInParent<Marker>()->id, 3);  // self first
    // The search goes below direct children: mid has no Marker itself, so it finds the leaf's.
    EXPECT_EQ(mid->GetComponentInChildren<Marker>()->id, 3);
    EXPECT_EQ(root->GetComponentInChildren<Other>(), nullptr);
    std::vector<Marker*> all;
    root->GetComponentsInChildren(all);
    // The object itself counts: one Marker on root and two on leaf.
    EXPECT_EQ(all.size(), 3u);
    leaf->SetActive(false);
    // Searches downward skip inactive objects unless true is passed, as the next line does.
    EXPECT_EQ(mid->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(mid->GetComponentInChildren<Marker>(true)->id, 3);
}

TEST_F(Hierarchy, InstantiateBuildsAFreshCopyAtThePose) {
    // A template is a function that builds the object under the given parent and returns its top
    // object, so each Instantiate gets new components and children.
    Template t = [](Transform* parent) {
        auto* go = GameObject::Create("coin", parent);
        go->AddComponent<Marker>(7);
        GameObject::Create("shine", go->transform());
        return go;
    };
    auto* holder = GameObject::Create("holder");
    // The holder is still at its initial pose, so the coin's local and world poses coincide here.
    GameObject* a = Instantiate(t, {1, 2, 3}, Quat::Euler(0, 90, 0), holder->transform());
    GameObject* b = Instantiate(t);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform()->parent(), holder->transform());
    ExpectVec(a->transform()->position(), {1, 2, 3});
    ExpectVec(a->transform()->forward(), Vec3::right);
    EXPECT_EQ(b->transform()->parent(), nullptr);
    EXPECT_NE(a->transform()->Find("shine"), nullptr);
    EXPECT_EQ(b->GetComponent<Marker>()->id, 7);
}

TEST_F(Hierarchy, SettingAnUnchangedValueLeavesTheVersionAndTheSubtreeAlone) {
    auto* p = GameObject::Create("p");
    auto* c = GameObject::Create("c", p->transform());
    p->transform()->SetLocalPosition({1, 2, 3});
    p->transform()->SetLocalRotation(Quat::Euler(0, 30, 0));
    c->transform()->SetLocalPosition({0, 0, 1});
    // Taken after the setup calls, so only the repeated values below could move them.
    const uint32_t pv = p->transform()->version(), cv = c->transform()->version();
    // the same values again, locally and in world space
    p->transform()->SetLocalPosition({1, 2, 3});
    p->transform()->SetLocalRotation(Quat::Euler(0, 30, 0));
    // Scale was not set before, so this repeats the initial value.
    p->transform()->SetLocalScale({1, 1, 1});
    // The parent has no parent of its own, so its world position equals its local one and this is
    // no change either.
    p->transform()->SetPosition({1, 2, 3});
    EXPECT_EQ(p->transform()->version(), pv);
    EXPECT_EQ(c->transform()->version(), cv);
    // each real change, own or inherited, moves the version on
    struct Case {
        const char* what;
        void (*change)(Transform* parent, Transform* child);
        // Whether the parent's own version must move; the child's must move in every case.
        bool parentMoves;
    } cases[] = {
        {"parent position", [](Transform* t, Transform*) { t->SetLocalPosition({1, 2, 4}); }, true},
        {"parent rotation", [](Transform* t, Transform*) { t->SetLocalRotation(Quat::Euler(0, 31, 0)); }, true},
        {"parent scale", [](Transform* t, Transform*) { t->SetLocalScale({1, 2, 1}); }, true},
        {"negative zero", [](Transform* t, Transform*) { t->SetLocalPosition({-0.f, 2, 4}); }, true},
        {"child only", [](Transform*, Transform* k) { k->SetLocalPosition({0, 1, 1}); }, false},
    };
    // The cases run in order on the same two objects, each starting from what the one before left,
    // so the versions are read anew each round.
    for (const Case& k : cases) {
        const uint32_t p0 = p->transform()->version(), c0 = c->transform()->version();
        k.change(p->transform(), c->transform());
        // Only a difference is required, not a step of one, so a change may raise the version by
        // more.
        EXPECT_EQ(p->transform()->version() != p0, k.parentMoves) << k.what;
        EXPECT_NE(c->transform()->version(), c0) << k.what;
    }
    // The last case left the child at local (0,1,1), so its world position must reflect that and
    // all the parent changes before it.
    ExpectVec(c->transform()->position(), p->transform()->TransformPoint({0, 1, 1}));
}
