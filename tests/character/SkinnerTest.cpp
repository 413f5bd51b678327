// The skinner's rules: which rig a skin lands on, what travels across a rig switch, jetpack changes
// and the appearance handed over before the skinner is enabled.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/CharacterEquipment.h"
#include "game/character/CharacterLooks.h"
#include "game/character/JetpackEquipment.h"
#include "game/character/JetpackItem.h"
#include "game/character/LookContent.h"
#include "game/character/RacerSkinner.h"

using namespace engine;
using namespace skylane;

namespace {

// Keeps the state a rig's animation controller is told, with the grounded / win / loose rules.
class StateRecorder : public Component, public RigAnimation {
public:
    AnimationState state;
    // Counts the calls to ChangeState, including those made by the setters below and those that
    // repeat the same state. An unchanged count therefore proves that nobody touched the rig's
    // animation.
    int changes = 0;
    AnimationState GetAnimationState() const override { return state; }
    // Stores the state as given, without the grounded check of the setters, so a whole state can
    // be handed from one rig to the other in one call.
    void ChangeState(const AnimationState& s) override {
        state = s;
        ++changes;
    }
    // A real change of ground contact clears both animations: grounded with Salsa, then
    // SetGrounded(false), leaves {false, 0, 0}. Repeating the current value keeps a running dance.
    void SetGrounded(bool g) override {
        if (g != state.IsGrounded) ChangeState({g, Win(0), Loose(0)});
    }
    // Ignored in the air and when the same dance is already set. A new dance clears the loser
    // animation, so the setters never leave both set at once.
    void SetWin(Win w) override {
        if (w != state.WinState && state.IsGrounded) ChangeState({true, w, Loose(0)});
    }
    // The mirror of SetWin: needs ground contact, skips a repeat and clears the winner dance.
    void SetLoose(Loose l) override {
        if (l != state.LooseState && state.IsGrounded) ChangeState({true, Win(0), l});
    }
    void SetRootMotionState(bool) override {}
    void SetDirection(float, float) override {}
    void PlayRandomTrick() override {}
    void ResetTransform() override {}
    bool WantsUpdates() const override { return false; }
};

// Null stands for both a missing binding and an empty one, so a caller needs a single check.
Transform* FirstChild(Transform* binding) { return binding && binding->childCount() ? binding->GetChild(0) : nullptr; }

// Builds one racer with both rigs and puts a recorder on each, so a test can see what either rig
// was told, whichever is current. Tests that follow the travelling items choose a skin, call
// Remember, act, and then compare Where.
class SkinnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        // A bot's skin is drawn at creation from the random state, so the seed has to be set
        // before BuildCharacter for the fixture to start the same way each time.
        Random::InitState(11);
        // Fatal on purpose: with incomplete shipped content the test bodies are skipped instead of
        // failing in confusing ways.
        ASSERT_EQ(LookContent::Shared().skins.size(), SkinNames().size());
        root = GameObject::Create("Racer");
        skinner = CharacterLooks::BuildCharacter(LookContent::Shared(), root->transform());
        humanRec = skinner->humanoid->gameObject()->AddComponent<StateRecorder>();
        stickRec = skinner->stickman->gameObject()->AddComponent<StateRecorder>();
        // The crown starts loose, outside the racer. It is bound to a rig only when a test calls
        // Remember.
        crown = GameObject::Create("Crown")->transform();
        Runtime::RunStarts();
    }
    void TearDown() override { FrameLoop::ResetWorld(); }

    // Where the travelling items are now.
    struct Places {
        Transform *jetpack, *left, *right, *crown;
    };
    // Reads the parents as they are at this moment. Remember must have run before, because the
    // trail pointers are null until then and are used here unchecked; only the jetpack may be
    // absent.
    Places Where() const {
        return {skinner->GetJetpackEquipment() ? skinner->GetJetpackEquipment()->transform()->parent() : nullptr,
                trailL->parent(), trailR->parent(), crown->parent()};
    }
    // Picks up the two foot trails from the current rig and puts the crown on it. Call it after
    // choosing the starting skin: the trails hang on the current rig, and on the other one the
    // bindings would give null.
    void Remember() {
        CharacterEquipment* rig = skinner->GetCurrentEquipment();
        trailL = FirstChild(rig->FootLeftTrailBinding());
        trailR = FirstChild(rig->FootRightTrailBinding());
        rig->BindCrown(crown);
    }

    GameObject* root = nullptr;
    RacerSkinner* skinner = nullptr;
    StateRecorder *humanRec = nullptr, *stickRec = nullptr;
    Transform* crown = nullptr;
    Transform *trailL = nullptr, *trailR = nullptr;
};

