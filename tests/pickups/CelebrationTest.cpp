// What the finish and the trick rings ask of a rider's character: on landing the jetpack goes out
// and the racer dances (first) or sulks (the others) with root motion; a trick ring makes only the
// player's rider show a trick.
#include <set>
#include <string>
#include <vector>

#include "PickupFixture.h"
#include "game/pickups/ObstacleAttribute.h"
#include "game/pickups/PlatformAttribute.h"
#include "game/pickups/RacerFinish.h"
#include "game/pickups/RiderCollision.h"
#include "game/pickups/TrickRing.h"
#include "game/race/RiderAnimation.h"
#include "game/race/RiderSystem.h"

namespace pickuptest {

namespace {

// Takes the place of the rider's character and writes the calls down as text in the order they
// arrive, so one comparison covers both order and arguments. Root motion shows as a suffix: Win01
// with it becomes "Win01+root".
class RecordingCharacter : public Component, public IRiderAnimation {
public:
    std::vector<std::string> calls;
    bool WantsUpdates() const override { return false; }
    void SetDirection(float, float) override {}
    void TrickAnimation() override { calls.push_back("Trick"); }
    void ChangeToWinAnimation(Win win, bool rootMotion) override {
        calls.push_back(std::string(ToString(win)) + (rootMotion ? "+root" : ""));
    }
    void ChangeToLooseAnimation(Loose loose, bool rootMotion) override {
        calls.push_back(std::string(ToString(loose)) + (rootMotion ? "+root" : ""));
    }
    void StopJetpack() override { calls.push_back("Stop"); }
};

}  // namespace

using CelebrationTest = PickupFixture;

// Lands 72 bots one after another, 24 for each of the places 1, 2 and 5, and gathers the animation
// names in two sets. The fixture's fixed seed makes the random picks the same in every run.
TEST_F(CelebrationTest, LandingStopsTheJetpackThenDancesOrSulksWithRootMotion) {
    {
        BuildScope scope;
        GameObject* go = GameObject::Create("Platform");
        go->tag = "Platform";
        go->transform()->SetPosition({0.f, 0.f, 60.f});
        go->AddComponent<BoxCollider>()->SetSize({20.f, 2.f, 20.f});
        go->AddComponent<PlatformAttribute>()->maxPositions = 9;  // places for every rider of the test
    }
    std::set<std::string> winners, losers;
    for (int round = 0; round < 24; ++round) {
        // First place has to dance; second and fifth both have to sulk, so a place close behind
        // the winner is covered as well as a distant one.
        for (int place : {1, 2, 5}) {
            RacerFinish* finish;
            RecordingCharacter* character;
            {
                BuildScope scope;
                GameObject* bot = GameObject::Create("Bot");
                bot->transform()->SetPosition({0.f, 6.f, 30.f});
                auto* body = bot->AddComponent<Rigidbody>();
                body->SetUseGravity(false);
                // A kinematic body is not moved by forces or contacts, so the flight to the
                // platform comes from the finish code alone.
                body->SetIsKinematic(true);
                bot->AddComponent<CapsuleCollider>()->SetHeight(1.8f);
                bot->AddComponent<RiderSystem>()->SetPlace(place);
                character = bot->AddComponent<RecordingCharacter>();
                finish = bot->AddComponent<RacerFinish>();
            }
            finish->Finish();
            // Half a second is 30 frames, during which the bot is still in the air. The next 36
            // frames bring the total to 1.1 s, by when it has landed.
            Step(0.5f);
            EXPECT_TRUE(character->calls.empty()) << "nothing before landing";
            Step(0.6f);
            // This has to be an assertion that ends the test, because the lines below index both
            // entries.
            ASSERT_EQ(character->calls.size(), 2u);
            EXPECT_EQ(character->calls[0], "Stop");
            (place == 1 ? winners : losers).insert(character->calls[1]);
            // Ties the call the character received to the name the finish reports, so the two
            // cannot drift apart.
            EXPECT_EQ(character->calls[1], finish->Animation() + "+root");
            // The character goes with its bot, so its calls must be read before this.
            Destroy(finish->gameObject());
        }
    }
    // A bot in first place picks among the first three dances; the others one of both sulks.
    EXPECT_EQ(winners, (std::set<std::string>{"Win01+root", "Win02+root", "Win03+root"}));
    // Comparing whole sets proves two things: each variant came up at least once in the 48 draws,
    // and no other animation was used.
    EXPECT_EQ(losers, (std::set<std::string>{"Loose01+root", "Loose02+root"}));
}

// Both riders carry the same RiderSystem, character and RiderCollision; the player's also has the
// RiderPlayer that MakeRider adds. The trigger callbacks are called directly, so the result does
// not depend on movement or overlap.
TEST_F(CelebrationTest, OnlyThePlayersRiderShowsATrickFromARing) {
    GameObject* ring = GameObject::Create("Ring");
    ring->AddComponent<TrickAttribute>();
    auto* trigger = ring->AddComponent<BoxCollider>();
    trigger->SetIsTrigger(true);
    RecordingCharacter *player, *bot;
    RiderCollision *playerCollision, *botCollision;
    {
        BuildScope scope;
        GameObject* p = MakeRider({0.f, 0.f, 0.f})->gameObject();
        p->AddComponent<RiderSystem>();
        player = p->AddComponent<RecordingCharacter>();
        playerCollision = p->AddComponent<RiderCollision>();
        GameObject* b = GameObject::Create("Bot");
        b->AddComponent<CapsuleCollider>();
        b->AddComponent<RiderSystem>();
        bot = b->AddComponent<RecordingCharacter>();
        botCollision = b->AddComponent<RiderCollision>();
    }
    playerCollision->OnTriggerEnter(trigger);
    botCollision->OnTriggerEnter(trigger);
    // A second pass through the same ring has to show the trick again, so the ring is not used up
    // by the first one.
    playerCollision->OnTriggerEnter(trigger);
    EXPECT_EQ(player->calls, (std::vector<std::string>{"Trick", "Trick"}));
    EXPECT_TRUE(bot->calls.empty());
}

}  // namespace pickuptest
