// The animator on a small rig made here: parameters, transitions on conditions and exit times,
// crossfades, the 2D blend, clip sampling, root motion, and the strict controller and clip readers.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/CullGroup.h"
#include "engine/render/LodGroup.h"
#include "support/CountingAllocator.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Passed to AnimatorController::Load as the set of bones a clip may key; the Tail clip in the
// bad-content table is refused because its bone is not here. Rig names its objects the same way,
// so that the animator can match keyed bones to transforms by name.
constexpr std::array<std::string_view, 3> RigBones = {"Hips", "Spine", "Arm"};

// A scratch folder of clip and controller files.
struct Files {
    // Belongs to this object and is deleted with it, so pass Files by reference: a copy would
    // remove the folder when it goes out of scope.
    fs::path dir;
    // Has to run inside a test, because current_test_info() is null outside one; as a fixture
    // member it does. The process id and the test name in the path keep test processes that run
    // side by side out of each other's files.
    Files() {
        dir = fs::temp_directory_path() / ("skylane-anim-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a stopped run with the same process id may have left; a missing folder is no
        // error here.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Files() { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) const {
        const fs::path p = dir / name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is handed to a reader. An existing file is overwritten, which the bad-content
        // test uses to write Bad.json again for each case.
        std::ofstream(p) << text;
        return p.string();
    }
};

// Arm turns about z to `z` degrees and stays there.
std::string Hold(const std::string& name, float z, const std::string& bone = "Arm") {
    // A single key at 0 gives the same angle at whatever time the clip is sampled, so tests built
    // on these clips can check blend weights without caring about clip time. std::to_string writes
    // -60 as -60.000000, which is still a valid JSON number.
    return R"({"name": ")" + name + R"(", "length": 1, "loop": true, "bones": {")" + bone +
           R"(": {"rotation": [{"t": 0, "r": [0, 0, )" + std::to_string(z) + "]}]}}}";
}

// A model root with the chain Hips, Spine, Arm below it and the animator on the root. The pointers
// do not own the objects and there is no destructor; clearing them away is left to
// FrameLoop::ResetWorld in the fixture.
struct Rig {
    GameObject* root = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
    Transform* arm = nullptr;
    Animator* animator = nullptr;

    // The bones are created and placed before SetController, so the animator finds the whole chain
    // at its rest position whenever it binds. hipHeight is the rest height of the hips, which
    // scales the position offsets of a clip.
    explicit Rig(std::shared_ptr<const AnimatorController> c, float hipHeight = 1.f) {
        root = GameObject::Create("Model");
        hips = GameObject::Create("Hips", root->transform())->transform();
        hips->SetLocalPosition({0.f, hipHeight, 0.f});
        spine = GameObject::Create("Spine", hips)->transform();
        spine->SetLocalPosition({0.f, 0.3f, 0.f});
        arm = GameObject::Create("Arm", spine)->transform();
        arm->SetLocalPosition({0.2f, 0.3f, 0.f});
        animator = root->AddComponent<Animator>();
        animator->SetController(std::move(c));
    }
    float ArmZ() const { return Signed(arm->localEulerAngles().z); }
    float ArmX() const { return Signed(arm->localEulerAngles().x); }
    float ArmY() const { return Signed(arm->localEulerAngles().y); }
    // Brings an angle above 180 back to the negative value written in the clip: an arm at -60 that
    // reads as 300 becomes 300 - 360 = -60. Exactly 180 stays 180.
    static float Signed(float a) { return a > 180.f ? a - 360.f : a; }
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::ResetWorld(); }
    void TearDown() override { FrameLoop::ResetWorld(); }

    // Clips: Rest (arm 0), Up (arm z 90), Left (arm z -60), Right (arm z 60), Down (arm z -30),
    // Once (arm y 0 -> 60 over 0.5 s, no loop), Swing (arm x 0 -> 90 -> 0 over 1 s, linear, loop),
    // Walk (hips x 0 -> 0.5 -> 0 over 1 s, linear, loop).
    void WriteClips() {
        files.Write("Rest.json", Hold("Rest", 0));
        files.Write("Up.json", Hold("Up", 90));
        files.Write("Left.json", Hold("Left", -60));
        files.Write("Right.json", Hold("Right", 60));
        files.Write("Down.json", Hold("Down", -30));
        files.Write("Once.json", R"({"name": "Once", "length": 0.5, "loop": false, "bones": {"Arm": {"rotation": [
            {"t": 0, "r": [0, 0, 0], "ease": "Linear"}, {"t": 0.5, "r": [0, 60, 0]}]}}})");
        // Two keys are enough for the way up and back: in a looping clip the stretch after the
        // last key leads to the first key again. From 0.5 to 1 s the arm therefore turns from 90
        // to 0, passing 45 at 0.75 s.
        files.Write("Swing.json", R"({"name": "Swing", "length": 1, "loop": true, "bones": {"Arm": {"rotation": [
            {"t": 0, "r": [0, 0, 0], "ease": "Linear"}, {"t": 0.5, "r": [90, 0, 0], "ease": "Linear"}]}}})");
        // Position keys are offsets from the rest position of the bone, not places in the model.
        // At 0.25 s the offset is 0.25 m along x for hips that rest at 1 m.
        files.Write("Walk.json", R"({"name": "Walk", "length": 1, "loop": true, "bones": {"Hips": {"position": [
            {"t": 0, "p": [0, 0, 0], "ease": "Linear"}, {"t": 0.5, "p": [0.5, 0, 0], "ease": "Linear"}]}}})");
    }

    // Writes the clips before the controller is read, because its states refer to them by name and
    // Load looks for them in this folder. Load returns null when it refuses the content.
    std::shared_ptr<const AnimatorController> Load(const std::string& controllerJson) {
        WriteClips();
        const std::string path = files.Write("controller.json", controllerJson);
        return AnimatorController::Load(path, files.dir.string(), RigBones);
    }

    // A graph used by most cases: Rest -(Raised)-> Up -(!Raised)-> Rest, a trigger to Once that
    // returns at its end, an int to Swing, and a blend over X/Y.
    std::shared_ptr<const AnimatorController> Standard() {
        // Mode starts at 0, which matches none of the "any" transitions, so the graph stays in
        // Rest until a test sets something. The last entry leads the four Mode states back once
        // Mode is 0 again. Side is the one "any" target with a fade, which the interruption test
        // needs, and it plays the clip Right, so state and clip names differ. The exit time is a
        // fraction of the clip: 1 means 0.5 s for Once.
        return Load(R"({
          "parameters": [{"name": "Raised", "type": "bool"}, {"name": "Mode", "type": "int"},
                         {"name": "X", "type": "float"}, {"name": "Y", "type": "float", "default": 0.25},
                         {"name": "Go", "type": "trigger"}],
          "states": [{"name": "Rest", "clip": "Rest"}, {"name": "Up", "clip": "Up"},
                     {"name": "Once", "clip": "Once"}, {"name": "Swing", "clip": "Swing"},
                     {"name": "Walk", "clip": "Walk"}, {"name": "Side", "clip": "Right"},
                     {"name": "Lean", "blend": {"x": "X", "y": "Y", "motions": [
                        {"clip": "Rest", "at": [0, 0]}, {"clip": "Left", "at": [-1, 0]}, {"clip": "Right", "at": [1, 0]},
                        {"clip": "Up", "at": [0, 1]}, {"clip": "Down", "at": [0, -1]}]}}],
          "defaultState": "Rest",
          "transitions": [
            {"from": "Rest", "to": "Up", "duration": 0.5, "conditions": [{"parameter": "Raised", "is": true}]},
            {"from": "Up", "to": "Rest", "duration": 0.5, "conditions": [{"parameter": "Raised", "is": false}]},
            {"from": "Rest", "to": "Once", "duration": 0, "conditions": [{"parameter": "Go", "is": true}]},
            {"from": "Once", "to": "Rest", "duration": 0, "exitTime": 1},
            {"from": "any", "to": "Swing", "duration": 0, "conditions": [{"parameter": "Mode", "equals": 1}]},
            {"from": "any", "to": "Walk", "duration": 0, "conditions": [{"parameter": "Mode", "equals": 2}]},
            {"from": "any", "to": "Lean", "duration": 0, "conditions": [{"parameter": "Mode", "equals": 3}]},
            {"from": "any", "to": "Side", "duration": 0.5, "conditions": [{"parameter": "Mode", "equals": 4}]},
            {"from": ["Swing", "Walk", "Lean", "Side"], "to": "Rest", "duration": 0, "conditions": [{"parameter": "Mode", "equals": 0}]}
          ]})");
    }

    static int Id(const char* name) { return Animator::StringToHash(name); }
    // One parameter change of a table step: "Raised" (bool), "Mode" (int), "Go" (trigger) or none.
    static void Change(Animator& a, std::string_view what, int value) {
        if (what == "Raised") a.SetBool(Id("Raised"), value != 0);
        if (what == "Mode") a.SetInteger(Id("Mode"), value);
        if (what == "Go") a.SetTrigger(Id("Go"));
    }
    Files files;
};