TEST_F(SkinnerTest, ChangingBetweenTwoHumanoidSkinsMovesNothing) {
    skinner->ChangeSkin(SkinName::Business);
    ASSERT_EQ(skinner->GetCurrentEquipment(), skinner->humanoid);
    Remember();
    const Places before = Where();
    // Counted after the first skin is on, so only the second change is measured. Both skins use
    // the humanoid rig, so neither recorder may hear anything.
    const int stickChanges = stickRec->changes, humanChanges = humanRec->changes;
    skinner->ChangeSkin(SkinName::Doctor);
    const Places after = Where();
    EXPECT_EQ(skinner->GetCurrentEquipment(), skinner->humanoid);
    EXPECT_EQ(after.jetpack, before.jetpack);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.crown, before.crown);
    EXPECT_EQ(stickRec->changes, stickChanges);
    EXPECT_EQ(humanRec->changes, humanChanges);
    EXPECT_EQ(skinner->CurrentSkin(), SkinName::Doctor);
}

// Each way across: the items arrive on the target's bindings, the target shows the state and the
// flames the other rig had, and only the target rig is visible.
TEST_F(SkinnerTest, SwitchingRigsCarriesItemsAnimationAndFlames) {
    // One switch: the skins on both sides, the rig expected afterwards, and the animation and
    // flames set beforehand.
    struct Case {
        SkinName from, to;
        bool toStick;
        bool win;  // a winner dance, else a loser animation
        bool flames;
    };
    // The cases run on one racer, one after the other, and cover both directions. Flames are tried
    // on and off towards the stick rig, and the loser animation is paired with a switch to the
    // humanoid.
    const Case cases[] = {
        {SkinName::Business, SkinName::Skeleton, true, true, false},
        {SkinName::StickMan, SkinName::Viking, false, false, true},
        {SkinName::Doctor, SkinName::Skater, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.from)) + " -> " + std::string(ToString(c.to)));
        // Puts the racer on the starting rig whatever the last case left behind. Remember follows
        // because the trails have to be found on this rig.
        skinner->ChangeSkin(c.from);
        Remember();
        if (c.win)
            skinner->ChangeToWinAnimation(Win::Salsa, false);
        else
            skinner->ChangeToLooseAnimation(Loose::Loose02, false);
        // Read from the source rig before the switch. The ground check keeps the later comparison
        // meaningful: in the air the recorder drops dances, and two blank states would be equal
        // without proving anything.
        const AnimationState shown = skinner->GetAnimationStateController()->GetAnimationState();
        ASSERT_TRUE(shown.IsGrounded);
        // Set in both branches, since the previous case may have left the flames in the other
        // state.
        if (c.flames)
            skinner->GetJetpackEquipment()->Play();
        else
            skinner->GetJetpackEquipment()->Stop();

        skinner->ChangeSkin(c.to);
        CharacterEquipment* target = c.toStick ? skinner->stickman : skinner->humanoid;
        CharacterEquipment* other = c.toStick ? skinner->humanoid : skinner->stickman;
        ASSERT_EQ(skinner->GetCurrentEquipment(), target);
        const Places p = Where();
        EXPECT_EQ(p.jetpack, target->JetpackBinding());
        EXPECT_EQ(p.left, target->FootLeftTrailBinding());
        EXPECT_EQ(p.right, target->FootRightTrailBinding());
        EXPECT_EQ(p.crown, target->CrownBinding());
        // The parent check alone would accept a crown that kept an offset under its new binding,
        // so the positions are compared too.
        EXPECT_TRUE(Vec3::Approx(crown->position(), target->CrownBinding()->position()));
        EXPECT_EQ(skinner->GetAnimationStateController()->GetAnimationState(), shown);
        // Checks the equipment's own flag first, and below it the particle system, since the two
        // could disagree.
        EXPECT_EQ(skinner->GetJetpackEquipment()->GetState(), c.flames);
        JetpackItem* item = skinner->GetJetpackEquipment()->Current();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->leftFlameModel->IsPlaying(), c.flames);
        EXPECT_TRUE(target->gameObject()->activeSelf());
        EXPECT_FALSE(other->gameObject()->activeSelf());
        // Taking off again clears the dance on whichever rig is current.
        skinner->ChangeToDefaultAnimation();
    }
}

