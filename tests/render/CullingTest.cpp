/*
 * Builds small scenes under a camera, renders them with Graphics::RenderFrame and reads
 * Graphics::LastFrameStats to check which renderers were drawn and in how many draw calls. Most
 * tests render, change one thing and render again, because results kept between frames are the
 * part that can go stale. The later tests do this for CullGroup and for runs of ungrouped
 * renderers, and compare the counts with those of testing renderers one by one. The counters
 * describe the latest rendering, so they have to be read or copied before the next one. Two tests
 * count heap allocations instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "RenderFixture.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/CullGroup.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenBatch.h"
#include "support/CountingAllocator.h"

using namespace engine;

namespace {
// Objects made by these helpers share one mesh and one material unless a test passes its own, so
// by default they form a single mesh and material pair. Tests that expect a certain number of draw
// calls build on that.
class Culling : public rendertest::NullRender {
protected:
    // The transform is left as created, and the tests rely on that: the camera sits at the origin
    // and looks along +z. With the far plane at 100, an object at z 10 is in view and one at z 150
    // is not.
    Camera* MakeCamera() {
        auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->farClipPlane = 100.f;
        return cam;
    }
    // A null mesh or material selects the fixture's shared one. The layer goes on the object
    // before the renderer is added, and the returned renderer gives access to the object and its
    // transform.
    MeshRenderer* Put(Vector3 pos, int layer = 0, std::shared_ptr<Material> mat = nullptr,
                      std::shared_ptr<Mesh> mesh = nullptr) {
        GameObject* go = GameObject::Create("obj");
        go->transform()->SetPosition(pos);
        go->SetLayer(layer);
        return go->AddComponent<MeshRenderer>(mesh ? mesh : _mesh, mat ? mat : _mat);
    }
    // Shared by the objects that Put makes by default, so a test that edits vertices clones it
    // first; an edit in place would reshape those other objects too.
    std::shared_ptr<Mesh> _mesh = Primitives::Box();
    std::shared_ptr<Material> _mat = std::make_shared<Material>();
};

TEST_F(Culling, FrustumKeepsOnlyWhatTheCameraCanSee) {
    MakeCamera();
    struct Case {
        Vector3 pos;
        bool visible;
    } cases[] = {
        {{0, 0, 10}, true},     // straight ahead
        {{0, 0, -10}, false},   // behind
        {{0, 0, 150}, false},   // past the far plane
        {{0, 0, 99.8f}, true},  // straddles the far plane
        {{40, 0, 10}, false},   // far to the right
        {{0, 30, 10}, false},   // far above
        {{0, 0, 0.1f}, true},   // cuts the near plane
    };
    for (auto& c : cases) {
        // Drops the camera and the object of the previous case. Without it the objects would pile
        // up and the counts below would no longer be one or zero.
        FrameLoop::ResetWorld();
        MakeCamera();
        Put(c.pos);
        Graphics::RenderFrame();
        const auto& st = Graphics::LastFrameStats();
        EXPECT_EQ(st.visibleRenderers, c.visible ? 1 : 0) << c.pos.x << "," << c.pos.y << "," << c.pos.z;
        // The counters have to complement each other: the single renderer is reported as either
        // visible or culled, so a renderer missing from both counts is caught as well.
        EXPECT_EQ(st.culledRenderers, c.visible ? 0 : 1);
    }
}

TEST_F(Culling, TheBoundsMoveWithTheTransformAndTheMesh) {
    MakeCamera();
    MeshRenderer* r = Put({0, 0, -10});
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::LastFrameStats().visibleRenderers, 0);
    r->transform()->SetPosition({0, 0, 10});
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::LastFrameStats().visibleRenderers, 1);
    // a mesh edit that moves the geometry behind the camera
    auto own = r->sharedMesh->Clone();
    std::vector<Vector3> v = own->vertices();
    // The transform stays at z 10 while the geometry moves by -20, which puts the box around z
    // -10, behind the camera. A test that looked at the object's position alone would still draw
    // it.
    for (auto& p : v) p.z -= 20.f;
    own->SetVertices(v);
    // Culling goes by the mesh's bounds, so they are brought in line with the new vertices before
    // the mesh is rendered.
    own->RecalculateBounds();
    r->sharedMesh = own;
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::LastFrameStats().visibleRenderers, 0);
}

// The three objects all stand in view on layers 0, 3 and 8, so the mask alone decides the count.
// The mask changes between frames on the same camera, so a result kept for an earlier mask would
// show up here.
TEST_F(Culling, CullingMaskSkipsLayersOutsideIt) {
    Camera* cam = MakeCamera();
    Put({0, 0, 10}, 0);
    Put({1, 0, 10}, 3);
    Put({-1, 0, 10}, 8);
    struct Case {
        uint32_t mask;
        int visible;
    } cases[] = {{Layers::Everything, 3}, {Layers::MaskOf(0), 1}, {Layers::MaskOf(3) | Layers::MaskOf(8), 2}, {0u, 0}};
    for (auto& c : cases) {
        cam->cullingMask = c.mask;
        Graphics::RenderFrame();
        EXPECT_EQ(Graphics::LastFrameStats().visibleRenderers, c.visible) << c.mask;
    }
}

TEST_F(Culling, InactiveAndDisabledRenderersAreNotDrawn) {
    MakeCamera();
    MeshRenderer* a = Put({0, 0, 10});
    MeshRenderer* b = Put({1, 0, 10});
    // Two separate ways to switch a renderer off: the component itself, and the object that holds
    // it. Reactivating b's object later brings back one renderer, since a is still disabled.
    a->SetEnabled(false);
    b->gameObject()->SetActive(false);
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::LastFrameStats().visibleRenderers, 0);
    b->gameObject()->SetActive(true);
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::LastFrameStats().visibleRenderers, 1);
}

TEST_F(Culling, RepeatedMeshAndMaterialPairsBecomeOneDraw) {
    MakeCamera();
    auto other = std::make_shared<Material>();
    // A grid of 10 columns and 20 rows, with x from -5 to 4 and y from -3 to 2.7 at depth 30. The
    // whole grid has to be in view, or the triangle count of 200 * 12 = 2400 would fall short.
    for (int i = 0; i < 200; ++i) Put({(float)(i % 10) - 5.f, (float)(i / 10) * 0.3f - 3.f, 30.f});
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::LastFrameStats().drawCalls, 1);
    EXPECT_EQ(Graphics::LastFrameStats().triangles, 200 * 12);
    for (int i = 0; i < 5; ++i) Put({0, 0, 20.f + i}, 0, other);
    Put({0, 0, 25}, 0, nullptr, Primitives::Sphere());
    Graphics::RenderFrame();
    // Three pairs are now in view: the shared mesh and material, the shared mesh with the other
    // material, and the sphere with the shared material. The five boxes with the other material
    // add one draw between them.
    EXPECT_EQ(Graphics::LastFrameStats().drawCalls, 3);
}

// More pairs than the batches' index holds, each met again after all the others: every pair
// still lands in one draw, frame after frame.
TEST_F(Culling, ManyPairsMetOutOfTurnStillBecomeOneDrawEach) {
    MakeCamera();
    std::vector<std::shared_ptr<Material>> mats;
    for (int i = 0; i < 300; ++i) mats.push_back(std::make_shared<Material>());
    // Two full rounds, rather than each pair twice in a row, put the other 299 materials between
    // the two uses of any one. Merging with just the previous draw would give 600 draws instead of
    // 300.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 300; ++i) Put({(float)(i % 20) * 0.5f - 5.f, (float)(i / 20) * 0.4f - 3.f, 30.f}, 0, mats[(size_t)i]);
    // The repeated rows render an unchanged scene twice, so batch state carried over from the
    // frame before is tested too. The step from 300 to 301 adds a new pair after the batches have
    // already been in use.
    struct Frame {
        int extraPairs, drawCalls;
    } frames[] = {{0, 300}, {0, 300}, {1, 301}, {1, 301}};
    std::vector<std::shared_ptr<Material>> extra;
    for (const Frame& f : frames) {
        // Tops the extras up to the row's total, so the second row with one extra adds nothing.
        // The triangles then stay at (600 + 1) * 12 = 7212 for both of those frames.
        while ((int)extra.size() < f.extraPairs) {
            extra.push_back(std::make_shared<Material>());
            Put({0.f, 0.f, 25.f}, 0, extra.back());
        }
        Graphics::RenderFrame();
        EXPECT_EQ(Graphics::LastFrameStats().drawCalls, f.drawCalls);
        EXPECT_EQ(Graphics::LastFrameStats().triangles, (600 + f.extraPairs) * 12);
    }
}

TEST_F(Culling, OverlayObjectsAreABatchOfTheirOwnAndRespectTheMask) {
    Camera* cam = MakeCamera();
    Put({0, 0, 10});
    Put({0, 0, 12}, Layers::Overlay);
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::LastFrameStats().drawCalls, 2);  // same pair, but the overlay draws after a depth clear
    cam->cullingMask = Layers::MaskOf(Layers::Overlay);
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::LastFrameStats().visibleRenderers, 1);
}

TEST_F(Culling, DisabledCamerasRenderOnlyOnDemandAndCountersAddUp) {
    Camera* cam = MakeCamera();
    Put({0, 0, 10});
    cam->SetEnabled(false);
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::LastFrameStats().visibleRenderers, 0);
    // Render works on a disabled camera, and its result shows in LastFrameStats without another
    // RenderFrame: the count goes from 0 to 1.
    cam->Render();
    EXPECT_EQ(Graphics::LastFrameStats().visibleRenderers, 1);
}

TEST_F(Culling, ParticlesScreenBatchAndMotionBlurEachCostADraw) {
    MakeCamera();
    GameObject* go = GameObject::Create("fx");
    go->transform()->SetPosition({0, 0, 10});
    auto* ps = go->AddComponent<ParticleSystem>();
    // With no emission over time, the 25 particles emitted by hand are the whole system. At two
    // triangles each they give 50, all in one draw.
    ps->rateOverTime = 0.f;
    ps->Emit(25);
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::LastFrameStats().drawCalls, 1);
    EXPECT_EQ(Graphics::LastFrameStats().triangles, 50);

    ScreenVertex quad[6] = {};
    ScreenBatch::Submit(nullptr, quad, 6);
    ScreenBatch::Submit(nullptr, quad, 6);  // same texture and clip: merged
    ScreenBatch::SetClip(0, 0, 10, 10);
    ScreenBatch::Submit(nullptr, quad, 6);
    // Replaces the 10 by 10 clip so that it does not stay set for whatever is submitted later. The
    // batches already submitted keep theirs, which is why the next frame still counts two screen
    // draws beside the particles.
    ScreenBatch::SetClip(0, 0, 0, 0);
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::LastFrameStats().drawCalls, 1 + 2);
    Graphics::RenderFrame();  // the batch is cleared after each frame
    EXPECT_EQ(Graphics::LastFrameStats().drawCalls, 1);

    auto* vol = GameObject::Create("volume")->AddComponent<PostProcessVolume>();
    // A volume with intensity 0 must cost nothing, so the count stays at the particles' one draw.
    // At 0.5 the blur adds a single draw, giving 2.
    vol->motionBlur.intensity = 0.f;
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::LastFrameStats().drawCalls, 1);
    vol->motionBlur.intensity = 0.5f;
    EXPECT_FLOAT_EQ(PostProcessVolume::ActiveMotionBlur(), 0.5f);
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::LastFrameStats().drawCalls, 2);
    vol->hasMotionBlur = false;
    EXPECT_EQ(vol->TryGetMotionBlur(), nullptr);
    EXPECT_FLOAT_EQ(PostProcessVolume::ActiveMotionBlur(), 0.f);
    // Switched on again so that the inactive object is the one remaining reason for the blur to
    // read 0 below.
    vol->hasMotionBlur = true;
    vol->gameObject()->SetActive(false);
    EXPECT_FLOAT_EQ(PostProcessVolume::ActiveMotionBlur(), 0.f);
}

TEST_F(Culling, ScreenPointsFollowTheProjection) {
    Camera* cam = MakeCamera();
    Vector3 centre = cam->WorldToScreenPoint({0, 0, 10});
    // The centre of the fixture's screen, which makes it 160 by 90 pixels. The z that comes back
    // is the distance in front of the camera in world units, here 10, not a depth between 0 and 1.
    EXPECT_NEAR(centre.x, 80.f, 1e-3f);
    EXPECT_NEAR(centre.y, 45.f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.f, 1e-4f);
    Vector3 right = cam->WorldToViewportPoint({1, 0, 10});
    EXPECT_GT(right.x, 0.5f);  // +X is right on screen
    Vector3 up = cam->WorldToViewportPoint({0, 1, 10});
    EXPECT_GT(up.y, 0.5f);
    EXPECT_EQ(Camera::Main(), cam);
}
}  // namespace

namespace {
// Searches the recorded passes by camera name and gives null when there is none. The result points
// at the list's entry rather than a copy, so the tests look it up anew for each check instead of
// holding on to it.
const PassTime* Pass(const std::string& name) {
    for (const PassTime& p : Graphics::PassTimes())
        if (p.name == name) return &p;
    return nullptr;
}
}  // namespace

TEST_F(Culling, PassTimingCountsEachCameraByNameOnlyWhileOn) {
    Camera* screen = MakeCamera();
    // Passes are recorded under the name of the camera's object, so the two cameras need different
    // names to be counted apart.
    screen->gameObject()->name = "Screen Camera";
    auto* side = GameObject::Create("Side Camera")->AddComponent<Camera>();
    side->targetTexture = RenderTexture::Create(8, 8);
    // Disabled, the side camera takes no part in the three RenderFrame calls. Its count of 1
    // therefore comes from the explicit Render alone.
    side->SetEnabled(false);
    Graphics::SetPassTiming(true);
    ASSERT_TRUE(Graphics::PassTimes().empty());
    for (int i = 0; i < 3; ++i) Graphics::RenderFrame();
    side->Render();
    ASSERT_NE(Pass("Screen Camera"), nullptr);
    EXPECT_EQ(Pass("Screen Camera")->count, 3);
    ASSERT_NE(Pass("Side Camera"), nullptr);
    EXPECT_EQ(Pass("Side Camera")->count, 1);
    EXPECT_GE(Pass("Screen Camera")->ms, 0.0);
    Graphics::SetPassTiming(false);
    Graphics::RenderFrame();
    side->Render();
    // Switching the timing off stops the counting but keeps the entries readable: both cameras
    // have rendered once more, yet the counts stay at 3 and 1.
    EXPECT_EQ(Pass("Screen Camera")->count, 3);
    EXPECT_EQ(Pass("Side Camera")->count, 1);
}

TEST_F(Culling, BoundsFollowAMovedParentAReparentAndAMeshSwap) {
    Camera* cam = MakeCamera();
    GameObject* left = GameObject::Create("left");
    left->transform()->SetPosition({-60, 0, 10});  // out past the left plane
    GameObject* right = GameObject::Create("right");
    right->transform()->SetPosition({0, 0, 10});
    MeshRenderer* r = Put({0, 0, 0});
    // Passing false keeps the local position of zero, so the renderer lands on its new parent and
    // moves with it. From here on the tests move the parents and leave the renderer's own
    // transform alone.
    r->transform()->SetParent(left->transform(), false);
    auto visible = [] {
        Graphics::RenderFrame();
        return Graphics::LastFrameStats().visibleRenderers;
    };
    EXPECT_EQ(visible(), 0);
    left->transform()->SetPosition({0, 0, 10});  // the parent moves it into view
    EXPECT_EQ(visible(), 1);
    left->transform()->SetPosition({0, 0, -10});  // then behind: culled by another plane than before
    EXPECT_EQ(visible(), 0);
    right->transform()->SetPosition({0, 0, 20});
    r->transform()->SetParent(right->transform(), false);  // re-parented into view
    EXPECT_EQ(visible(), 1);
    right->transform()->SetPosition({0, 0, 200});  // past the far plane
    EXPECT_EQ(visible(), 0);
    // a bigger mesh on the same transform reaches back into view
    r->sharedMesh = Primitives::Box({1, 1, 250});
    // The box is 250 long around z 200, so it spans 75 to 325 and its near end lies inside the far
    // plane at 100. With the camera at z 400 below, that whole span is behind it.
    EXPECT_EQ(visible(), 1);
    cam->transform()->SetPosition({0, 0, 400});  // the camera passes it: behind
    EXPECT_EQ(visible(), 0);
}

namespace {
// A small rig under a cull group: a chain of turned, scaled joints with parts hanging off them,
// one of them on an offset mesh and one turned by a blend that is not of length one.
struct Rig {
    GameObject* root;
    // A chain in which each joint is the parent of the next, so moving or turning joints[1]
    // carries joints[2] to joints[4] along with their parts.
    std::vector<Transform*> joints;
    // parts[i] hangs from joints[i], a link the tests use to pick a part below a given joint.
    std::vector<MeshRenderer*> parts;
};
Rig MakeRig(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat) {
    Rig rig;
    rig.root = GameObject::Create("rig");
    rig.root->AddComponent<CullGroup>();
    Transform* up = rig.root->transform();
    for (int i = 0; i < 5; ++i) {
        GameObject* j = GameObject::Create("joint", up);
        j->transform()->SetLocalPosition({0.3f * (float)i, 0.8f, 0.1f});
        rig.joints.push_back(j->transform());
        GameObject* part = GameObject::Create("part", j->transform());
        part->transform()->SetLocalPosition({0.4f, 0.f, 0.f});
        rig.parts.push_back(part->AddComponent<MeshRenderer>(mesh, mat));
        up = j->transform();
    }
    // Cloned because the other four parts and the caller go on using the mesh. The copy's geometry
    // lies 3 units from its object, so parts[2] catches a group that measures from object
    // positions instead of mesh bounds.
    auto offset = mesh->Clone();
    std::vector<Vector3> v = offset->vertices();
    for (auto& p : v) p += Vector3(0.f, 0.f, 3.f);
    offset->SetVertices(v);
    offset->RecalculateBounds();
    rig.parts[2]->sharedMesh = offset;
    return rig;
}
}  // namespace

TEST_F(Culling, ACullGroupLeavesOutOnlyWhatTheOneByOneTestLeavesOut) {
    Camera* cam = MakeCamera();
    Rig rig = MakeRig(_mesh, _mat);
    auto* group = rig.root->GetComponent<CullGroup>();
    int groupCulls = 0, partlyVisible = 0;
    for (int pose = 0; pose < 300; ++pose) {
        // The ranges reach well past the view on every side, from behind the camera to beyond the
        // far plane at 100, so the poses include rigs wholly outside, wholly inside and cut by the
        // frustum.
        rig.root->transform()->SetPosition({Random::Range(-40.f, 40.f), Random::Range(-30.f, 30.f), Random::Range(-20.f, 130.f)});
        rig.root->transform()->SetRotation(Quat::Euler(Random::Range(0.f, 360.f), Random::Range(0.f, 360.f), 0.f));
        rig.root->transform()->SetLocalScale(Vector3(Random::Range(0.5f, 2.f)));
        for (Transform* j : rig.joints) {
            Quaternion q = Quat::Euler(Random::Range(-90.f, 90.f), Random::Range(-90.f, 90.f), Random::Range(-90.f, 90.f));
            const float len = Random::Range(0.9f, 1.1f);  // an unnormalised blend
            j->SetLocalRotation(Quat::Make(q.x * len, q.y * len, q.z * len, q.w * len));
            j->SetLocalScale({Random::Range(0.8f, 1.25f), 1.f, Random::Range(0.8f, 1.25f)});
        }
        // Hides the last part in every third pose. The group must then leave it out of the culled
        // count as well, or the totals of the two frames would differ.
        rig.parts[4]->gameObject()->SetActive(pose % 3 != 0);
        cam->transform()->SetRotation(Quat::Euler(0.f, Random::Range(-30.f, 30.f), 0.f));
        group->SetEnabled(true);
        Graphics::RenderFrame();
        // Copied before the group is disabled, since the next RenderFrame overwrites the counters.
        // Both frames use the same pose and camera, so the group is the one difference between
        // them.
        const RenderStats grouped = Graphics::LastFrameStats();
        group->SetEnabled(false);
        Graphics::RenderFrame();
        const RenderStats alone = Graphics::LastFrameStats();
        ASSERT_EQ(grouped.visibleRenderers, alone.visibleRenderers) << "pose " << pose;
        // A group rejected as a whole still has to report its parts one for one, so the culled
        // count must match too, not just what is drawn.
        ASSERT_EQ(grouped.culledRenderers, alone.culledRenderers) << "pose " << pose;
        ASSERT_EQ(grouped.drawCalls, alone.drawCalls) << "pose " << pose;
        Plane3 planes[6];
        cam->FrustumPlanes(planes);
        groupCulls += group->MarkCulled(planes, 0) ? 1 : 0;
        partlyVisible += alone.visibleRenderers > 0 && alone.culledRenderers > 0 ? 1 : 0;
    }
    // Both kinds of pose came up: whole rigs out of view, and rigs the frustum cuts through.
    EXPECT_GT(groupCulls, 50) << groupCulls;
    // Without these minimums the loop could pass while proving nothing, for example if no pose
    // ever let the group reject the rig as a whole.
    EXPECT_GT(partlyVisible, 10) << partlyVisible;
}

TEST_F(Culling, ACullGroupSeesPartsAddedMovedInOrGrownSinceItsLastWalk) {
    MakeCamera();
    Rig rig = MakeRig(_mesh, _mat);
    rig.root->transform()->SetPosition({0, 0, -50});  // the rig itself behind the camera
    auto visible = [] {
        Graphics::RenderFrame();
        return Graphics::LastFrameStats().visibleRenderers;
    };
    EXPECT_EQ(visible(), 0);
    // a part hung on far out in front
    GameObject* far = GameObject::Create("far", rig.joints[1]);
    // The root is at z -50 and joints[1] at 0.2 from it, so the new part stands at -50 + 0.2 + 60
    // = 10.2, in view although the rest of the rig is behind the camera.
    far->transform()->SetLocalPosition({0, 0, 60});
    MeshRenderer* added = far->AddComponent<MeshRenderer>(_mesh, _mat);
    EXPECT_EQ(visible(), 1);
    Destroy(added);
    FrameLoop::Step(1, 1.f / 60.f);  // the destroy lands at the end of a frame
    EXPECT_EQ(visible(), 0);
    // an object from elsewhere, in view, re-parented under the rig
    MeshRenderer* moved = Put({0, 0, 10});
    // Passing true keeps the world position, so the object stays at z 10 while its new root is at
    // z -50. A group that kept its old parts or reach would drop it along with the rig.
    moved->transform()->SetParent(rig.joints[3], true);
    EXPECT_EQ(visible(), 1);
    moved->transform()->SetParent(nullptr, true);
    moved->gameObject()->SetActive(false);
    EXPECT_EQ(visible(), 0);
    // a part's mesh swapped for one whose geometry sits far from its object, out in front
    auto ahead = _mesh->Clone();
    std::vector<Vector3> v = ahead->vertices();
    // The part's object stays near z -50 and its geometry moves 70 ahead, to about z 20. The
    // part's transform does not change, so the group has to notice the mesh swap itself.
    for (auto& p : v) p.z += 70.f;
    ahead->SetVertices(v);
    ahead->RecalculateBounds();
    rig.parts[0]->sharedMesh = ahead;
    EXPECT_EQ(visible(), 1);
    // and one that is long enough to reach
    rig.parts[0]->sharedMesh = Primitives::Box({1, 1, 120});
    // The box is centred near z -49.9 and is 120 long, so its front end reaches about z 10.1.
    EXPECT_EQ(visible(), 1);
}

// The first walk leaves room for the group to grow: parts hung on later (a crown, the items a rider
// picks up) are walked again without the group's lists reallocating, even past half that room.
TEST_F(Culling, ACullGroupGrownWellPastItsFirstWalkWalksItAgainWithoutAllocating) {
    GameObject* root = GameObject::Create("rider");
    auto* group = root->AddComponent<CullGroup>();
    auto hang = [&](int n) {
        for (int i = 0; i < n; ++i) {
            GameObject* part = GameObject::Create("part", root->transform());
            part->transform()->SetLocalPosition({0.1f * (float)i, 0.f, 0.f});
            part->AddComponent<MeshRenderer>(_mesh, _mat);
        }
    };
    hang(60);
    // This first call to Parts makes the walk that sets the lists' room, so it has to come before
    // the counted ones.
    ASSERT_EQ(group->Parts().size(), 60u);
    for (int grown : {70, 60}) {
        hang(grown);
        size_t parts = 0;
        // Hanging the parts allocates by itself and stays outside the count. The first Parts call
        // after it has to be the one inside, as that is the call that walks the grown hierarchy
        // again.
        EXPECT_EQ(alloc_count::During([&] { parts = group->Parts().size(); }), 0) << "grown by " << grown;
        EXPECT_EQ(parts, grown == 70 ? 130u : 190u);
    }
}

namespace {
// Whether every part that can be drawn lies within the group's box: `reach` on each axis from
// the root.
::testing::AssertionResult WithinReach(const GameObject* root, float reach) {
    const Vector3 at = root->transform()->position();
    std::vector<MeshRenderer*> parts;
    root->GetComponentsInChildren(parts);
    for (const MeshRenderer* r : parts) {
        // Parts that are switched off or have no mesh cannot be drawn, so the reach need not cover
        // them.
        if (!r->isActiveAndEnabled() || !r->sharedMesh) continue;
        const Bounds b = r->bounds();
        for (int k = 0; k < 3; ++k) {
            // The farthest the part's box extends from the root on this axis. A box centred 3
            // units away with a half size of 0.5 needs a reach of 3.5.
            const float need = std::fabs(b.center[k] - at[k]) + b.extents[k];
            // The slack is one part in ten thousand plus a small fixed amount, which absorbs float
            // rounding for both large and tiny reaches.
            if (need > reach * 1.0001f + 1e-4f)
                return ::testing::AssertionFailure() << r->gameObject()->name << " needs " << need << " on axis " << k
                                                     << ", reach " << reach;
        }
    }
    return ::testing::AssertionSuccess();
}
}  // namespace

// The reach is kept from one test to the next while nothing below the root changed: each kind of
// change must still be seen, by the group and by a group above or below it.
// Groups destroyed mid-race (the track's blocks left behind) hand back their watches for the
// next groups without allocating.
TEST_F(Culling, CullGroupsDestroyedTogetherAllocateNothing) {
    std::vector<GameObject*> groups;
    for (int i = 0; i < 40; ++i) {
        GameObject* g = GameObject::Create("block");
        g->AddComponent<CullGroup>();
        GameObject::Create("piece", g->transform())->AddComponent<MeshRenderer>(_mesh, _mat);
        groups.push_back(g);
    }
    FrameLoop::Step(1, 1.f / 60.f);
    // The frame step belongs inside the count because Destroy takes effect at the end of a frame;
    // counting the Destroy calls alone would miss the actual teardown.
    EXPECT_EQ(alloc_count::During([&] {
                  for (GameObject* g : groups) Destroy(g);
                  FrameLoop::Step(1, 1.f / 60.f);
              }),
              0);
}

TEST_F(Culling, AKeptReachFollowsEveryKindOfChangeBelowTheRoot) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> change;
    };
    auto far = [](Transform* t) { t->SetLocalPosition({0.f, 0.f, 60.f}); };
    // The rig stands at z -50, so each change has to carry something more than 50 units forward to
    // come into view. Moving joints[2] to z 55, for instance, puts it at -50 + 0.2 + 55 = 5.2.
    // Where a case calls Reach halfway, it makes the group store a reach for the prepared state,
    // so that the step after it is the change to be noticed.
    const std::vector<Case> cases = {
        {"a joint moved", [](Rig& r) { r.joints[2]->SetLocalPosition({0.f, 0.f, 55.f}); }},
        {"a joint grown", [](Rig& r) { r.joints[1]->SetLocalScale(Vector3(120.f)); }},
        {"a part grown", [](Rig& r) { r.parts[0]->transform()->SetLocalScale({1.f, 1.f, 150.f}); }},
        {"a joint turned by a long rotation", [](Rig& r) {
             r.parts[3]->transform()->SetLocalPosition({0.f, 0.f, -4.f});
             r.root->GetComponent<CullGroup>()->Reach();
             // A quaternion of length 3 stretches as well as turns. By the usual matrix formula z
             // is scaled by 1 - 2 * 3 * 3 = -17, which takes the part from -4 to 68 ahead of its
             // joint. Turning alone may leave a kept reach valid, but this must not.
             r.joints[3]->SetLocalRotation(Quat::Make(3.f, 0.f, 0.f, 0.f));
         }},
        {"a part moved while hidden, then shown", [far](Rig& r) {
             r.parts[4]->gameObject()->SetActive(false);
             // Taken while the part is hidden, so the stored reach may leave it out. The part then
             // moves while still hidden, and showing it again has to bring the new position in.
             r.root->GetComponent<CullGroup>()->Reach();
             far(r.parts[4]->transform());
             r.parts[4]->gameObject()->SetActive(true);
         }},
        {"a part moved under a hidden joint, then the joint shown", [far](Rig& r) {
             r.joints[2]->gameObject()->SetActive(false);
             r.root->GetComponent<CullGroup>()->Reach();
             far(r.parts[3]->transform());
             r.joints[2]->gameObject()->SetActive(true);
         }},
        {"a mesh grown in place", [](Rig& r) {
             auto own = r.parts[1]->sharedMesh->Clone();
             r.parts[1]->sharedMesh = own;
             // Stored after the swap to the clone, so what follows is an edit inside a mesh the
             // group already knows, with no change of pointer to give it away.
             r.root->GetComponent<CullGroup>()->Reach();
             std::vector<Vector3> v = own->vertices();
             for (auto& p : v) p.z *= 150.f;
             own->SetVertices(v);
             own->RecalculateBounds();
         }},
        {"a mesh swapped", [](Rig& r) { r.parts[0]->sharedMesh = Primitives::Box({1, 1, 150}); }},
        {"an object re-parented in", [this](Rig& r) {
             MeshRenderer* m = Put({0.f, 0.f, 10.f});
             m->transform()->SetParent(r.joints[3], true);
         }},
        {"a renderer added", [this, far](Rig& r) {
             GameObject* go = GameObject::Create("added", r.joints[1]);
             far(go->transform());
             go->AddComponent<MeshRenderer>(_mesh, _mat);
         }},
        {"a part moved under a group inside the group", [far](Rig& r) {
             r.joints[2]->gameObject()->AddComponent<CullGroup>();
             Graphics::RenderFrame();
             r.root->GetComponent<CullGroup>()->Reach();
             // Both the outer and the inner group now hold a reach, and the part moved next lies
             // below both. If the news stopped at the nearer group, the outer one would keep a box
             // that is too small.
             r.joints[2]->gameObject()->GetComponent<CullGroup>()->Reach();
             far(r.parts[3]->transform());
         }},
        {"a part moved under a group around the group", [far](Rig& r) {
             GameObject* outer = GameObject::Create("outer");
             // Put where the rig's root is, so the outer group's box starts out around the same
             // place, behind the camera.
             outer->transform()->SetPosition(r.root->transform()->position());
             r.root->transform()->SetParent(outer->transform(), true);
             outer->AddComponent<CullGroup>();
             Graphics::RenderFrame();
             outer->GetComponent<CullGroup>()->Reach();
             r.root->GetComponent<CullGroup>()->Reach();
             far(r.parts[2]->transform());
         }},
    };
    for (const Case& c : cases) {
        FrameLoop::ResetWorld();
        MakeCamera();
        Rig rig = MakeRig(_mesh, _mat);
        rig.root->transform()->SetPosition({0.f, 0.f, -50.f});  // behind the camera
        auto* group = rig.root->GetComponent<CullGroup>();
        Graphics::RenderFrame();
        // Confirms that nothing is in view before the change, so any renderer counted afterwards
        // got there through the change.
        ASSERT_EQ(Graphics::LastFrameStats().visibleRenderers, 0) << c.what;
        // Turning joints changes nothing the reach depends on: the same reach serves, turned
        // and turned back.
        for (Transform* j : rig.joints) j->SetLocalRotation(Quat::Euler(0.f, 90.f, 30.f));
        ASSERT_TRUE(WithinReach(rig.root, group->Reach())) << c.what;
        for (Transform* j : rig.joints) j->SetLocalRotation(Quat::Identity());
        ASSERT_TRUE(WithinReach(rig.root, group->Reach())) << c.what;
        c.change(rig);
        Graphics::RenderFrame();
        const RenderStats grouped = Graphics::LastFrameStats();
        // A stale reach would have rejected the group as a whole and left this at 0.
        EXPECT_GT(grouped.visibleRenderers, 0) << c.what;
        std::vector<CullGroup*> groups;
        // Walking up from the root also finds the group that one case puts around the rig.
        for (Transform* t = rig.root->transform(); t; t = t->parent())
            if (auto* g = t->gameObject()->GetComponent<CullGroup>()) groups.push_back(g);
        rig.joints[2]->gameObject()->GetComponents(groups);
        for (CullGroup* g : groups) {
            EXPECT_TRUE(WithinReach(g->gameObject(), g->Reach())) << c.what;
            // Disabled once its reach is checked, so the next frame no longer uses it and can
            // serve as the comparison.
            g->SetEnabled(false);
        }
        Graphics::RenderFrame();
        EXPECT_EQ(grouped.visibleRenderers, Graphics::LastFrameStats().visibleRenderers) << c.what;
    }
}

// Renderers under no group are passed over in short runs whose kept box is out of view, or drawn
// without their own test when it is wholly in view: what is drawn must be what testing each one
// draws, whatever moves, grows, shows, hides or changes layer between frames.
TEST_F(Culling, StandingRunsDrawWhatTheOneByOneTestDraws) {
    Camera* cam = MakeCamera();
    cam->cullingMask = ~Layers::MaskOf(5);
    std::vector<Transform*> holders;
    std::vector<MeshRenderer*> all;
    // An object with two renderers far apart in the list: the runs cannot share one watch.
    GameObject* twin = GameObject::Create("twin");
    all.push_back(twin->AddComponent<MeshRenderer>(_mesh, _mat));
    for (int h = 0; h < 12; ++h) {
        GameObject* holder = GameObject::Create("holder");
        holder->transform()->SetPosition({Random::Range(-60.f, 60.f), Random::Range(-20.f, 20.f), Random::Range(-40.f, 140.f)});
        holders.push_back(holder->transform());
        for (int k = 0; k < 9; ++k) {
            GameObject* piece = GameObject::Create("piece", holder->transform());
            piece->transform()->SetLocalPosition({Random::Range(-8.f, 8.f), Random::Range(-3.f, 3.f), Random::Range(-8.f, 8.f)});
            // Each piece gets a clone because the loop below edits vertices in place; with a
            // shared mesh one edit would resize all the pieces at once.
            auto* r = piece->AddComponent<MeshRenderer>(_mesh->Clone(), _mat);
            all.push_back(r);
            if (k == 4) {  // out of the camera's mask, and away from its neighbours
                piece->SetLayer(5);
                piece->transform()->SetLocalPosition({30.f, 0.f, 0.f});
            }
        }
    }
    all.push_back(twin->AddComponent<MeshRenderer>(Primitives::Box({1, 1, 3}), _mat));
    // The reference count: each renderer is tested by itself for being active, for its layer and
    // against the six planes, with nothing kept between calls.
    auto expected = [&] {
        Plane3 planes[6];
        cam->FrustumPlanes(planes);
        int n = 0;
        for (MeshRenderer* r : all) {
            if (!r->isActiveAndEnabled() || !r->sharedMesh || !(cam->cullingMask & Layers::MaskOf(r->gameObject()->layer())))
                continue;
            const Bounds b = r->bounds();
            bool out = false;
            for (const Plane3& p : planes) {
                const Vector3 a = glm::abs(p.normal);
                // Out when the centre lies farther behind the plane than the box reaches along the
                // plane's normal. For a half size of 0.5 and a normal along z, a centre 0.6 behind
                // gives -0.6 < -0.5 and is out, while one 0.4 behind still touches.
                out = out || Vec3::Dot(p.normal, b.center) + p.distance < -(b.extents.x * a.x + b.extents.y * a.y + b.extents.z * a.z);
            }
            n += out ? 0 : 1;
        }
        return n;
    };
    int seenSome = 0, missedSome = 0;
    for (int frame = 0; frame < 400; ++frame) {
        // One kind of change per frame, in turn, while the camera turns every frame. A failing
        // frame number modulo 7 therefore tells which change came last.
        switch (frame % 7) {
            case 0: holders[(size_t)Random::Range(0, 12)]->SetPosition({Random::Range(-60.f, 60.f), 0.f, Random::Range(-40.f, 140.f)}); break;
            case 1: {
                MeshRenderer* r = all[(size_t)Random::Range(0, (int)all.size())];
                std::vector<Vector3> v = r->sharedMesh->vertices();
                // The factor is drawn anew for each vertex, so the box becomes an irregular shape
                // and its bounds may grow, shrink or go off centre.
                for (auto& p : v) p *= Random::Range(0.5f, 6.f);
                r->sharedMesh->SetVertices(v);
                r->sharedMesh->RecalculateBounds();
                break;
            }
            case 2: all[(size_t)Random::Range(0, (int)all.size())]->sharedMesh = Primitives::Box({Random::Range(1.f, 40.f), 1.f, 1.f}); break;
            case 3: {
                GameObject* go = all[(size_t)Random::Range(0, (int)all.size())]->gameObject();
                go->SetActive(!go->activeSelf());
                break;
            }
            case 4: {
                // Index 0 is the twin's first renderer and each holder has nine pieces, so this
                // picks the fifth piece of a random holder: holder 2 gives 1 + 18 + 4 = 23. Those
                // pieces began on layer 5, and the toggle moves them in and out of the camera's
                // mask.
                GameObject* go = all[1 + (size_t)Random::Range(0, 12) * 9 + 4]->gameObject();
                go->SetLayer(go->layer() == 5 ? 0 : 5);
                break;
            }
            case 5: all[(size_t)Random::Range(0, (int)all.size())]->transform()->SetLocalScale(Vector3(Random::Range(0.5f, 8.f))); break;
            default: twin->transform()->SetPosition({Random::Range(-60.f, 60.f), 0.f, Random::Range(-40.f, 140.f)}); break;
        }
        cam->transform()->SetRotation(Quat::Euler(Random::Range(-20.f, 20.f), Random::Range(-60.f, 60.f), 0.f));
        Graphics::RenderFrame();
        // Computed after the render on purpose: reading the bounds first could bring them up to
        // date and hide a change the renderer had missed.
        const int want = expected();
        ASSERT_EQ(Graphics::LastFrameStats().visibleRenderers, want) << "frame " << frame;
        seenSome += want > 0 ? 1 : 0;
        missedSome += want < (int)all.size() ? 1 : 0;
    }
    EXPECT_GT(seenSome, 100);
    // Guards against an empty comparison: many frames must draw something, and many must leave
    // something out, whether by the frustum, the mask or being inactive.
    EXPECT_GT(missedSome, 100);
}

TEST_F(Culling, TwoRunsSharingAnObjectBothSeeItMove) {
    MakeCamera();
    GameObject* twin = GameObject::Create("twin");
    twin->transform()->SetPosition({0.f, 0.f, -30.f});  // behind the camera
    twin->AddComponent<MeshRenderer>(_mesh, _mat);
    for (int i = 0; i < 40; ++i) Put({(float)i, 0.f, -30.f});
    twin->AddComponent<MeshRenderer>(_mesh, _mat);  // far down the list, in another run
    auto visible = [] {
        Graphics::RenderFrame();
        return Graphics::LastFrameStats().visibleRenderers;
    };
    EXPECT_EQ(visible(), 0);
    // Nothing has changed since the first frame, so this one can work from whatever that frame
    // kept, and the move below then has to undo it.
    EXPECT_EQ(visible(), 0);
    twin->transform()->SetPosition({0.f, 0.f, 20.f});
    // Both renderers sit on the one object that moved. If only one of the two runs learned of the
    // move, the count would be 1.
    EXPECT_EQ(visible(), 2);
    twin->transform()->SetPosition({0.f, 0.f, -20.f});
    EXPECT_EQ(visible(), 0);
}