// No Advance runs here, so no transition can react to Mode or Raised or use up Go; what the
// getters return comes from the setters and the file alone.
TEST_F(AnimatorTest, ParametersKeepTheirKindAndDefaults) {
    Rig rig(Standard());
    Animator& a = *rig.animator;
    EXPECT_FLOAT_EQ(a.GetFloat(Id("Y")), 0.25f);  // default from the file
    a.SetFloat(Id("X"), 0.7f);
    a.SetInteger(Id("Mode"), 4);
    a.SetBool(Id("Raised"), true);
    EXPECT_FLOAT_EQ(a.GetFloat(Id("X")), 0.7f);
    EXPECT_EQ(a.GetInteger(Id("Mode")), 4);
    EXPECT_TRUE(a.GetBool(Id("Raised")));
    // The wrong kind and unknown names change nothing.
    a.SetInteger(Id("X"), 9);
    a.SetFloat(Id("Mode"), 9.f);
    a.SetBool(Id("Mode"), false);
    a.SetFloat(Id("Nope"), 1.f);
    EXPECT_FLOAT_EQ(a.GetFloat(Id("X")), 0.7f);
    EXPECT_EQ(a.GetInteger(Id("Mode")), 4);
    // Reading an undeclared parameter gives 0 rather than an error.
    EXPECT_EQ(a.GetInteger(Id("Nope")), 0);
    // A set trigger reads as true through GetBool until a transition consumes it or ResetTrigger
    // clears it.
    a.SetTrigger(Id("Go"));
    EXPECT_TRUE(a.GetBool(Id("Go")));
    a.ResetTrigger(Id("Go"));
    EXPECT_FALSE(a.GetBool(Id("Go")));
}