// Remember is not called here, so no crown is bound. The switch must cope with an empty crown
// binding and still carry the jetpack across.
TEST_F(SkinnerTest, ACrownIsOnlyMovedWhenHeld) {
    skinner->ChangeSkin(SkinName::Business);
    ASSERT_EQ(FirstChild(skinner->humanoid->CrownBinding()), nullptr);
    skinner->ChangeSkin(SkinName::StickMan);
    EXPECT_EQ(FirstChild(skinner->stickman->CrownBinding()), nullptr);
    EXPECT_EQ(skinner->GetJetpackEquipment()->transform()->parent(), skinner->stickman->JetpackBinding());
}

TEST_F(SkinnerTest, OnlyTheChosenSkinIsShown) {
    // Two changes in a row, so that the second has to hide what the first one showed.
    skinner->ChangeSkin(SkinName::Wizard);
    skinner->ChangeSkin(SkinName::Knight);
    for (const Skin& s : skinner->skins) EXPECT_EQ(s.mesh->Shown(), s.name == SkinName::Knight) << ToString(s.name);
}

TEST_F(SkinnerTest, ASkinNoEntryHasHidesEverySkinAndKeepsTheRig) {
    skinner->ChangeSkin(SkinName::Business);
    skinner->provideSkin = nullptr;  // no more models can be made
    skinner->ChangeSkin(SkinName::Judge);
    // Without an entry there is nothing to say which rig the skin belongs to, so the humanoid
    // chosen before stays current, while the skin itself becomes an empty optional.
    EXPECT_EQ(skinner->GetCurrentEquipment(), skinner->humanoid);
    for (const Skin& s : skinner->skins) EXPECT_FALSE(s.mesh->Shown());
    EXPECT_FALSE(skinner->CurrentSkin());
}

TEST_F(SkinnerTest, SkinInitialWithFlamesOffShowsTheJetpackWithoutFlames) {
    // Only hands the appearance over; it takes effect when the racer is enabled, which the off and
    // on of the root below brings about.
    skinner->SetSkinInitial(SkinInitial(SkinName::Pirate, Win::Gangnam, JetpackType::Jet03Red, false));
    root->SetActive(false);
    root->SetActive(true);  // enabled again: the initial appearance applies
    EXPECT_EQ(skinner->CurrentSkin(), SkinName::Pirate);
    JetpackEquipment* jetpack = skinner->GetJetpackEquipment();
    ASSERT_NE(jetpack->Current(), nullptr);
    EXPECT_EQ(jetpack->Current()->GetJetpackType(), JetpackType::Jet03Red);
    // The model itself has to be visible although its flames are off: the flag concerns the
    // flames, not the jetpack.
    EXPECT_TRUE(jetpack->Current()->gameObject()->activeInHierarchy());
    EXPECT_FALSE(jetpack->GetState());
    EXPECT_FALSE(jetpack->Current()->leftFlameModel->IsPlaying());
    EXPECT_FALSE(jetpack->Current()->rightFlameModel->IsPlaying());
    const AnimationState s = skinner->GetAnimationStateController()->GetAnimationState();
    EXPECT_TRUE(s.IsGrounded);
    EXPECT_EQ(s.WinState, Win::Gangnam);
}

