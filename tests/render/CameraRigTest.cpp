/*
 * Checks how a virtual camera's follow, aim, damping, noise and extensions end up in the real
 * camera's transform. The brain sits on the same object as the Camera; each update it evaluates
 * the winning virtual camera and writes the result to the real one. Most tests call ManualUpdate
 * with a fixed 1/60 s step so the damping can be computed exactly. The priority test runs
 * FrameLoop instead, which drives the brain by itself.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"

using namespace engine;

namespace {
class CameraRig : public rendertest::NullRender {
protected:
    void SetUp() override {
        // Overriding SetUp replaces the base version, so it must be called explicitly, and before
        // any object is created.
        NullRender::SetUp();
        target = GameObject::Create("target")->transform();
        look = GameObject::Create("look")->transform();
        vcam = GameObject::Create("vcam")->AddComponent<VirtualCamera>();
        GameObject* camGo = GameObject::Create("camera");
        cam = camGo->AddComponent<Camera>();
        brain = camGo->AddComponent<CameraBrain>();
    }
    Transform* target = nullptr;
    Transform* look = nullptr;
    VirtualCamera* vcam = nullptr;
    Camera* cam = nullptr;
    CameraBrain* brain = nullptr;
};

// Replaces the orientation after every stage, as the game's axis lock does.
struct FixedHeading : CameraRigExtension {
    Quaternion heading = Quat::Euler(0, 90, 0);
    std::vector<CameraStage> stages;
    // Called once per stage. Finalize comes last, so the heading written there is what reaches the
    // camera, whatever Aim worked out. The list is never cleared and grows with each update.
    void PostPipelineStageCallback(VirtualCamera*, CameraStage stage, CameraState& state, float) override {
        stages.push_back(stage);
        state.RawOrientation = heading;
    }
};

// The offset turns with the target: at yaw 90 the (0, 2, -6) behind it becomes (-6, 2, 0). Without
// a turn it is simply added, as in (10, 1, 5) giving (10, 3, -1).
TEST_F(CameraRig, FollowPutsTheCameraAtTheOffsetInTheTargetsFrame) {
    struct Case {
        Vector3 pos;
        float yaw;
        Vector3 expected;
    } cases[] = {
        {{0, 0, 0}, 0.f, {0, 2, -6}},
        {{10, 1, 5}, 0.f, {10, 3, -1}},
        {{0, 0, 0}, 90.f, {-6, 2, 0}},  // target faces +X: behind it is -X
    };
    for (auto& c : cases) {
        target->SetPosition(c.pos);
        target->SetRotation(Quat::Euler(0, c.yaw, 0));
        vcam->SetFollow(target);
        vcam->FollowOffset = {0, 2, -6};
        // Drops the history from the previous case, so the camera jumps to the new place instead
        // of easing toward it.
        vcam->PreviousStateIsValid(false);
        brain->ManualUpdate(1.f / 60.f);
        EXPECT_TRUE(Vec3::Approx(cam->transform()->position(), c.expected))
            << cam->transform()->position().x << "," << cam->transform()->position().y << ","
            << cam->transform()->position().z;
    }
}

TEST_F(CameraRig, LookAtAimsTheCameraAtTheTarget) {
    target->SetPosition({0, 0, 0});
    look->SetPosition({5, 2, 20});
    vcam->SetFollow(target);
    vcam->SetLookAt(look);
    brain->ManualUpdate(1.f / 60.f);
    Vector3 fwd = cam->transform()->forward();
    // The wanted direction is computed from where the camera ended up, so the test does not depend
    // on the default follow offset.
    Vector3 want = Vec3::Normalize(look->position() - cam->transform()->position());
    EXPECT_GT(Vec3::Dot(fwd, want), 0.99999f);
}

TEST_F(CameraRig, DampingClosesNinetyNinePercentInTheDampingTime) {
    // Damp returns the part of the amount to cover in this step: amount * (1 - 0.01^(dt / time)).
    // A step of half the damping time covers 1 - 0.1 = 0.9, a damping time of zero covers
    // everything, and a zero step covers nothing.
    EXPECT_FLOAT_EQ(Damp(10.f, 0.f, 0.1f), 10.f);
    EXPECT_NEAR(Damp(1.f, 1.f, 1.f), 0.99f, 1e-5f);
    EXPECT_NEAR(Damp(1.f, 2.f, 1.f), 0.9f, 1e-5f);
    EXPECT_FLOAT_EQ(Damp(1.f, 1.f, 0.f), 0.f);

    vcam->SetFollow(target);
    vcam->FollowOffset = {0, 0, -5};
    vcam->PositionDamping = {0, 0, 1.f};
    brain->ManualUpdate(1.f / 60.f);  // first frame snaps
    EXPECT_TRUE(Vec3::Approx(cam->transform()->position(), {0, 0, -5}));
    target->SetPosition({0, 0, 10});
    // The remainder shrinks by the same factor each frame, so 60 steps of 1/60 s leave 1%, just as
    // one step of 1 s would. The goal is z = 10 - 5 = 5, and 0.1 of the 10 units is still missing.
    for (int i = 0; i < 60; ++i) brain->ManualUpdate(1.f / 60.f);
    // after one damping time, 99% of the 10 m jump along z is covered
    EXPECT_NEAR(cam->transform()->position().z, 5.f - 0.1f, 0.02f);
}

TEST_F(CameraRig, ExtensionHookReplacesTheOrientationAfterEachStage) {
    look->SetPosition({0, 0, 50});
    vcam->SetFollow(target);
    vcam->SetLookAt(look);
    auto* lock = vcam->gameObject()->AddComponent<FixedHeading>();
    brain->ManualUpdate(1.f / 60.f);
    std::vector<CameraStage> want = {CameraStage::Body, CameraStage::Aim, CameraStage::Noise, CameraStage::Finalize};
    EXPECT_EQ(lock->stages, want);
    EXPECT_TRUE(Quat::Equal(cam->transform()->rotation(), lock->heading));
    // The heading faces +X, so a forward close to +Z proves that the disabled extension is skipped
    // and the aim at the look target is back.
    lock->SetEnabled(false);
    brain->ManualUpdate(1.f / 60.f);
    EXPECT_GT(Vec3::Dot(cam->transform()->forward(), Vec3::forward), 0.999f);
}

TEST_F(CameraRig, NoiseShakesInProportionToTheAmplitudeGain) {
    auto profile = std::make_shared<NoiseSettings>();
    profile->PositionNoise = {{{1.f, 1.f}, {1.3f, 1.f}, {0.7f, 1.f}}};
    profile->OrientationNoise = {{{1.f, 2.f}, {1.f, 2.f}, {1.f, 2.f}}};
    vcam->SetFollow(target);
    vcam->Noise.m_NoiseProfile = profile;
    struct Case {
        float gain;
        bool shakes;
    } cases[] = {{0.f, false}, {1.f, true}, {2.f, true}};
    float travel[3] = {};
    for (int k = 0; k < 3; ++k) {
        // The same seed and a reset noise state give every gain the same random sequence, so the
        // travels can be compared directly and gain 2 must give twice the travel of gain 1.
        Random::InitState(99);
        vcam->Noise.Reset();
        vcam->Noise.m_AmplitudeGain = cases[k].gain;
        float maxOff = 0.f;
        for (int i = 0; i < 120; ++i) {
            brain->ManualUpdate(1.f / 60.f);
            // RawPosition is the position before noise, so the difference is the shake alone.
            maxOff = std::max(maxOff, Vec3::Magnitude(cam->transform()->position() - vcam->State().RawPosition));
        }
        travel[k] = maxOff;
        EXPECT_EQ(maxOff > 1e-4f, cases[k].shakes) << cases[k].gain;
    }
    EXPECT_NEAR(travel[2], travel[1] * 2.f, travel[1] * 0.01f);
}

TEST_F(CameraRig, TheBrainFollowsTheHighestPriorityCameraEachFrame) {
    auto* other = GameObject::Create("vcam2")->AddComponent<VirtualCamera>();
    other->transform()->SetPosition({7, 7, 7});
    vcam->transform()->SetPosition({1, 1, 1});
    // The first camera keeps its default priority, which lies between 5 and 20, so the second one
    // loses at 5 and wins at 20.
    other->Priority = 5;
    FrameLoop::Step(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), vcam);
    EXPECT_TRUE(Vec3::Approx(cam->transform()->position(), {1, 1, 1}));
    other->Priority = 20;
    other->FieldOfView = 40.f;
    cam->farClipPlane = 250.f;
    FrameLoop::Step(1);
    EXPECT_TRUE(Vec3::Approx(cam->transform()->position(), {7, 7, 7}));
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40.f);   // the live virtual camera's field of view is applied
    EXPECT_FLOAT_EQ(cam->farClipPlane, 250.f);  // the real camera keeps its own clip planes
}
}  // namespace