// Advance(0) tests the conditions without moving time, so the steps that follow are measured from
// the exact start of the fade. A quarter second of the 0.5 s fade gives weight 0.5 and an arm at
// 45 of 90.
TEST_F(AnimatorTest, BoolTransitionCrossfadesOverItsDuration) {
    Rig rig(Standard());
    Animator& a = *rig.animator;
    a.Advance(0.1f);
    EXPECT_EQ(a.CurrentStateName(), "Rest");
    EXPECT_NEAR(rig.ArmZ(), 0.f, 1e-3f);
    a.SetBool(Id("Raised"), true);
    a.Advance(0.f);  // the transition starts: nothing of the target shows yet
    // The target counts as the current state from the moment the transition starts, not from the
    // end of the fade.
    EXPECT_EQ(a.CurrentStateName(), "Up");
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_NEAR(rig.ArmZ(), 0.f, 1e-3f);
    a.Advance(0.25f);  // halfway through the 0.5 s fade
    EXPECT_NEAR(rig.ArmZ(), 45.f, 0.5f);
    a.Advance(0.25f);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_NEAR(rig.ArmZ(), 90.f, 1e-2f);
    // And back.
    a.SetBool(Id("Raised"), false);
    a.Advance(0.f);
    // 0.125 of 0.5 s is a quarter of the fade, so 90 x 0.75 = 67.5 is left.
    a.Advance(0.125f);
    EXPECT_NEAR(rig.ArmZ(), 67.5f, 1.f);  // a normalized lerp: within a degree of a quarter of the way
    // Longer than the 0.375 s that remain; the fade must stop at the target and not run past it.
    a.Advance(1.f);
    EXPECT_EQ(a.CurrentStateName(), "Rest");
    EXPECT_NEAR(rig.ArmZ(), 0.f, 1e-2f);
}

TEST_F(AnimatorTest, TriggerFiresOnceAndExitTimeReturnsAtTheEnd) {
    Rig rig(Standard());
    Animator& a = *rig.animator;
    a.SetTrigger(Id("Go"));
    a.Advance(0.f);
    EXPECT_EQ(a.CurrentStateName(), "Once");
    EXPECT_FALSE(a.GetBool(Id("Go"))) << "the transition consumes its trigger";
    a.Advance(0.25f);
    EXPECT_NEAR(rig.ArmY(), 30.f, 0.5f);
    a.Advance(0.2f);  // 0.45 s of 0.5: not yet
    EXPECT_EQ(a.CurrentStateName(), "Once");
    a.Advance(0.05f);  // the end: back to rest in the same frame
    EXPECT_EQ(a.CurrentStateName(), "Rest");
    // Stays in Rest because Raised is still false and Go was cleared by the first transition; with
    // Go still set, this step would enter Once again.
    a.Advance(0.5f);
    EXPECT_EQ(a.CurrentStateName(), "Rest") << "a consumed trigger does not fire again";
}

TEST_F(AnimatorTest, AnyStateTransitionsDoNotRestartTheirOwnState) {
    Rig rig(Standard());
    Animator& a = *rig.animator;
    a.SetInteger(Id("Mode"), 1);
    a.Advance(0.f);
    EXPECT_EQ(a.CurrentStateName(), "Swing");
    a.Advance(0.25f);
    // A second pass over the conditions with Mode still 1 and no time added. A restart would set
    // the state time back to 0, while the expected 0.25 s shows that an "any" transition skips the
    // state it already leads to.
    a.Advance(0.f);
    EXPECT_NEAR(a.CurrentStateTime(), 0.25f, 1e-5f) << "the condition still holds, but Swing is not restarted";
    a.SetInteger(Id("Mode"), 0);
    a.Advance(0.f);
    EXPECT_EQ(a.CurrentStateName(), "Rest");
}

TEST_F(AnimatorTest, ClipsLoopBackToTheirFirstKeyOrHoldTheirLast) {
    Rig rig(Standard());
    Animator& a = *rig.animator;
    a.SetInteger(Id("Mode"), 1);
    a.Advance(0.f);
    struct Case {
        float advance, armX;
    } cases[] = {{0.25f, 45.f}, {0.25f, 90.f}, {0.25f, 45.f}, {0.5f, 45.f}, {0.25f, 90.f}};
    // The steps add up to 0.25, 0.5, 0.75, 1.25 and 1.5 s. The third is on the way back down from
    // 90, and the last two are in the second round, where they repeat the first two angles.
    for (const Case& c : cases) {
        a.Advance(c.advance);
        EXPECT_NEAR(rig.ArmX(), c.armX, 0.5f) << "at " << a.CurrentStateTime() << " s";
    }
    // A clip that does not loop holds its last key.
    AnimationClip once = a.Controller()->clips[(size_t)a.Controller()->FindClip("Once")];
    Pose pose;
    // Sample writes a rotation at the index of the bone in the controller, so the pose needs room
    // for all its bones before the call.
    pose.Resize(a.Controller()->bones.size());
    // 3 s is far past the 0.5 s length; a clip that wrapped round would not stand at its last key
    // here.
    once.Sample(3.f, pose);
    EXPECT_NEAR(Rig::Signed(Quat::ToEuler(pose.rotation[(size_t)a.Controller()->FindBone("Arm")]).y), 60.f, 0.01f);
}

// The motions are held poses, so the angle depends on X and Y and not on time. At (0.5, 0) the
// point lies halfway between Rest at the centre and Right, giving 60 x 0.5 = 30.
TEST_F(AnimatorTest, TwoDimensionalBlendFollowsBothParameters) {
    Rig rig(Standard());
    Animator& a = *rig.animator;
    a.SetInteger(Id("Mode"), 3);
    struct Case {
        float x, y, armZ;
    } cases[] = {
        {0.f, 0.f, 0.f},     {1.f, 0.f, 60.f},    {-1.f, 0.f, -60.f}, {0.f, 1.f, 90.f},
        {0.f, -1.f, -30.f},  {0.5f, 0.f, 30.f},   {-0.5f, 0.f, -30.f},
        {2.f, 0.f, 60.f},    // beyond the outermost motion: that motion alone
        {1.333f, 0.f, 60.f},
    };
    for (const Case& c : cases) {
        a.SetFloat(Id("X"), c.x);
        a.SetFloat(Id("Y"), c.y);
        // Mode is 3 already, so the first of these calls cuts into Lean and shows the blend in the
        // same step.
        a.Advance(1.f / 60.f);
        EXPECT_NEAR(rig.ArmZ(), c.armZ, 0.6f) << "x " << c.x << " y " << c.y;
    }
    // Between two directions both count.
    a.SetFloat(Id("X"), 0.5f);
    a.SetFloat(Id("Y"), 0.5f);
    a.Advance(1.f / 60.f);
    // X alone would give 30, so anything above that comes from Up; staying below 90 shows that Up
    // has not taken over.
    EXPECT_GT(rig.ArmZ(), 30.f);
    EXPECT_LT(rig.ArmZ(), 90.f);
}

