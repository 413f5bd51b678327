// Bots bumping the player in the real race scene: bombs with the sound on and off, knock-aside and
// re-adding, and the finish flight onto the platform.
#include "flow/RaceSceneFixture.h"
#include "support/CountingAllocator.h"
#include "engine/anim/Animator.h"
#include "game/character/CharacterEquipment.h"
#include "game/character/RacerSkinner.h"
#include "game/pickups/Collectible.h"
#include "game/pickups/PlatformAttribute.h"
#include "game/pickups/RacerFinish.h"
#include "game/pickups/RiderCollision.h"
#include "game/progression/PlayerController.h"
#include "game/flow/AutoplayPolicy.h"
#include "game/pickups/FinishLine.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"

namespace flowtest {

// Lets the tests cause contacts by hand instead of steering racers into each other. wc stays null
// until Load has run its three frames and fetched the controller, so a test calls Load before
// anything that reads wc.
class RaceContact : public RaceScene {
protected:
    void Load(int level = 0) {
        LoadRace(level, true, 3);
        for (int i = 0; i < 3; ++i) FrameLoop::RunFrame(1.f / 60.f);
        wc = Controller();
        ASSERT_NE(wc, nullptr);
    }
    // Takes the first racer in registry order that is not the player, or null when there is none.
    RacerPresenter* FirstBot() {
        for (RacerPresenter* r : wc->RacerController()->GetAllRacers())
            if (!r->IsPlayer()) return r;
        return nullptr;
    }
    // Turns seconds into whole frames at 60 a second, rounded to nearest: 0.2 s gives 12 frames.
    // The added half keeps a float product just under a whole number from losing a frame.
    static void Run(float seconds) {
        for (int i = 0; i < (int)(seconds * 60.f + 0.5f); ++i) FrameLoop::RunFrame(1.f / 60.f);
    }
    // Calls the contact handler directly with the bot's own position and a unit vector along x, so
    // a bump happens at an exact moment and needs no real collision.
    static void Bump(RacerPresenter* bot) {
        bot->System()->GetComponent<RiderCollision>()->OnPlayerContact(bot->System()->transform()->position(),
                                                                       {1.f, 0.f, 0.f});
    }
    WorldController* wc = nullptr;
};

TEST_F(RaceContact, ABombedBotExplodesAtTheEndOfTheCountdownWithSoundOff) {
    // Stored before Load, so the scene comes up with the setting already in place.
    SettingsStore::Instance().SetInt("sound", 0);
    Load();
    PlayerController* player = wc->PlayerController();
    ASSERT_TRUE(player->TryBomb());  // two bombs left
    RacerPresenter* bot = FirstBot();
    // A weak reference shows when the object goes without keeping it alive. The raw bot pointer
    // must not be used once the explosion is due.
    Weak<GameObject> botObject(bot->gameObject());
    const int racers = wc->RacerController()->Count();
    Bump(bot);
    EXPECT_EQ(player->BombCount().Value(), 1);
    EXPECT_TRUE(bot->IsBombed());
    EXPECT_NE(bot->System()->transform()->Find("Bomb"), nullptr);
    Bump(bot);  // already bombed: nothing more
    EXPECT_EQ(player->BombCount().Value(), 1);
    // The fuse is read from the game, so the test follows a changed countdown. It has to be well
    // above 0.1 s, because the next run stops that far short of its end.
    const float fuse = RiderCollision::CountdownSeconds();
    EXPECT_GT(fuse, 0.5f);
    Run(fuse - 0.1f);
    EXPECT_NE(botObject.get(), nullptr);
    // Goes from 0.1 s before the end of the fuse to 0.1 s after it, which pins the explosion to
    // that window.
    Run(0.2f);
    EXPECT_EQ(botObject.get(), nullptr);
    EXPECT_EQ(wc->RacerController()->Count(), racers - 1);
    // A static count, so the expected 1 holds when it stood at zero as the race began.
    EXPECT_EQ(RiderCollision::BotsExploded, 1);
}

TEST_F(RaceContact, ABombedBotExplodesWithSoundOn) {
    SettingsStore::Instance().SetInt("sound", 100);
    Load();
    RacerPresenter* bot = FirstBot();
    Weak<GameObject> botObject(bot->gameObject());
    Bump(bot);
    EXPECT_TRUE(bot->IsBombed());
    const float fuse = RiderCollision::CountdownSeconds();
    Run(fuse - 0.1f);
    EXPECT_NE(botObject.get(), nullptr);
    // With the sound on the moment is checked more loosely: the bot is still there 0.1 s before
    // the fuse ends and must be gone 1.2 s plus BackstopMargin after it.
    Run(1.f + RiderCollision::BackstopMargin + 0.3f);
    EXPECT_EQ(botObject.get(), nullptr);
    EXPECT_EQ(RiderCollision::BotsExploded, 1);
}

TEST_F(RaceContact, BombingABotWithTheSoundOnAllocatesNothing) {
    SettingsStore::Instance().SetInt("sound", 100);
    Load();
    std::vector<RacerPresenter*> bots;
    for (RacerPresenter* r : wc->RacerController()->GetAllRacers())
        if (!r->IsPlayer()) bots.push_back(r);
    // One bot warms up the containers and the other is measured.
    ASSERT_GE(bots.size(), 2u);
    Run(1.f);
    Bump(bots[0]);  // the first bomb of the race starts the sounds' and timers' lists
    Run(0.5f);
    // Just the bump runs inside the counted lambda. The checks and the weak reference stay
    // outside, so their own allocations cannot be blamed on it.
    const long allocs = alloc_count::During([&] { Bump(bots[1]); });
    EXPECT_TRUE(bots[1]->IsBombed());
    EXPECT_EQ(allocs, 0);
    Weak<GameObject> second(bots[1]->gameObject());
    Run(RiderCollision::CountdownSeconds() + 1.f + RiderCollision::BackstopMargin + 0.3f);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(RiderCollision::BotsExploded, 2);
}

TEST_F(RaceContact, WithoutBombsABotIsKnockedOutAndBackUnderANewId) {
    Load();
    PlayerController* player = wc->PlayerController();
    // Uses up the bombs until TryBomb refuses, which leaves knocking aside as the outcome of a
    // bump.
    while (player->TryBomb()) {
    }
    RacerPresenter* bot = FirstBot();
    const int oldId = bot->System()->GetId();
    // LastId is the id the next added racer will get: the bot returns under this number and the
    // counter then stands one higher.
    const int nextId = wc->RacerController()->LastId();
    Bump(bot);
    EXPECT_FALSE(wc->RacerController()->HasRacer(oldId));
    EXPECT_FALSE(bot->IsBombed());
    Bump(bot);  // out of the registry: nothing happens
    Run(0.2f);
    EXPECT_FALSE(wc->RacerController()->HasRacer(oldId));
    // The bot is still out after 12 frames and back after 21, so its return falls between 0.2 and
    // 0.35 s after the first bump.
    Run(0.15f);
    EXPECT_EQ(bot->System()->GetId(), nextId);
    EXPECT_TRUE(wc->RacerController()->HasRacer(nextId));
    EXPECT_EQ(wc->RacerController()->LastId(), nextId + 1);
}

// The state the racer's visible rig is playing.
static std::string Shown(RacerPresenter* r) {
    // A missing skinner, rig or animator carries null down the chain and ends as a readable
    // placeholder, so the comparison fails with a message instead of crashing.
    auto* skinner = r->System()->gameObject()->GetComponentInChildren<RacerSkinner>(true);
    auto* rig = skinner ? skinner->GetCurrentEquipment() : nullptr;
    auto* animator = rig ? rig->GetComponent<Animator>() : nullptr;
    return animator ? std::string(animator->CurrentStateName()) : std::string("(no animator)");
}

TEST_F(RaceContact, RacersFlyOntoThePlatformAndThePlayerLandsOnTheSpecialPlace) {
    // A field large enough that bombs picked up on the way cannot knock every bot out.
    Load(6);
    // Nobody collects the finish screen here, so the race stays after the finish.
    for (RacerPresenter* r : wc->RacerController()->GetAllRacers())
        if (auto* policy = r->Agent()->GetComponent<AutoplayPolicy>()) policy->afterFinish = nullptr;
    bool finished = false;
    auto sub = PlayerController::OnFinished.Subscribe([&](const rx::Unit&) { finished = true; });
    std::vector<std::string> inFlight;
    // Gives the race up to 200 simulated seconds and stops at the frame in which the player
    // finishes.
    for (int f = 0; f < 60 * 200 && !finished; ++f) {
        FrameLoop::RunFrame(1.f / 60.f);
        // Samples every racer at five second intervals: frames 299, 599 and so on.
        if (f % 300 == 299)
            for (RacerPresenter* r : wc->RacerController()->GetAllRacers()) inFlight.push_back(Shown(r));
    }
    ASSERT_TRUE(finished);
    // Without a sample the loop below would pass having checked nothing.
    ASSERT_FALSE(inFlight.empty());
    for (const std::string& s : inFlight)  // flying the lean, or a trick from a ring
        EXPECT_TRUE(s == "Flying" || s.rfind("Trick", 0) == 0) << s;
    PlatformAttribute* platform = PlatformAttribute::Current();
    ASSERT_NE(platform, nullptr);
    RacerPresenter* player = nullptr;
    for (RacerPresenter* r : wc->RacerController()->GetAllRacers())
        if (r->IsPlayer()) player = r;
    ASSERT_NE(player, nullptr);
    auto* finish = player->System()->GetComponent<RacerFinish>();
    ASSERT_TRUE(finish->HasLanded());
    // The target is compared in x and z alone; the height is left out.
    const Vector3 special = platform->GetSpecialPlace();
    EXPECT_NEAR(finish->Target().x, special.x, 1e-3f);
    EXPECT_NEAR(finish->Target().z, special.z, 1e-3f);
    EXPECT_NEAR(Vec3::Distance(player->System()->transform()->position(), finish->Target()), 0.f, 1.5f);
    const bool first = wc->PlayerController()->Place().Value() == 1;
    EXPECT_EQ(finish->Animation().rfind(first ? "Win" : "Loose", 0), 0u) << finish->Animation();
    // One more frame lets the animator take up the state the finish chose.
    FrameLoop::RunFrame(1.f / 60.f);
    EXPECT_EQ(Shown(player), finish->Animation()) << "the landed player plays what the finish chose";
    // Let the bots come in (until the finish screen asks for the next race); each lands on a place of its
    // own.
    Run(20.f);
    ASSERT_FALSE(wc->IsPausingForReload());
    std::vector<Vector3> targets;
    for (RacerPresenter* r : wc->RacerController()->GetAllRacers()) {
        auto* rf = r->System()->GetComponent<RacerFinish>();
        if (r->IsPlayer() || !rf->IsFinished()) continue;
        // Each target is compared with all those gathered before it, which covers every pair of
        // finished bots once.
        for (const Vector3& t : targets) EXPECT_GT(Vec3::Distance(t, rf->Target()), 1e-3f);
        targets.push_back(rf->Target());
        if (rf->HasLanded()) { EXPECT_EQ(Shown(r), rf->Animation()); }
        if (rf->WasFirst()) {
            EXPECT_TRUE(rf->Animation() == "Win01" || rf->Animation() == "Win02" ||
                        rf->Animation() == "Win03");
        }
    }
    EXPECT_FALSE(targets.empty());
    // The callback writes to a local of this test, so the subscription ends before that local goes
    // away.
    sub->Dispose();
}

}  // namespace flowtest

