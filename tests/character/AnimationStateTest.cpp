// The animation state rules and the lean smoothing, on a rig with every bone of the character rigs
// playing the authored character controller.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/loop/FrameLoop.h"
#include "game/character/AnimationStateController.h"
#include "game/character/CharacterAnimation.h"

using namespace engine;
using namespace skylane;

namespace {

constexpr float Dt = 1.f / 60.f;

// A stick rig after the rig contract: every bone at rest with identity rotation.
GameObject* BuildRig() {
    // Positions are local to the parent bone, so heights add up down the chain: a foot stands at 1
    // - 0.05 - 0.45 - 0.45 = 0.05. Bones are created parent first, because each needs its parent's
    // transform.
    GameObject* root = GameObject::Create("Humanoid");
    auto bone = [](const char* name, Transform* parent, Vector3 at) {
        GameObject* g = GameObject::Create(name, parent);
        g->transform()->SetLocalPosition(at);
        return g->transform();
    };
    Transform* hips = bone("Hips", root->transform(), {0.f, 1.f, 0.f});
    Transform* spine = bone("Spine", hips, {0.f, 0.15f, 0.f});
    Transform* chest = bone("Chest", spine, {0.f, 0.2f, 0.f});
    bone("Head", chest, {0.f, 0.3f, 0.f});
    for (const char* side : {"L", "R"}) {
        // Mirrors the limbs: the left side gets negative x, the right side positive x.
        const float x = side[0] == 'L' ? -1.f : 1.f;
        Transform* upperArm = bone((std::string("UpperArm.") + side).c_str(), chest, {0.22f * x, 0.25f, 0.f});
        Transform* lowerArm = bone((std::string("LowerArm.") + side).c_str(), upperArm, {0.f, -0.3f, 0.f});
        bone((std::string("Hand.") + side).c_str(), lowerArm, {0.f, -0.28f, 0.f});
        Transform* upperLeg = bone((std::string("UpperLeg.") + side).c_str(), hips, {0.1f * x, -0.05f, 0.f});
        Transform* lowerLeg = bone((std::string("LowerLeg.") + side).c_str(), upperLeg, {0.f, -0.45f, 0.f});
        bone((std::string("Foot.") + side).c_str(), lowerLeg, {0.f, -0.45f, 0.f});
    }
    return root;
}

// Gives each test a fresh rig with the controller attached. The pointers refer to objects of the
// world, so they are stale after ResetWorld, and a test that resets it must fetch all three again.
class AnimationStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        // Stops here if the shared animations are absent, before Attach and the tests depend on
        // them.
        ASSERT_NE(CharacterAnimation::Shared(), nullptr) << "the authored character animations must load";
        rig = BuildRig();
        controller = CharacterAnimation::Attach(rig);
        animator = rig->GetComponent<Animator>();
    }
    void TearDown() override { FrameLoop::ResetWorld(); }
    void Frames(int n) { FrameLoop::Step(n, Dt); }

    GameObject* rig = nullptr;
    AnimationStateController* controller = nullptr;
    Animator* animator = nullptr;
};

// Takes plain numbers so that the tables below can stay short; they are cast to the enums without
// a range check.
AnimationState State(bool grounded, int win, int loose) {
    return {grounded, static_cast<Win>(win), static_cast<Loose>(loose)};
}

// Before any change the controller must agree with the animator's defaults: not grounded, no win
// and no loose animation.
TEST_F(AnimationStateTest, StartsFromTheAnimatorDefaultsAndWritesEveryChange) {
    EXPECT_EQ(controller->GetAnimationState(), State(false, 0, 0));
    controller->ChangeState(State(true, 7, 0));
    EXPECT_TRUE(animator->GetBool(Animator::StringToHash("Grounded")));
    EXPECT_EQ(animator->GetInteger(Animator::StringToHash("Win")), 7);
    EXPECT_EQ(animator->GetInteger(Animator::StringToHash("Loose")), 0);
}