// Walk is 0.25 m out after 0.25 s, and hips resting at 2 m double that to 0.5 m. With root motion
// on, the model root takes this movement and the hips keep their place; with it off, the hips move
// and the root stands still.
TEST_F(AnimatorTest, RootMotionMovesTheModelInsteadOfTheHips) {
    for (bool rootMotion : {false, true}) {
        // SetUp runs once for the whole test, so the second pass has to clear away the rig of the
        // first.
        FrameLoop::ResetWorld();
        Rig rig(Standard(), 2.f);  // offsets are authored for a 1 m hip height
        Animator& a = *rig.animator;
        a.applyRootMotion = rootMotion;
        a.SetInteger(Id("Mode"), 2);
        a.Advance(0.f);
        a.Advance(0.25f);  // hips offset 0.25 m x 2
        if (rootMotion) {
            EXPECT_NEAR(rig.hips->localPosition().x, 0.f, 1e-5f);
            EXPECT_NEAR(rig.root->transform()->localPosition().x, 0.5f, 1e-4f);
        } else {
            EXPECT_NEAR(rig.hips->localPosition().x, 0.5f, 1e-4f);
            EXPECT_NEAR(rig.root->transform()->localPosition().x, 0.f, 1e-5f);
        }
        EXPECT_NEAR(rig.hips->localPosition().y, 2.f, 1e-5f) << "the rest height stays";
    }
}

// The second fade must begin at the pose on screen. Halfway from the shown 45 to Side's 60 is 45 +
// 15 x 0.5 = 52.5, whereas a start from Up's 90 would give 75.
TEST_F(AnimatorTest, InterruptedCrossfadeStartsFromTheShownPose) {
    Rig rig(Standard());
    Animator& a = *rig.animator;
    a.SetBool(Id("Raised"), true);
    a.Advance(0.f);
    a.Advance(0.25f);
    EXPECT_NEAR(rig.ArmZ(), 45.f, 0.5f);  // halfway from Rest (0) to Up (90)
    a.SetInteger(Id("Mode"), 4);           // to Side (60) over 0.5 s, while still fading
    a.Advance(0.f);
    EXPECT_EQ(a.CurrentStateName(), "Side");
    EXPECT_NEAR(rig.ArmZ(), 45.f, 0.5f) << "no jump when interrupted";
    a.Advance(0.25f);
    EXPECT_NEAR(rig.ArmZ(), 52.5f, 0.5f) << "from the 45 shown, not from Up's 90";
    a.Advance(0.25f);
    EXPECT_NEAR(rig.ArmZ(), 60.f, 0.01f);
    // A zero-length transition cuts.
    a.SetInteger(Id("Mode"), 3);
    a.SetFloat(Id("X"), -1.f);
    // Y defaults to 0.25 in the file, which would mix some of Up into the pose; 0 puts the point
    // right on Left at -60.
    a.SetFloat(Id("Y"), 0.f);
    a.Advance(0.f);
    EXPECT_EQ(a.CurrentStateName(), "Lean");
    EXPECT_NEAR(rig.ArmZ(), -60.f, 0.5f);
}

TEST_F(AnimatorTest, AnAnimatorUnseenForAWhileShowsWhatOneAnimatedAllAlongShows) {
    Rig shown(Standard()), hidden(Standard());
    auto* group = hidden.root->AddComponent<CullGroup>();
    hidden.animator->CullWith(group);
    ASSERT_EQ(group->watcher, hidden.animator);
    uint64_t pass = 0;
    // As the camera pass does: out of view stamps the group; in view calls the watcher.
    auto cameraPass = [&](bool inView) {
        group->testedPass = ++pass;
        if (inView) {
            group->watcher->GroupInView();
        } else {
            group->culledPass = pass;
        }
    };
    struct Step {
        const char* what;  // parameter change before the frame
        int value;
        int frames;
        bool inView;
    };
    // A fade started unseen and interrupted unseen, a trigger fired and returned unseen, and
    // offsets moving the hips, each ending in view mid-way.
    const Step steps[] = {
        {"", 0, 3, true},       {"Raised", 1, 4, false}, {"", 0, 2, true},  {"Raised", 0, 2, false},
        {"Mode", 4, 5, false},  {"", 0, 1, true},       {"Mode", 0, 3, false},   {"Go", 1, 2, false}, {"", 0, 1, true},
        {"", 0, 9, false},      {"", 0, 2, true},        {"Mode", 2, 7, false}, {"", 0, 1, true},
        {"Mode", 0, 2, true},   {"Raised", 0, 3, false}, {"Mode", 3, 6, false}, {"", 0, 2, true},
    };
    int staleFrames = 0;
    for (const Step& st : steps) {
        for (Animator* a : {shown.animator, hidden.animator}) Change(*a, st.what, st.value);
        for (int f = 0; f < st.frames; ++f) {
            shown.animator->Advance(0.07f);
            hidden.animator->Advance(0.07f);
            SCOPED_TRACE(std::string("step ") + st.what + " frame " + std::to_string(f));
            EXPECT_EQ(hidden.animator->CurrentStateName(), shown.animator->CurrentStateName());
            EXPECT_EQ(hidden.animator->CurrentStateTime(), shown.animator->CurrentStateTime());
            EXPECT_EQ(hidden.animator->TransitionProgress(), shown.animator->TransitionProgress());
            EXPECT_EQ(hidden.animator->GetBool(Id("Go")), shown.animator->GetBool(Id("Go")));
            // The frame after a pass that saw it (the first frame of a step in view follows an
            // unseen pass, so the pass itself catches up).
            cameraPass(st.inView);
            if (!st.inView) {
                staleFrames += hidden.animator->PoseStale();
                continue;
            }
            EXPECT_FALSE(hidden.animator->PoseStale());
            for (int b = 0; b < 3; ++b) {
                Transform* x = b == 0 ? hidden.hips : b == 1 ? hidden.spine : hidden.arm;
                Transform* y = b == 0 ? shown.hips : b == 1 ? shown.spine : shown.arm;
                EXPECT_EQ(x->localPosition(), y->localPosition()) << b;
                EXPECT_EQ(x->localRotation(), y->localRotation()) << b;
            }
        }
    }
    EXPECT_GT(staleFrames, 30) << "unseen frames skipped the pose";
    // Out of view, the bones keep the older pose (the first frame follows a pass that saw it).
    hidden.animator->SetInteger(Id("Mode"), 4);
    shown.animator->SetInteger(Id("Mode"), 4);
    shown.animator->Advance(0.07f);
    hidden.animator->Advance(0.07f);
    cameraPass(false);
    const Quaternion before = hidden.arm->localRotation();
    for (int f = 0; f < 10; ++f) {
        shown.animator->Advance(0.07f);
        hidden.animator->Advance(0.07f);
        cameraPass(false);
    }
    EXPECT_EQ(hidden.arm->localRotation(), before);
    EXPECT_NE(shown.arm->localRotation(), before);
    cameraPass(true);
    EXPECT_EQ(hidden.arm->localRotation(), shown.arm->localRotation());
}