namespace flowtest {

TEST_F(RaceContact, CullingHidesFarPickupsAndNeverBringsBackATakenOne) {
    Load();
    for (int f = 0; f < 60 * 10 && !wc->IsReadyToStart(); ++f) FrameLoop::RunFrame(1.f / 60.f);
    ASSERT_TRUE(wc->IsReadyToStart());
    Run(1.2f);  // the race loop is on and has culled once
    RacerPresenter* player = nullptr;
    for (RacerPresenter* r : wc->RacerController()->GetAllRacers())
        if (r->IsPlayer()) player = r;
    ASSERT_NE(player, nullptr);
    const Vector3 p = player->System()->transform()->position();
    // Items within 60 units of the culling edge are left out, as the player moves between passes.
    // With a far clip of 500 the edge is 450: beyond 510 an item must be hidden, and under 390 it
    // may serve as the near one.
    const float reach = wc->FarClipDistance() * 0.9f;
    Collectible* nearOne = nullptr;
    int far = 0, farHidden = 0;
    for (GameObject* go : Collectible::AllCollectibles) {
        auto* c = go->GetComponent<Collectible>();
        const float d = Vec3::Distance(go->transform()->position(), p);
        if (d > reach + 60.f) {
            ++far;
            if (!go->activeInHierarchy()) ++farHidden;
        } else if (d < reach - 60.f && !c->IsPicked() && !nearOne) {
            nearOne = c;
        }
    }
    // At least one far item is needed, or the equality below would hold as 0 == 0.
    EXPECT_GT(far, 0);
    EXPECT_EQ(farHidden, far);
    ASSERT_NE(nearOne, nullptr);
    nearOne->Picked(nearOne->transform()->position());
    // The taken item is still within reach, so a later culling pass that looked at distance alone
    // would switch it on again.
    Run(2.1f);
    EXPECT_FALSE(nearOne->gameObject()->activeSelf());
    EXPECT_TRUE(nearOne->IsPicked());
}

}  // namespace flowtest
