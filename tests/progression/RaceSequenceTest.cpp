// Several races in a row, each with the controllers of a fresh race scene over one profile, the way
// the race scene is rebuilt after every reload.
#include "TestProfile.h"
#include "engine/core/Random.h"
#include "game/progression/ChestController.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/shop/ShopCollection.h"

using namespace skylane;

namespace {
struct RaceResult {
    int storedLevelBefore;
    int place;
    bool bonus;
    bool treasure;
};
}  // namespace

class RaceSequenceTest : public testprofile::ProfileTest {};

// Keeps a ledger of expected totals beside the real controllers and compares the two at the start
// of each scene and after each race. A value that was changed in memory but not stored fails at
// the next scene's start.
TEST_F(RaceSequenceTest, ProfileCarriesLevelsCurrenciesAndKeysAcrossScenes) {
    std::vector<std::string> errors;
    auto shop = ShopCollection::LoadFile(ShopCollection::DefaultPath(), errors);
    ASSERT_TRUE(shop);
    // The best weights are static and outlive the controllers, so they are copied here and put
    // back at the end.
    auto savedBest = ChestController::BestWeights();
    // A fixed seed makes places, pickups and prizes repeat from run to run; the checks on the
    // level at the end depend on it.
    engine::Random::InitState(3);
    std::vector<RaceResult> results;
    int expectedLevel = 0, expectedCoins = 0, expectedDiamonds = 0, expectedKeys = 0, expectedFuel = 4;
    for (int race = 0; race < 12; ++race) {
        // A new scene: every controller is new, only the profile survives.
        PlayerController player;
        player.Initialize(PlayerStorage(*store), &*shop, {});
        LevelController level;
        bool reloaded = false, treasure = false;
        std::function<void()> treasureDone;
        LevelFlow flow;
        flow.Reload = [&] { reloaded = true; };
        flow.ShowTreasure = [&](std::function<void()> done) {
            treasure = true;
            treasureDone = std::move(done);
        };
        level.Initialize({}, {}, &player, flow);
        // Checked before anything happens in the race, so these values can only come from the
        // profile.
        ASSERT_EQ(player.Level().Value(), expectedLevel);
        ASSERT_EQ(player.Coins().Value(), expectedCoins);
        ASSERT_EQ(player.Diamonds().Value(), expectedDiamonds);
        ASSERT_EQ(player.Keys().Value(), expectedKeys);
        // Every fourth level is a bonus level: 3, 7, 11 and so on.
        level.SetIsBonus(expectedLevel % 4 == 3);

        player.Subscribe();
        int place = 1 + engine::Random::Range(0, 3);
        player.OnPlaceChanged(place);
        int picked = engine::Random::Range(50, 150);
        for (int i = 0; i < picked; ++i) player.OnCoinCollected();
        player.OnTrickCollided();
        if (race % 2 == 0) player.OnKeyCollected();
        level.OnPlayerDamaged();
        player.Unsubscribe();

        // With 100 pickups this is 300. On a bonus level the prize then shows 600, and after both
        // collect calls the race has added 3100 coins.
        int earned = picked + 200;
        if (level.IsBonusLevel()) {
            EXPECT_EQ(level.GetCoinsPrize(), earned + 300);
            level.OnCoinsPrizeCollect();
            level.OnCoinsBonusCollect();
            earned += 300 + 2500;
        } else {
            // The prize is read before it is collected and taken as given; the test checks that it
            // is stored, not how large it is.
            int prize = level.GetDiamondsPrize(place);
            level.OnDiamondsPrizeCollect();
            expectedDiamonds += prize;
        }
        expectedCoins += earned;
        // Even races add a key, up to three. The third arrives in race 4, the treasure resets the
        // count, and the next third key comes in race 10.
        expectedKeys = std::min(3, expectedKeys + (race % 2 == 0 ? 1 : 0));
        results.push_back({expectedLevel, place, level.IsBonusLevel(), false});
        // A win or any bonus level moves on; otherwise the same level is raced again.
        if (place == 1 || level.IsBonusLevel()) ++expectedLevel;
        // Each race costs one fuel, so the initial 4 are gone after four races and the amount then
        // stays at 0.
        expectedFuel = std::max(0, expectedFuel - 1);

        // Level and fuel must be stored by the time this returns, even when the treasure scene
        // still delays the reload.
        level.OnCompleteLevel();
        EXPECT_EQ(PlayerStorage(*store).GetLevel(), expectedLevel);
        EXPECT_EQ(store->GetInt("fuel_amount", -1), expectedFuel);
        if (expectedKeys == 3) {
            // Must hold before going on, because calling an empty treasureDone would throw.
            ASSERT_TRUE(treasure);
            EXPECT_FALSE(reloaded);
            // The chest game: its currency prizes go through the player and are saved on completion.
            ChestController chest;
            chest.Initialize(&*shop, &player);
            ChestBox box = chest.GenerateBox();
            ASSERT_EQ(box.Prizes.size(), 9u);
            // Three prizes are taken, one per key. Types other than coins and diamonds are passed
            // over, as the ledger does not track them.
            for (int i = 0; i < 3; ++i) {
                auto& p = box.Prizes[i];
                // The comma joins both additions into one statement, so the ledger changes only
                // when the player does.
                if (p.Type == ResourceType::Coin) player.AddCoins(p.Count), expectedCoins += p.Count;
                if (p.Type == ResourceType::Diamond) player.AddDiamonds(p.Count), expectedDiamonds += p.Count;
            }
            // Ends the treasure scene; only now may the reload happen and the keys drop to 0.
            treasureDone();
            expectedKeys = 0;
            results.back().treasure = true;
        }
        EXPECT_TRUE(reloaded);
        EXPECT_EQ(store->GetInt("keys", -1), expectedKeys);
        EXPECT_EQ(store->GetInt("coins", -1), expectedCoins);
        EXPECT_EQ(store->GetInt("diamonds", -1), expectedDiamonds);
    }
    ChestController::BestWeights() = savedBest;
    int treasures = 0, advanced = 0;
    for (auto& r : results) treasures += r.treasure;
    advanced = PlayerStorage(*store).GetLevel();
    // Races 4 and 10, as the key count dictates.
    EXPECT_EQ(treasures, 2);
    EXPECT_GT(advanced, 0);
    // Below 12 means that at least one race was lost and its level repeated.
    EXPECT_LT(advanced, 12);
}