// Small on screen, a rider is posed every second frame: on a frame it poses, the bones are exactly
// those of one posed every frame; on a frame it skips they are exactly the last frame's. Being in
// view does not undo a skip for the rate, but it does catch up one for being out of view.
TEST_F(AnimatorTest, ACoarseFigurePosedEverySecondFrameShowsTheSameOrTheLastFramesPose) {
    Rig shown(Standard()), far(Standard());
    auto* lod = far.root->AddComponent<LodGroup>();
    auto* group = far.root->AddComponent<CullGroup>();
    far.animator->CullWith(group);
    far.animator->PoseRateFrom(lod);
    uint64_t pass = 0;
    auto cameraPass = [&](bool inView) {
        group->testedPass = ++pass;
        if (inView) group->watcher->GroupInView();
        else group->culledPass = pass;
    };
    struct Step {
        const char* what;
        int value;
        int frames;
        bool coarse, inView;
    };
    // Fades started, interrupted and finished while coarse, a trigger and its return, the blend,
    // hips offsets; coarse and fine alternating, with spells out of view in between.
    const Step steps[] = {
        {"", 0, 4, false, true},      {"Raised", 1, 5, true, true},  {"Mode", 4, 3, true, true},
        {"", 0, 6, true, true},       {"Raised", 0, 3, false, true}, {"Mode", 0, 4, true, true},
        {"Go", 1, 12, true, true},    {"Mode", 2, 5, true, false},   {"", 0, 7, true, true},
        {"Mode", 3, 3, false, true},  {"Mode", 4, 2, true, true},    {"Mode", 3, 4, true, false},
        {"Raised", 1, 5, true, true}, {"Mode", 0, 6, true, true},
    };
    std::array<Quaternion, 3> lastRotation{};
    std::array<Vector3, 3> lastPosition{};
    int posed = 0, skipped = 0, fineSkips = 0;
    for (const Step& st : steps) {
        lod->Update(st.coarse ? 0.01f : 1.f);
        ASSERT_EQ(lod->level() > 0, st.coarse);
        for (Animator* a : {shown.animator, far.animator}) Change(*a, st.what, st.value);
        for (int f = 0; f < st.frames; ++f) {
            SCOPED_TRACE(std::string("step ") + st.what + " frame " + std::to_string(f));
            Transform* const shownBones[] = {shown.hips, shown.spine, shown.arm};
            Transform* const farBones[] = {far.hips, far.spine, far.arm};
            for (int b = 0; b < 3; ++b) {
                lastRotation[(size_t)b] = shownBones[b]->localRotation();
                lastPosition[(size_t)b] = shownBones[b]->localPosition();
            }
            shown.animator->Advance(0.05f);
            far.animator->Advance(0.05f);
            cameraPass(st.inView);
            EXPECT_EQ(far.animator->CurrentStateName(), shown.animator->CurrentStateName());
            EXPECT_EQ(far.animator->CurrentStateTime(), shown.animator->CurrentStateTime());
            EXPECT_EQ(far.animator->TransitionProgress(), shown.animator->TransitionProgress());
            if (!st.inView) continue;
            const bool stale = far.animator->PoseStale();
            if (!st.coarse) fineSkips += stale;
            (stale ? skipped : posed) += st.coarse;
            for (int b = 0; b < 3; ++b) {
                const Quaternion wantRotation = stale ? lastRotation[(size_t)b] : shownBones[b]->localRotation();
                const Vector3 wantPosition = stale ? lastPosition[(size_t)b] : shownBones[b]->localPosition();
                EXPECT_EQ(farBones[b]->localRotation(), wantRotation) << b;
                EXPECT_EQ(farBones[b]->localPosition(), wantPosition) << b;
            }
        }
    }
    EXPECT_EQ(fineSkips, 0) << "at full detail every frame is posed";
    EXPECT_GT(skipped, 20);
    EXPECT_GE(posed, skipped) << "at most every second frame skipped";
    // Back to full detail, the next frame is posed whatever the turn.
    lod->Update(1.f);
    for (int f = 0; f < 2; ++f) {
        shown.animator->Advance(0.05f);
        far.animator->Advance(0.05f);
        cameraPass(true);
        EXPECT_FALSE(far.animator->PoseStale());
        EXPECT_EQ(far.arm->localRotation(), shown.arm->localRotation());
    }
}