TEST_F(AnimationStateTest, RulesOfGroundedWinAndLoose) {
    struct Step {
        const char* what;
        char op;  // 'g' SetGrounded, 'w' SetWin, 'l' SetLoose
        int value;
        AnimationState expected;
    };
    // The steps build on each other: each starts from the state the previous one left, so their
    // order matters. For example, win 10 followed by loose 2 gives win 0 and loose 2, since the
    // two exclude each other, and leaving the ground sets both to 0.
    const Step steps[] = {
        {"a winner dance in flight is refused", 'w', 3, State(false, 0, 0)},
        {"a loser animation in flight is refused", 'l', 1, State(false, 0, 0)},
        {"landing", 'g', 1, State(true, 0, 0)},
        {"now the dance takes", 'w', 3, State(true, 3, 0)},
        {"landing again keeps the dance", 'g', 1, State(true, 3, 0)},
        {"another dance replaces it", 'w', 10, State(true, 10, 0)},
        {"a loser animation replaces the dance", 'l', 2, State(true, 0, 2)},
        {"a dance replaces the loser animation", 'w', 5, State(true, 5, 0)},
        {"taking off clears both", 'g', 0, State(false, 0, 0)},
        {"landing with a loser animation", 'g', 1, State(true, 0, 0)},
        {"", 'l', 1, State(true, 0, 1)},
        {"landing is a change of grounded only once", 'g', 1, State(true, 0, 1)},
        {"taking off clears the loser animation", 'g', 0, State(false, 0, 0)},
    };
    for (const Step& s : steps) {
        if (s.op == 'g') controller->SetGrounded(s.value != 0);
        if (s.op == 'w') controller->SetWin(static_cast<Win>(s.value));
        if (s.op == 'l') controller->SetLoose(static_cast<Loose>(s.value));
        const AnimationState& got = controller->GetAnimationState();
        EXPECT_EQ(got, s.expected) << s.what << ": grounded " << got.IsGrounded << " win " << (int)got.WinState
                                   << " loose " << (int)got.LooseState;
        // The animator's parameters are compared as well, so a state that changes in the
        // controller but isn't passed on is caught.
        EXPECT_EQ(animator->GetInteger(Animator::StringToHash("Win")), (int)s.expected.WinState) << s.what;
        EXPECT_EQ(animator->GetInteger(Animator::StringToHash("Loose")), (int)s.expected.LooseState) << s.what;
        EXPECT_EQ(animator->GetBool(Animator::StringToHash("Grounded")), s.expected.IsGrounded) << s.what;
    }
}

// Holds a constant command for 8 s and follows the smoothed value frame by frame. It must climb
// steadily towards 4/3 of the command: 1 leads to 1.333 and -0.6 to -0.8.
TEST_F(AnimationStateTest, LeanSettlesAtFourThirdsOfTheCommandAndNeverOvershoots) {
    const int x = Animator::StringToHash("DirectionX"), y = Animator::StringToHash("DirectionY");
    float previous = 0.f;
    for (int f = 0; f < 60 * 8; ++f) {
        // The command is given again before each frame, as a held stick would do.
        controller->SetDirection(1.f, -0.6f);
        Frames(1);
        const float v = animator->GetFloat(x);
        // Assertions rather than expectations, so that one bad frame ends the test instead of
        // filling the log with hundreds of failures.
        ASSERT_GE(v, previous) << "frame " << f;
        ASSERT_LE(v, 4.f / 3.f) << "frame " << f;
        previous = v;
    }
    EXPECT_NEAR(animator->GetFloat(x), 4.f / 3.f, 1e-3f);
    EXPECT_NEAR(animator->GetFloat(y), -0.8f, 1e-3f);
    // After 1/1.5 s of a constant command from rest it has covered about 1 - 1/e of the way.
    controller->ChangeState(controller->GetAnimationState());
    // Puts the lean back to rest by writing the animator's parameter directly; the smoothing has
    // to carry on from that value.
    animator->SetFloat(x, 0.f);
    // 40 frames are 1/1.5 s, one time constant: the value should be near 0.632 * 4/3 = 0.84.
    for (int f = 0; f < 40; ++f) {
        controller->SetDirection(1.f, 0.f);
        Frames(1);
    }
    EXPECT_NEAR(animator->GetFloat(x) / (4.f / 3.f), 1.f - std::exp(-1.f), 0.02f);
    // With the stick released it returns to zero.
    for (int f = 0; f < 60 * 8; ++f) {
        controller->SetDirection(0.f, 0.f);
        Frames(1);
    }
    EXPECT_NEAR(animator->GetFloat(x), 0.f, 1e-3f);
}

TEST_F(AnimationStateTest, SteeringBanksTheBodyTheWayTheRiderTurns) {
    // The rider's visual root already rolls into a turn (right side down for a right turn); the
    // lean must add to that roll, not undo it.
    Transform* hips = rig->transform()->Find("Hips");
    ASSERT_NE(hips, nullptr);
    struct Case {
        float x, rightSideHeight;  // sign of the hips' right axis' height
    } cases[] = {{1.f, -1.f}, {-1.f, 1.f}};
    for (const Case& c : cases) {
        // Four seconds let the lean settle. The second case starts from the first one's full lean,
        // so the body has to swing through level to the other side.
        for (int f = 0; f < 60 * 4; ++f) {
            controller->SetDirection(c.x, 0.f);
            Frames(1);
        }
        // The rig was never grounded, so the lean is being judged in the flying state.
        EXPECT_EQ(animator->CurrentStateName(), "Flying");
        // The height of the rotated right axis is the sine of the roll for a pure bank, so 0.3
        // asks for about 17 degrees. Steering right must bring it below -0.3, steering left above
        // 0.3.
        const float h = Quat::Rotate(hips->localRotation(), Vec3::right).y;
        EXPECT_GT(h * c.rightSideHeight, 0.3f) << "steering " << c.x;
    }
}