TEST_F(SkinnerTest, SkinInitialWithFlamesOnKeepsThemOn) {
    // Skeleton is worn on the stick rig, so this also shows that the initial appearance picks the
    // rig and that the jetpack is found there with its flames lit.
    skinner->SetSkinInitial(SkinInitial(SkinName::Skeleton, Win::Win01, JetpackType::Gold, true));
    root->SetActive(false);
    root->SetActive(true);
    JetpackEquipment* jetpack = skinner->GetJetpackEquipment();
    EXPECT_EQ(skinner->GetCurrentEquipment(), skinner->stickman);
    EXPECT_EQ(jetpack->Current()->GetJetpackType(), JetpackType::Gold);
    EXPECT_TRUE(jetpack->GetState());
    EXPECT_TRUE(jetpack->Current()->leftFlameModel->IsPlaying());
}

TEST_F(SkinnerTest, BotsDrawTheirSkinAtCreationFromTheSeed) {
    // Creates twelve bots from one seed and returns their skins in order of creation. For each bot
    // it also checks that the drawn skin is the visible one and that the rig fits it.
    auto draw = [](uint32_t seed) {
        // Each run clears the world of the previous run's bots. The result holds plain names, so
        // it outlives them.
        FrameLoop::ResetWorld();
        Random::InitState(seed);
        std::vector<SkinName> got;
        for (int i = 0; i < 12; ++i) {
            GameObject* go = GameObject::Create("Bot");
            RacerSkinner* s = CharacterLooks::BuildCharacter(LookContent::Shared(), go->transform());
            EXPECT_TRUE(s->CurrentSkin().has_value());
            // The fallback only keeps the loop running after a failed check, as reading an empty
            // optional would not be allowed.
            got.push_back(s->CurrentSkin().value_or(SkinName::StickMan));
            const Skin* shown = nullptr;
            for (const Skin& k : s->skins)
                if (k.name == got.back()) shown = &k;
            EXPECT_TRUE(shown && shown->mesh->Shown());
            // When no entry was found the condition is false and the humanoid rig is expected.
            EXPECT_EQ(s->GetCurrentEquipment(), shown && shown->isStickMan ? s->stickman : s->humanoid);
        }
        return got;
    };
    auto a = draw(5), b = draw(5);
    // Compared before sorting, because the same seed must give the same order and not merely the
    // same set.
    EXPECT_EQ(a, b);
    // std::unique only folds equal neighbours, so the list is sorted first. A result above 4 asks
    // for at least five different skins among the twelve bots.
    std::sort(a.begin(), a.end());
    EXPECT_GT(std::unique(a.begin(), a.end()) - a.begin(), 4);
}

