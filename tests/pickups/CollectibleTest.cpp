/*
 * Exercises pickups from both ends: the shared sound counter that makes quick successive pickups
 * quieter, and the ways a pickup is taken, by distance, by magnet or by touch. Some tests call
 * Picked directly to look at counts, notifications and haptics; the others place a rider and step
 * frames. Since the counters and notification streams are static, subscriptions made here are
 * disposed by the test that made them. A pickup takes part in the distance check only if it
 * existed when the rider's first frame ran, so the order of creation matters.
 */
#include "PickupFixture.h"

#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"

namespace pickuptest {

using CollectibleTest = PickupFixture;

// Each call returns the current volume and then counts itself: the first gives 1.0, the second
// 0.9, and the eleventh 0.0. The count falls again when the call's time window runs out.
TEST_F(CollectibleTest, ElevenPickupsWithinTheWindowFollowTheVolumeLadder) {
    const float expected[11] = {1.f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.f};
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(Collectible::GetSoundVolumeMulty(), expected[i], 1e-6f) << i;
    EXPECT_EQ(Collectible::ConcurrentSounds(), 11);
    Step(0.2f);
    EXPECT_EQ(Collectible::ConcurrentSounds(), 11);
    // The windows are still open at 0.2 s and have all ended by 0.35 s.
    Step(0.15f);
    EXPECT_EQ(Collectible::ConcurrentSounds(), 0);
    EXPECT_FLOAT_EQ(Collectible::GetSoundVolumeMulty(), 1.f);
}

// A window that outlives a scene change must not lower the count of the new scene. Both ways are
// tried: windows killed before the load, and windows left running across it.
TEST_F(CollectibleTest, TheLadderStartsAfreshWithEachSceneWhetherItsWindowsAreKilledOrNot) {
    engine::SceneManager::Register("ladder-scene", [] {});
    for (bool killedAtReload : {true, false}) {
        for (int i = 0; i < 6; ++i) Collectible::GetSoundVolumeMulty();
        Step(0.1f);
        if (killedAtReload) engine::Tweens::KillAll();
        engine::SceneManager::LoadScene("ladder-scene");
        // Carries out the requested load right here, so no frame passes between the request and
        // the checks.
        engine::SceneManager::ApplyPendingLoad();
        EXPECT_EQ(Collectible::ConcurrentSounds(), 0) << killedAtReload;
        EXPECT_FLOAT_EQ(Collectible::GetSoundVolumeMulty(), 1.f) << killedAtReload;
        EXPECT_FLOAT_EQ(Collectible::GetSoundVolumeMulty(), 0.9f) << killedAtReload;
        // The old windows end first; they must not close the new scene's windows early.
        Step(0.25f);
        // The six old windows are now 0.35 s old and over, while the two new ones are only 0.25 s
        // old. Had the old ones still counted down, fewer than 2 would remain.
        EXPECT_EQ(Collectible::ConcurrentSounds(), 2) << killedAtReload;
        Step(0.1f);
        EXPECT_EQ(Collectible::ConcurrentSounds(), 0) << killedAtReload;
    }
}

TEST_F(CollectibleTest, ElevenCoinsAreAllCountedAndOnlyCoinsVibrate) {
    // The rider stands 150 units behind the pickups along z, so distance cannot take one before
    // the test calls Picked.
    MakeRider({0.f, 0.f, -100.f});
    int coins = 0, keys = 0;
    auto a = Collectible::OnCoinCollected.Subscribe([&](const rx::Unit&) { ++coins; });
    auto b = Collectible::OnKeyCollected.Subscribe([&](const rx::Unit&) { ++keys; });
    std::vector<Collectible*> all;
    for (int i = 0; i < 11; ++i)
        all.push_back(MakePickup(CollectibleType::Coin, {(float)i * 10.f, 0.f, 50.f}));
    Collectible* key = MakePickup(CollectibleType::Key, {0.f, 20.f, 50.f});
    Runtime::RunStarts();
    for (Collectible* c : all) c->Picked(c->transform()->position());
    EXPECT_EQ(coins, 11);
    EXPECT_EQ(Collectible::ConcurrentSounds(), 11);
    // Read before the key is picked, so the number covers the coins alone.
    EXPECT_EQ(Collectible::PickedCount, 11);
    EXPECT_EQ(std::count(haptics.begin(), haptics.end(), HapticPattern::LightImpact), 11);
    key->Picked(key->transform()->position());
    key->Picked(key->transform()->position());  // a second touch does nothing
    EXPECT_EQ(keys, 1);
    // Still 11 after the key, which shows that picking a key adds no light impact.
    EXPECT_EQ(std::count(haptics.begin(), haptics.end(), HapticPattern::LightImpact), 11);
    for (Collectible* c : all) EXPECT_FALSE(c->gameObject()->activeSelf());
    // The streams are static and the callbacks refer to locals of this test, so they have to be
    // detached before it returns.
    a->Dispose();
    b->Dispose();
}

TEST_F(CollectibleTest, SoundSwitchedOffLeavesTheCounterAlone) {
    SettingsStore::Instance().SetInt("sound", 0);
    // With sound off the volume is 0 and the call is not counted, so no window opens either.
    EXPECT_EQ(Collectible::GetSoundVolumeMulty(), 0.f);
    EXPECT_EQ(Collectible::ConcurrentSounds(), 0);
}

TEST_F(CollectibleTest, EveryKindRaisesItsOwnNotification) {
    const CollectibleType kinds[] = {CollectibleType::Coin,       CollectibleType::Magneto,
                                     CollectibleType::ForceField, CollectibleType::SuperSpeed,
                                     CollectibleType::Bomb,       CollectibleType::Key};
    int counts[6] = {};
    std::vector<rx::Disposable> subs;
    // The index is captured by value, since the loop variable is gone by the time a notification
    // arrives.
    for (int i = 0; i < 6; ++i)
        subs.push_back(
            Collectible::NotificationFor(kinds[i]).Subscribe([&counts, i](const rx::Unit&) { ++counts[i]; }));
    for (int i = 0; i < 6; ++i) MakePickup(kinds[i], {(float)i * 5.f, 0.f, 0.f})->Picked(Vector3(0.f));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(counts[i], 1) << i;
    EXPECT_THROW(Collectible::NotificationFor(static_cast<CollectibleType>(9)), std::out_of_range);
    for (auto& s : subs) s->Dispose();
    // Picking does not take a pickup off the list: all six have been picked and are still there.
    EXPECT_EQ(Collectible::AllCollectibles.size(), 6u);
}

// The pickup distance is 3, so the coin at 2.5 is in reach and the one at 25 is not. The pickups
// are made before the rider so that its first frame finds them.
TEST_F(CollectibleTest, TakenByDistanceOnlyOnceTheRiderIsKnown) {
    Collectible* near = MakePickup(CollectibleType::Coin, {0.f, 0.f, 2.5f});
    Collectible* far = MakePickup(CollectibleType::Coin, {0.f, 0.f, 25.f});
    Step(0.1f);
    EXPECT_FALSE(near->IsPicked());  // no rider handed over yet
    RiderPlayer* rider = MakeRider({0.f, 0.f, 0.f});
    Step(0.05f);  // the rider's first frame hands it to every pickup
    EXPECT_TRUE(near->IsPicked());
    EXPECT_FALSE(far->IsPicked());
    EXPECT_FALSE(far->IsFollowing());
    EXPECT_FLOAT_EQ(rider->GetPickupDistance(), 3.f);
}

// The magnet widens the reach from 3 to 30: the coin at 25 is caught and the one at 35 is not.
// Being caught only starts the flight; the coin counts as picked when it touches the rider.
TEST_F(CollectibleTest, MagnetCatchesFarPickupsThatFollowUntilTheyTouch) {
    RiderPlayer* rider = MakeRider({0.f, 0.f, 0.f});
    Collectible* coin = MakePickup(CollectibleType::Coin, {0.f, 0.f, 25.f});
    Collectible* beyond = MakePickup(CollectibleType::Coin, {0.f, 0.f, 35.f});
    Step(0.05f);
    rider->ActivateMagneto();
    EXPECT_FLOAT_EQ(rider->GetPickupDistance(), 30.f);
    Step(1.f / 60.f);
    EXPECT_TRUE(coin->IsFollowing());
    EXPECT_FALSE(coin->IsPicked());
    EXPECT_FALSE(beyond->IsFollowing());
    Step(0.3f);
    EXPECT_FALSE(coin->IsPicked());  // still on its way: counted only on touch
    EXPECT_LT(coin->transform()->position().z, 25.f);
    Step(0.25f);
    const Vector3 s = coin->transform()->localScale();
    // The coin may already have arrived by now, so its reduced size is checked only while it is
    // still flying.
    if (!coin->IsPicked()) {
        EXPECT_NEAR(s.x, 0.8f, 1e-4f);
    }
    Step(2.f);
    EXPECT_TRUE(coin->IsPicked());
    EXPECT_FALSE(beyond->IsPicked());
}

TEST_F(CollectibleTest, APickupCaughtByTheMagnetKeepsFlyingAfterItEnds) {
    RiderPlayer* rider = MakeRider({0.f, 0.f, 0.f});
    // Shortened so that the magnet ends within the following 0.2 s while the coin, starting 28
    // away, is still on its way.
    rider->magnetoDurationSeconds = 0.1f;
    Collectible* coin = MakePickup(CollectibleType::Coin, {0.f, 0.f, 28.f});
    Step(0.05f);
    rider->ActivateMagneto();
    Step(0.2f);
    EXPECT_FALSE(rider->IsMagnetModeActive());
    EXPECT_TRUE(coin->IsFollowing());
    Step(3.f);
    EXPECT_TRUE(coin->IsPicked());
}

// Covers the touch path alone. The rider's first frame runs before the coins exist, so neither of
// them can be taken by distance, and the bot is placed right on top of one.
TEST_F(CollectibleTest, OnlyThePlayersBodyTakesAPickupByTouchEvenWithoutARiderSet) {
    RiderPlayer* rider = MakeRider({0.f, 0.f, -50.f});
    Step(0.05f);  // the rider's first frame: no pickup exists yet, so none learns of it
    Collectible* atBot = MakePickup(CollectibleType::Coin, {20.f, 0.f, 0.f});
    Collectible* atPlayer = MakePickup(CollectibleType::Coin, {0.f, 0.f, 0.f});
    {
        BuildScope scope;
        GameObject* bot = GameObject::Create("Bot");
        bot->transform()->SetPosition({20.f, 0.f, 0.f});
        auto* body = bot->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetIsKinematic(true);
        auto* c = bot->AddComponent<CapsuleCollider>();
        c->SetRadius(0.5f);
        c->SetHeight(1.8f);
    }
    Step(0.2f);
    EXPECT_FALSE(atBot->IsPicked()) << "a bot's body never takes a pickup";
    EXPECT_FALSE(atPlayer->IsPicked());
    // Moves both the body and the transform onto the coin, so that they agree on where the rider
    // is when the next frames run.
    rider->GetComponent<Rigidbody>()->MovePosition({0.f, 0.f, 0.f});
    rider->transform()->SetPosition({0.f, 0.f, 0.f});
    Step(0.2f);
    EXPECT_TRUE(atPlayer->IsPicked()) << "touching takes it although no rider was handed over";
    EXPECT_FALSE(atBot->IsPicked());
    EXPECT_EQ(Collectible::PickedCount, 1);
}

}  // namespace pickuptest