TEST_F(AnimationStateTest, EnablingAgainReappliesTheStoredStateAndResetRestoresThePose) {
    FrameLoop::ResetWorld();  // a rig whose root does not stand at the origin
    rig = BuildRig();
    // Set before Attach, so that this is the resting pose the controller finds. At the origin, a
    // reset to zero would pass unnoticed.
    rig->transform()->SetLocalPosition({0.f, 0.2f, 0.f});
    controller = CharacterAnimation::Attach(rig);
    animator = rig->GetComponent<Animator>();
    // Grounded first, because a dance asked for in flight is refused.
    controller->SetGrounded(true);
    controller->SetWin(Win::Salsa);
    // The animator is changed while the rig is inactive, so the values found after activation must
    // come from the controller's own stored state.
    rig->SetActive(false);
    animator->SetInteger(Animator::StringToHash("Win"), 0);  // something else wrote the animator meanwhile
    animator->SetBool(Animator::StringToHash("Grounded"), false);
    rig->SetActive(true);
    EXPECT_EQ(animator->GetInteger(Animator::StringToHash("Win")), (int)Win::Salsa);
    EXPECT_TRUE(animator->GetBool(Animator::StringToHash("Grounded")));

    controller->SetRootMotionState(true);
    Frames(60);  // Salsa steps sideways: with root motion the model root travels
    EXPECT_EQ(animator->CurrentStateName(), "Salsa");
    // Shows that the root really moved; otherwise the check after ResetTransform would prove
    // nothing.
    EXPECT_GT(Vec3::Distance(rig->transform()->localPosition(), Vector3(0.f, 0.2f, 0.f)), 0.01f);
    controller->ResetTransform();
    EXPECT_TRUE(Vec3::Approx(rig->transform()->localPosition(), Vector3(0.f, 0.2f, 0.f)));
}

// Walks one rig through the states in order, so each case also tests the way out of the one
// before, such as from a dance straight to a loser animation or from Win01 back to flight.
TEST_F(AnimationStateTest, StatesOfTheAnimatorFollowTheAnimationState) {
    struct Case {
        AnimationState state;
        const char* animatorState;
    };
    const Case cases[] = {
        {State(false, 0, 0), "Flying"},   {State(true, 0, 0), "Idle"},        {State(true, 4, 0), "Chicken"},
        {State(true, 13, 0), "Gangnam"},  {State(true, 17, 0), "HipHop"},     {State(true, 0, 1), "Loose01"},
        {State(true, 0, 2), "Loose02"},   {State(true, 1, 0), "Win01"},       {State(false, 0, 0), "Flying"},
    };
    for (const Case& c : cases) {
        controller->ChangeState(c.state);
        // Half a second is enough for the blend to finish, which the transition check confirms.
        Frames(30);
        EXPECT_EQ(animator->CurrentStateName(), c.animatorState);
        EXPECT_FALSE(animator->IsInTransition()) << c.animatorState;
    }
}

TEST_F(AnimationStateTest, RandomTricksPlayInFlightAndReturnToFlying) {
    // A fixed seed makes the sequence of tricks the same on every run, so that the set compared at
    // the end doesn't depend on luck.
    Random::InitState(7);
    std::set<std::string> seen;
    for (int i = 0; i < 24; ++i) {
        controller->PlayRandomTrick();
        // One frame lets the animator act on the request; its state name must be a trick's by
        // then.
        Frames(1);
        const std::string state(animator->CurrentStateName());
        // rfind from position 0 returns 0 just when the name begins with Trick.
        EXPECT_EQ(state.rfind("Trick", 0), 0u) << state;
        seen.insert(state);
        Frames(70);  // a trick lasts under a second, then flight fades back in
        EXPECT_EQ(animator->CurrentStateName(), "Flying");
    }
    // Equality asks for both things: all four tricks turned up in the 24 rounds, and no other
    // state did.
    EXPECT_EQ(seen, (std::set<std::string>{"TrickRotationSimpleY", "TrickRotationArmsAround", "TrickFrontFlip",
                                           "TrickBackFlip"}));
    // A trick asked for while standing waits in vain: tricks are flown.
    controller->SetGrounded(true);
    // Lets the landing blend into Idle before a trick is asked for.
    Frames(30);
    controller->PlayRandomTrick();
    Frames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

}  // namespace