// A jetpack equipment with two hand-made models and no way to make others.
class JetpackTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        GameObject* go = GameObject::Create("Jetpack");
        eq = go->AddComponent<JetpackEquipment>();
        // Flames start as children of the equipment object and with playOnAwake off, which leaves
        // lighting and placing them to the jetpack code.
        auto flame = [&](const char* n) {
            auto* ps = GameObject::Create(n, go->transform())->AddComponent<ParticleSystem>();
            ps->playOnAwake = false;
            return ps;
        };
        left = flame("L");
        right = flame("R");
        // The order matters: tests use jetpacks[0] as the standard model and jetpacks[1] as the
        // blue one. Both models point at the same pair of flames, which therefore has to move with
        // each change.
        for (JetpackType t : {JetpackType::Standart, JetpackType::Jet01Blue}) {
            GameObject* m = GameObject::Create(std::string(ToString(t)), go->transform());
            auto* item = m->AddComponent<JetpackItem>();
            item->type = t;
            item->leftFlameModel = left;
            item->rightFlameModel = right;
            GameObject* marker = GameObject::Create("Marker", m->transform());
            marker->transform()->SetLocalPosition({0.1f, -0.3f, 0.f});
            // One marker serves both flames, so left and right are expected at the same spot on a
            // model.
            item->leftFlameLocalPosition = item->rightFlameLocalPosition = marker->transform();
            eq->jetpacks.push_back(item);
        }
        // Runs after the list is filled, so that the equipment finds its models when it starts.
        Runtime::RunStarts();
    }
    void TearDown() override { FrameLoop::ResetWorld(); }
    JetpackEquipment* eq = nullptr;
    ParticleSystem *left = nullptr, *right = nullptr;
};

TEST_F(JetpackTest, StartsOnTheStandardModelWithFlames) {
    ASSERT_NE(eq->Current(), nullptr);
    EXPECT_EQ(eq->Current()->GetJetpackType(), JetpackType::Standart);
    EXPECT_TRUE(eq->GetState());
    EXPECT_TRUE(left->IsPlaying());
    // The flame was created under the equipment object, so this parent shows that starting up
    // attached it to the model.
    EXPECT_EQ(left->transform()->parent(), eq->Current()->transform());
}

TEST_F(JetpackTest, AChangeMovesTheSharedFlamesOntoTheNewModel) {
    eq->ChangeJetpack(JetpackType::Jet01Blue);
    JetpackItem* blue = eq->Current();
    EXPECT_EQ(blue->GetJetpackType(), JetpackType::Jet01Blue);
    EXPECT_EQ(left->transform()->parent(), blue->transform());
    // The marker is a direct child of the model, so its local position can be compared with the
    // flame's as it stands.
    EXPECT_TRUE(Vec3::Approx(left->transform()->localPosition(), {0.1f, -0.3f, 0.f}));
    EXPECT_FALSE(eq->jetpacks[0]->gameObject()->activeSelf());
    EXPECT_TRUE(blue->gameObject()->activeSelf());
}

TEST_F(JetpackTest, AnUnknownTypeKeepsThePreviousJetpack) {
    // Moving to blue first tells the two possible fallbacks apart: staying on the previous model,
    // or dropping back to the standard one.
    eq->ChangeJetpack(JetpackType::Jet01Blue);
    eq->ChangeJetpack(JetpackType::Gold);
    ASSERT_NE(eq->Current(), nullptr);
    EXPECT_EQ(eq->Current()->GetJetpackType(), JetpackType::Jet01Blue);
    EXPECT_TRUE(eq->Current()->gameObject()->activeSelf());
    EXPECT_FALSE(eq->jetpacks[0]->gameObject()->activeSelf());
    EXPECT_TRUE(left->IsPlaying());
}

TEST_F(JetpackTest, StopAndPlaySwitchTheFlames) {
    eq->Stop();
    EXPECT_FALSE(eq->GetState());
    EXPECT_FALSE(left->IsPlaying());
    EXPECT_FALSE(right->IsPlaying());
    eq->Play();
    EXPECT_TRUE(eq->GetState());
    EXPECT_TRUE(right->IsPlaying());
}

TEST_F(JetpackTest, AModelWithoutFlamesLeavesThemAlone) {
    // Must be set before the change, as it is the change that decides whether the flames are moved
    // and lit.
    eq->jetpacks[1]->hasFlames = false;
    eq->ChangeJetpack(JetpackType::Jet01Blue);
    // Deactivating the standard model stopped the flames; the flameless one does not restart them.
    EXPECT_FALSE(left->IsPlaying());
    EXPECT_NE(left->transform()->parent(), eq->jetpacks[1]->transform());
}

}  // namespace