// Transitions are looked at again only when the state or a parameter some condition reads has
// changed, or when one was just taken: a transition to its own state restarts it every frame while
// its condition holds, and a float crossing its threshold is seen the frame it does, however often
// a parameter no condition reads (the lean) is fed meanwhile.
TEST_F(AnimatorTest, TransitionsAreTakenTheFrameTheirConditionsComeTrue) {
    auto controller = Load(R"({
      "parameters": [{"name": "X", "type": "float"}, {"name": "Lean", "type": "float"},
                     {"name": "Again", "type": "bool"}],
      "states": [{"name": "Rest", "clip": "Rest"}, {"name": "Up", "clip": "Up"}, {"name": "Swing", "clip": "Swing"}],
      "defaultState": "Rest",
      "transitions": [
        {"from": "Rest", "to": "Up", "duration": 0, "conditions": [{"parameter": "X", "greater": 0.5}]},
        {"from": "Up", "to": "Rest", "duration": 0, "conditions": [{"parameter": "X", "less": 0.5}]},
        {"from": "any", "to": "Swing", "duration": 0, "canTransitionToSelf": true,
         "conditions": [{"parameter": "Again", "is": true}]}
      ]})");
    ASSERT_NE(controller, nullptr);
    Rig rig(controller);
    Animator& a = *rig.animator;
    struct Frame {
        float x;
        bool again;
        const char* state;
        bool restarted;  // the state's time is back at 0
    };
    const Frame frames[] = {
        {0.f, false, "Rest", false}, {0.2f, false, "Rest", false}, {0.4f, false, "Rest", false},
        {0.6f, false, "Up", true},   {0.6f, false, "Up", false},   {0.7f, false, "Up", false},
        {0.3f, false, "Rest", true}, {0.3f, false, "Rest", false}, {0.3f, true, "Swing", true},
        {0.3f, true, "Swing", true}, {0.3f, true, "Swing", true},  {0.3f, false, "Swing", false},
        {0.3f, false, "Swing", false},
    };
    int n = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE("frame " + std::to_string(n));
        a.SetFloat(Id("Lean"), 0.1f * (float)++n);
        a.SetFloat(Id("X"), f.x);
        a.SetBool(Id("Again"), f.again);
        a.Advance(0.1f);
        EXPECT_EQ(a.CurrentStateName(), f.state);
        if (f.restarted) {
            EXPECT_EQ(a.CurrentStateTime(), 0.f);
        } else {
            EXPECT_GT(a.CurrentStateTime(), 0.f);
        }
    }
}

TEST_F(AnimatorTest, MissingBonesAreSkippedAndTheFrameLoopDrivesEnabledAnimators) {
    Rig rig(Standard());
    // Binding goes by object name, so after the renaming Rebind finds nothing for the keyed bone
    // Arm.
    rig.arm->gameObject()->name = "Other";
    rig.animator->Rebind();
    EXPECT_EQ(rig.animator->BoundBoneCount(), 1);  // Hips only (Spine is keyed by no clip)
    rig.animator->SetInteger(Id("Mode"), 2);
    // 15 frames of 1/60 s are 0.25 s, about 0.25 m of hip movement at the rest height of 1 m. The
    // limit of 0.1 leaves room for how the loop orders its first frames.
    FrameLoop::Step(15, 1.f / 60.f);
    EXPECT_GT(rig.hips->localPosition().x, 0.1f) << "advanced by the frame loop";
    // Switching off the root object disables the animator on it, so further frames must leave the
    // hips where they are.
    rig.root->SetActive(false);
    const float x = rig.hips->localPosition().x;
    FrameLoop::Step(5, 1.f / 60.f);
    EXPECT_FLOAT_EQ(rig.hips->localPosition().x, x) << "a disabled animator stands still";
}

// Buffers may grow while states and blends are met for the first time, so a first run goes
// uncounted and the count covers the run after it.
TEST_F(AnimatorTest, EvaluatingFramesAllocatesNothingOnceWarm) {
    auto controller = Standard();
    std::vector<std::unique_ptr<Rig>> rigs;
    // The rigs share one controller; what differs between them is the state of their animators.
    for (int i = 0; i < 17; ++i) rigs.push_back(std::make_unique<Rig>(controller));
    // Adding i to the frame count puts neighbouring rigs into different states in the same frame.
    // Raised flips after 20 frames and Mode moves on after 45, through 0 to 3, so the cases
    // include fades, cuts, loops and the 2D blend.
    auto frames = [&](int n) {
        for (int f = 0; f < n; ++f) {
            for (size_t i = 0; i < rigs.size(); ++i) {
                Animator& a = *rigs[i]->animator;
                a.SetBool(Id("Raised"), (f / 20 + i) % 2 == 0);
                a.SetInteger(Id("Mode"), (int)((f / 45 + i) % 4));
                a.SetFloat(Id("X"), std::sin(f * 0.05f));
                if (f % 30 == 0) a.SetTrigger(Id("Go"));
            }
            FrameLoop::RunFrame(1.f / 60.f);
        }
    };
    // One round of Mode takes 4 x 45 = 180 frames, so 240 frames take each rig through its four
    // values, and through both values of Raised, before counting starts.
    frames(240);
    EXPECT_EQ(alloc_count::During([&] { frames(600); }), 0);
}

// One faulty input and the error it must give. A null controller means that the fault is in the
// clip; the other cases pair goodClip with a faulty controller.
struct BadContent {
    const char* what;
    const char* clip;        // written as Bad.json
    const char* controller;  // null: a controller with one state playing Bad
    const char* expected;    // part of the error line
};

TEST_F(AnimatorTest, BadContentIsRefusedNamingFileEntryAndField) {
    // The transition from S to itself carries a condition because one with neither condition nor
    // exit time is refused, as the last case of the table shows.
    const char* plainController = R"({"parameters": [{"name": "P", "type": "bool"}],
        "states": [{"name": "S", "clip": "Bad"}], "defaultState": "S",
        "transitions": [{"from": "S", "to": "S", "conditions": [{"parameter": "P", "is": true}]}]})";
    const char* goodClip = R"({"name": "Bad", "length": 1, "loop": true, "bones": {"Arm": {"rotation": [{"t": 0, "r": [0, 0, 0]}]}}})";
    // Each case is meant to fail for its own reason. In the loop case the steps 0 to 100 and 100
    // to 200 are both accepted, and it is the way back from 200 to 0 that turns too far. In the
    // order case the key at 0.2 follows one at 0.5.
    const BadContent cases[] = {
        {"unknown field", R"({"name": "Bad", "length": 1, "loop": true, "speed": 2, "bones": {"Arm": {"rotation": [{"t": 0, "r": [0,0,0]}]}}})",
         nullptr, "Bad.json: clip: speed: is not a known field"},
        {"missing length", R"({"name": "Bad", "loop": true, "bones": {"Arm": {"rotation": [{"t": 0, "r": [0,0,0]}]}}})",
         nullptr, "Bad.json: clip: length: is missing"},
        {"bone of no rig", R"({"name": "Bad", "length": 1, "loop": true, "bones": {"Tail": {"rotation": [{"t": 0, "r": [0,0,0]}]}}})",
         nullptr, "Bad.json: clip: bones.Tail: is not a bone of the character rigs"},
        {"key out of the clip", R"({"name": "Bad", "length": 1, "loop": true, "bones": {"Arm": {"rotation": [{"t": 2, "r": [0,0,0]}]}}})",
         nullptr, "bones.Arm.rotation[0]: t: is 2"},
        {"keys out of order", R"({"name": "Bad", "length": 1, "loop": true, "bones": {"Arm": {"rotation": [{"t": 0.5, "r": [0,0,0]}, {"t": 0.2, "r": [0,0,0]}]}}})",
         nullptr, "bones.Arm.rotation[1]: t: is 0.2, must come after the previous key"},
        {"too big a step", R"({"name": "Bad", "length": 1, "loop": false, "bones": {"Arm": {"rotation": [{"t": 0, "r": [0,0,0]}, {"t": 0.5, "r": [0,180,0]}]}}})",
         nullptr, "bones.Arm.rotation[1]: r: turns 180 degrees"},
        {"loop that jumps back", R"({"name": "Bad", "length": 1, "loop": true, "bones": {"Arm": {"rotation": [{"t": 0, "r": [0,0,0]}, {"t": 0.3, "r": [0,100,0]}, {"t": 0.6, "r": [0,200,0]}]}}})",
         nullptr, "bones.Arm: rotation: the loop turns"},
        {"unknown ease", R"({"name": "Bad", "length": 1, "loop": true, "bones": {"Arm": {"rotation": [{"t": 0, "r": [0,0,0], "ease": "Wobbly"}]}}})",
         nullptr, "ease: \"Wobbly\" is not one of"},
        {"vector of two", R"({"name": "Bad", "length": 1, "loop": true, "bones": {"Arm": {"rotation": [{"t": 0, "r": [0,0]}]}}})",
         nullptr, "r: must be [x, y, z]"},
        {"unknown parameter", goodClip,
         R"({"parameters": [{"name": "P", "type": "bool"}], "states": [{"name": "S", "clip": "Bad"}], "defaultState": "S",
             "transitions": [{"from": "S", "to": "S", "conditions": [{"parameter": "Q", "is": true}]}]})",
         "controller.json: transitions[0].conditions[0]: parameter: \"Q\" is not a declared parameter"},
        {"number tested as a bool", goodClip,
         R"({"parameters": [{"name": "P", "type": "int"}], "states": [{"name": "S", "clip": "Bad"}], "defaultState": "S",
             "transitions": [{"from": "S", "to": "S", "conditions": [{"parameter": "P", "is": true}]}]})",
         "conditions[0]: is: tests bools and triggers"},
        {"unknown state", goodClip,
         R"({"parameters": [{"name": "P", "type": "bool"}], "states": [{"name": "S", "clip": "Bad"}], "defaultState": "T",
             "transitions": [{"from": "S", "to": "S", "conditions": [{"parameter": "P", "is": true}]}]})",
         "controller.json: controller: defaultState: \"T\" is not a state"},
        {"missing clip file", goodClip,
         R"({"parameters": [{"name": "P", "type": "bool"}], "states": [{"name": "S", "clip": "Gone"}], "defaultState": "S",
             "transitions": [{"from": "S", "to": "S", "conditions": [{"parameter": "P", "is": true}]}]})",
         "states[0]: clip: clip \"Gone\" did not load"},
        {"transition that always fires", goodClip,
         R"({"parameters": [{"name": "P", "type": "bool"}], "states": [{"name": "S", "clip": "Bad"}], "defaultState": "S",
             "transitions": [{"from": "S", "to": "S"}]})",
         "transitions[0]: conditions: a transition without an exit time needs at least one condition"},
    };
    for (const BadContent& c : cases) {
        std::vector<std::string> lines;
        // Collects error lines for this load alone. The callback refers to lines, which lives for
        // one pass of the loop, so the sink has to be removed before the pass ends.
        const int sink = Log::AddSink([&](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) lines.push_back(line);
        });
        files.Write("Bad.json", c.clip);
        const std::string controller = files.Write("controller.json", c.controller ? c.controller : plainController);
        auto loaded = AnimatorController::Load(controller, files.dir.string(), RigBones);
        Log::RemoveSink(sink);
        EXPECT_EQ(loaded, nullptr) << c.what;
        bool found = false;
        // Looks through all the lines, not just the first, since one fault can cause several: a
        // refused clip also leaves a state whose clip did not load.
        for (const std::string& l : lines) found = found || l.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": no error line contains '" << c.expected << "'; first: "
                           << (lines.empty() ? std::string("(none)") : lines[0]);
    }
    // The same files with the fault mended load.
    files.Write("Bad.json", goodClip);
    EXPECT_NE(AnimatorController::Load(files.Write("controller.json", plainController), files.dir.string(), RigBones),
              nullptr);
}

}  // namespace

namespace {
BoneCurve ClipSwingCurve(int slot, float t1, Ease ease, float degrees) {
    BoneCurve c;
    c.slot = slot;
    RotationKey a, b;
    a.time = 0.f, a.ease = ease;
    b.time = t1, b.ease = ease;
    b.rotation = Quat::Euler(degrees, 0.f, 0.f);
    c.rotation = {a, b};
    PositionKey p, q;
    p.time = 0.f, p.ease = ease;
    q.time = t1, q.ease = ease;
    q.value = Vector3(0.f, degrees / 100.f, 0.f);
    c.position = {p, q};
    return c;
}
}  // namespace

// Bones keyed at the same times with the same ease share their eased segment share within a sample;
// bones keyed at other times or with another ease must still get their own. Every bone of a mixed
// clip equals the same bone sampled from a clip of its own, bit for bit.
TEST(AnimationClipSample, EveryBoneMatchesItsCurveSampledAlone) {
    const BoneCurve curves[] = {
        ClipSwingCurve(0, 0.5f, Ease::InOutSine, 40.f), ClipSwingCurve(1, 0.5f, Ease::InOutSine, -70.f),
        ClipSwingCurve(2, 0.5f, Ease::OutBack, 30.f),   ClipSwingCurve(3, 0.3f, Ease::InOutSine, 60.f),
        ClipSwingCurve(4, 0.5f, Ease::InOutSine, 10.f), ClipSwingCurve(5, 0.3f, Ease::Linear, 90.f),
    };
    AnimationClip mixed;
    mixed.length = 1.f;
    for (const BoneCurve& c : curves) mixed.curves.push_back(c);
    for (float t : {0.f, 0.1f, 0.25f, 0.3f, 0.45f, 0.7f, 0.95f, 1.3f}) {
        Pose all;
        all.Resize(std::size(curves));
        mixed.Sample(t, all);
        for (const BoneCurve& c : curves) {
            AnimationClip alone;
            alone.length = 1.f;
            alone.curves = {c};
            Pose one;
            one.Resize(std::size(curves));
            alone.Sample(t, one);
            const size_t s = (size_t)c.slot;
            EXPECT_EQ(all.rotation[s], one.rotation[s]) << "bone " << s << " at " << t;
            EXPECT_EQ(all.offset[s], one.offset[s]) << "bone " << s << " at " << t;
        }
        // The bones on different eases or times really do differ from their neighbours' share.
        if (t > 0.f && t < 0.3f) { EXPECT_NE(all.offset[3].y / 0.6f, all.offset[0].y / 0.4f) << t; }
    }
}

namespace {
// Channels keyed at 0.2, 0.5 and 0.9 s with the eases given: rotation, position or both.
BoneCurve ClipGridCurve(int slot, bool rotation, bool position, Ease second, float degrees) {
    BoneCurve c;
    c.slot = slot;
    const float times[] = {0.2f, 0.5f, 0.9f};
    for (int k = 0; k < 3; ++k) {
        const Ease ease = k == 1 ? second : Ease::InOutSine;
        if (rotation) {
            RotationKey r;
            r.time = times[k], r.ease = ease;
            r.rotation = Quat::Euler(degrees * (float)(k + 1), 10.f * (float)k, 0.f);
            c.rotation.push_back(r);
        }
        if (position) {
            PositionKey p;
            p.time = times[k], p.ease = ease;
            p.value = Vector3(0.f, degrees / 100.f * (float)(k % 2), 0.1f * (float)k);
            c.position.push_back(p);
        }
    }
    return c;
}
}  // namespace

// A clip whose channels share their key times and eases finds its segment once; the pose is the
// same, bit for bit, as sampling each channel on its own, looping or holding, before the first key,
// between keys and after the last.
TEST(AnimationClipSample, SharedKeysSampleTheSamePoseAsEveryChannelAlone) {
    struct Case {
        const char* what;
        bool loop;
        Ease secondEase;  // of the last channel
        bool shares;
    };
    const Case cases[] = {
        {"loop", true, Ease::InOutSine, true},
        {"hold", false, Ease::InOutSine, true},
        {"one channel eased otherwise", true, Ease::OutBack, false},
    };
    for (const Case& k : cases) {
        AnimationClip clip;
        clip.length = 1.2f;
        clip.loop = k.loop;
        clip.curves = {ClipGridCurve(0, true, false, Ease::InOutSine, 30.f),
                       ClipGridCurve(1, false, true, Ease::InOutSine, 50.f),
                       ClipGridCurve(2, true, true, Ease::InOutSine, -40.f),
                       ClipGridCurve(3, true, true, k.secondEase, 20.f)};
        AnimationClip alone = clip;
        clip.ShareKeys();
        alone.ShareKeys();
        EXPECT_EQ(clip.SharesKeys(), k.shares) << k.what;
        for (float t : {0.f, 0.1f, 0.2f, 0.33f, 0.5f, 0.61f, 0.9f, 1.05f, 1.19f, 1.3f, 2.7f}) {
            Pose shared, each;
            shared.Resize(4);
            each.Resize(4);
            clip.Sample(t, shared);
            for (const BoneCurve& c : alone.curves) {
                AnimationClip one;
                one.length = clip.length;
                one.loop = clip.loop;
                one.curves = {c};
                one.Sample(t, each);
            }
            for (size_t s = 0; s < 4; ++s) {
                EXPECT_EQ(shared.rotation[s], each.rotation[s]) << k.what << " bone " << s << " at " << t;
                EXPECT_EQ(shared.offset[s], each.offset[s]) << k.what << " bone " << s << " at " << t;
            }
        }
    }
}
