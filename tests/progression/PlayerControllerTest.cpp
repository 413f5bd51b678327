/*
 * Covers the player's lasting state: upgrades and their prices, equipment, coins and other
 * resources, owned items and the link to the racer. Tests write raw values to the profile store,
 * build a PlayerController on it, act, then read both its reactive values and the store. Resource
 * amounts change in memory and reach the store with SaveResources, while upgrades, equipped ids,
 * owned items and the level are written at once. Building a second player on the same store shows
 * what survives a restart. Many checks compare floats exactly, because prices are cut to whole
 * numbers and depend on the last bit.
 */
#include <climits>
#include <set>

#include "TestProfile.h"
#include "game/progression/PlayerController.h"
#include "game/shop/ShopCollection.h"

using namespace skylane;
using testprofile::LogCapture;

namespace {
// Boosts are given in catalogue units, fractions of the matching upgrade maximum, and not as
// multipliers.
ShopItem Item(const std::string& id, ResourceType type, float speed, float acceleration, float coins) {
    ShopItem item;
    item.id = id;
    item.type = type;
    item.boostSpeed = speed;
    item.boostAcceleration = acceleration;
    item.boostCoins = coins;
    return item;
}
}  // namespace

class PlayerControllerTest : public testprofile::ProfileTest {
protected:
    // Loads a new player from the current store, so a second call acts as the next start of the
    // game.
    std::unique_ptr<PlayerController> Make(const ShopCollection* shop = nullptr, PlayerRacerLink link = {}) {
        auto p = std::make_unique<PlayerController>();
        p->Initialize(PlayerStorage(*store), shop, std::move(link));
        return p;
    }
};

TEST_F(PlayerControllerTest, FreshProfile) {
    auto p = Make();
    EXPECT_EQ(p->SpeedPrice().Value(), 2500);
    EXPECT_EQ(p->CoinBonusPrice().Value(), 3000);
    EXPECT_EQ(p->AccelerationPrice().Value(), 1500);
    EXPECT_EQ(p->SpeedPercent().Value(), 0.f);
    EXPECT_EQ(p->CoinBonusPercent().Value(), 0.f);
    EXPECT_EQ(p->AccelerationPercent().Value(), 0.f);
    // The multipliers are 1 plus the boosts, so without upgrades or equipment they leave values
    // unchanged.
    EXPECT_EQ(p->GetBoostSpeed(), 1.f);
    EXPECT_EQ(p->GetBoostCoins(), 1.f);
    EXPECT_EQ(p->GetBoostAcceleration(), 1.f);
    EXPECT_EQ(p->FuelAmount().Value(), 4);
    EXPECT_EQ(p->RepairAmount().Value(), 10);
    EXPECT_EQ(p->BombCount().Value(), 3);
    EXPECT_EQ(p->Skin().Value(), "StickMan");
    // The default items are owned although nothing is stored for them.
    EXPECT_EQ(p->AvailableSkins().Items(), std::vector<std::string>{"StickMan"});
    EXPECT_EQ(p->AvailableJetpacks().Items(), std::vector<std::string>{"Standart"});
    EXPECT_EQ(p->AvailableWinnerAnimations().Items(), std::vector<std::string>{"Win01"});
}

TEST_F(PlayerControllerTest, VideoUpgradesFallWhereTheFloatSumsSay) {
    auto p = Make();
    // A price of 0 marks a video upgrade. The speed boost is a running float sum, and its rounding
    // error makes some multiples of 4, such as 28 and 36, miss the mark; the set lists the ones
    // that hit.
    const std::set<int> speedVideo = {4, 8, 12, 16, 20, 24, 32};
    for (int k = 0; k <= 50; ++k) {
        EXPECT_EQ(p->SpeedPrice().Value() == 0, speedVideo.count(k) == 1) << "speed upgrades " << k;
        EXPECT_NE(p->CoinBonusPrice().Value(), 0) << "coin upgrades " << k;
        if (k <= 20) {
            // The acceleration step of 0.125 is exact in binary, so the sums carry no error and
            // every fifth upgrade hits.
            EXPECT_EQ(p->AccelerationPrice().Value() == 0, k > 0 && k % 5 == 0) << "acceleration " << k;
        }
        if (k == 34) {
            // Speed costs 2500 more per upgrade, so 35 * 2500 = 87500 would be due here; the float
            // sum is slightly low and the cut to int gives 87499.
            EXPECT_EQ(p->SpeedPrice().Value(), 87499);
        }
        if (k == 24) {
            // The same loss for coins, where 25 * 3000 would be 75000.
            EXPECT_EQ(p->CoinBonusPrice().Value(), 74999);
        }
        // The values are checked before the upgrade, so k equals the number already bought.
        // Acceleration stops at 20, where it has reached its maximum.
        if (k < 50) {
            p->UpgradeBoostSpeed();
            p->UpgradeBoostCoins();
            if (k < 20) p->UpgradeBoostAcceleration();
        }
    }
}

TEST_F(PlayerControllerTest, FiftySpeedUpgradesStayBelowTheMaximumAndTheFiftyFirstIsClampedInTheStore) {
    auto p = Make();
    for (int i = 0; i < 50; ++i) p->UpgradeBoostSpeed();
    // Fifty additions of a fiftieth of 0.2 end just short of it, which also costs the price one
    // coin: 127499 instead of 51 * 2500 = 127500.
    EXPECT_EQ(p->BoostSpeed().Value(), 0.199999884f);
    EXPECT_EQ(p->SpeedPercent().Value(), 0.9999994f);
    EXPECT_EQ(p->SpeedPrice().Value(), 127499);
    EXPECT_EQ(store->GetFloat("boost_speed", -1), 0.199999884f);
    p->UpgradeBoostSpeed();
    // The running player is not clamped and goes past 100 percent; only the stored value is held
    // at 0.2.
    EXPECT_EQ(p->SpeedPercent().Value(), 1.0199994f);
    EXPECT_EQ(store->GetFloat("boost_speed", -1), 0.2f);
    // Loading the clamped 0.2 gives the full price, one coin more than the sum of fifty steps did.
    auto next = Make();
    EXPECT_EQ(next->SpeedPrice().Value(), 127500);
}

TEST_F(PlayerControllerTest, TwentyAccelerationUpgradesReachTheMaximumExactly) {
    auto p = Make();
    for (int i = 0; i < 20; ++i) p->UpgradeBoostAcceleration();
    // 20 * 0.125 is exactly 2.5, so no tolerance is needed.
    EXPECT_EQ(p->BoostAcceleration().Value(), 2.5f);
    EXPECT_EQ(p->AccelerationPrice().Value(), 0);
    // The call by type leads to the same upgrade as UpgradeBoostAcceleration: 2.5 + 0.125 in
    // memory, 2.5 in the store.
    p->UpgradeBoost(BoostItemType::Acceleration);
    EXPECT_EQ(p->BoostAcceleration().Value(), 2.625f);
    EXPECT_EQ(p->GetBoostAcceleration(), 3.625f);
    EXPECT_EQ(store->GetFloat("boost_acceleration", -1), 2.5f);
    EXPECT_EQ(Make()->BoostAcceleration().Value(), 2.5f);
}

TEST_F(PlayerControllerTest, EquipmentBoostsScaleTheCatalogueSumsButNotThePrices) {
    ShopCollection shop;
    // The maxima are 0.2 for speed, 2.5 for acceleration and 4 for coins. The skin thus adds 0.1
    // speed and 0.25 * 4 = 1 to the coin multiplier, and the jetpack adds 1 to acceleration.
    shop.skins = {Item("Ninja", ResourceType::Skin, 0.5f, 0.f, 0.25f)};
    shop.jetpacks = {Item("Gold", ResourceType::Jetpack, 0.f, 0.4f, 0.f)};
    store->SetString("skin", "Ninja");
    store->SetString("jetpack", "Gold");
    auto p = Make(&shop);
    EXPECT_EQ(p->EquipmentSpeedBoost(), 0.5f * 0.2f);
    EXPECT_EQ(p->EquipmentAccelerationBoost(), 0.4f * 2.5f);
    EXPECT_EQ(p->EquipmentCoinsBoost(), 1.f);
    // Written as the same float steps as the code under test, because the comparison is exact.
    EXPECT_EQ(p->GetBoostSpeed(), (0.f + 1.f) + 0.5f * 0.2f);
    EXPECT_EQ(p->GetBoostCoins(), 2.f);
    EXPECT_EQ(p->SpeedPercent().Value(), (0.5f * 0.2f + 0.f) / 0.2f);
    EXPECT_EQ(p->CoinBonusPercent().Value(), 0.25f);
    // Prices follow the bought upgrades alone, so good equipment does not make the next one
    // dearer.
    EXPECT_EQ(p->SpeedPrice().Value(), 2500);
    EXPECT_EQ(p->AccelerationPrice().Value(), 1500);
}

struct TrickCase {
    float rawCoinBoost;  // catalogue units on the equipped skin
    float coinUpgrade;
    int prize;
};

TEST_F(PlayerControllerTest, TrickPrizeRoundsHalvesToEven) {
    // The base of 200 is multiplied by 1 plus the skin's boost times 4 plus the upgrade. The two
    // skin values are exact in binary, so the products are true halves: 212.5 goes down to 212 and
    // 237.5 up to 238.
    const TrickCase cases[] = {
        {0.f, 0.f, 200},
        {0.f, 0.1f, 220},
        {0.015625f, 0.f, 212},  // multiplier 1.0625: 212.5
        {0.046875f, 0.f, 238},  // multiplier 1.1875: 237.5
        {0.f, 4.f, 1000},
    };
    for (auto& c : cases) {
        store->DeleteAll();
        ShopCollection shop;
        // StickMan is what an emptied store equips, so the boost applies without setting a skin.
        shop.skins = {Item("StickMan", ResourceType::Skin, 0.f, 0.f, c.rawCoinBoost)};
        store->SetFloat("boost_bonus_coins", c.coinUpgrade);
        auto p = Make(&shop);
        EXPECT_EQ(p->GetTrickPrize(), c.prize) << c.rawCoinBoost << " " << c.coinUpgrade;
        int before = p->Coins().Value();
        p->OnTrickCollided();
        EXPECT_EQ(p->Coins().Value() - before, c.prize);
    }
}

TEST_F(PlayerControllerTest, KeysStayWithinZeroToThree) {
    store->SetInt("keys", 2);
    auto p = Make();
    // 2 + 5 would be 7; the excess over three is dropped and not kept for later.
    p->AddKeys(5);
    EXPECT_EQ(p->Keys().Value(), 3);
    p->SaveResources();
    EXPECT_EQ(store->GetInt("keys", -1), 3);
    // Spending is done by adding the negative of the current count.
    p->AddKeys(-p->Keys().Value());
    EXPECT_EQ(p->Keys().Value(), 0);
    p->OnKeyCollected();
    EXPECT_EQ(p->Keys().Value(), 1);
}

TEST_F(PlayerControllerTest, ConsumablesStopAtZeroAndLog) {
    store->SetInt("fuel_amount", 0);
    store->SetInt("repair_amount", 2);
    auto p = Make();
    // Starts after loading, so the two messages can only come from the calls below.
    LogCapture log;
    p->AddFuel(-1);
    p->AddRepair(-5);
    EXPECT_EQ(p->FuelAmount().Value(), 0);
    EXPECT_EQ(p->RepairAmount().Value(), 0);
    EXPECT_TRUE(log.Has("AddFuel"));
    EXPECT_TRUE(log.Has("AddRepair"));
    EXPECT_EQ(store->GetInt("fuel_amount", -1), 0) << "the stored value is the one set before";
    // The player already shows 0 here while the store keeps 2.
    EXPECT_EQ(store->GetInt("repair_amount", -1), 2) << "not saved until SaveResources";
}

TEST_F(PlayerControllerTest, BombsAreUsedUntilNoneAreLeft) {
    auto p = Make();
    EXPECT_TRUE(p->TryBomb());
    EXPECT_TRUE(p->TryBomb());
    EXPECT_TRUE(p->TryBomb());
    // A fresh profile holds three bombs. The failed fourth try must leave the count at 0, or the
    // bomb collected next would not be usable.
    EXPECT_FALSE(p->TryBomb());
    EXPECT_EQ(p->BombCount().Value(), 0);
    p->OnBombCollected();
    EXPECT_TRUE(p->TryBomb());
}

TEST_F(PlayerControllerTest, CoinsOnLevelAreTheEarningsSinceTheLastSave) {
    store->SetInt("coins", 1000);
    auto p = Make();
    for (int i = 0; i < 37; ++i) p->OnCoinCollected();
    // Counted as the difference from the stored 1000, which is why saving brings it back to 0.
    EXPECT_EQ(p->GetCoinsOnLevel(), 37);
    p->SaveResources();
    EXPECT_EQ(p->GetCoinsOnLevel(), 0);
    EXPECT_EQ(store->GetInt("coins", -1), 1037);
}

TEST_F(PlayerControllerTest, OwnedItemsAreAddedOnceAndStored) {
    auto p = Make();
    p->AddSkin("StickMan");
    EXPECT_FALSE(store->HasKey("available_skins")) << "already owned: nothing written";
    int adds = 0;
    auto sub = p->AvailableSkins().ObserveAdd([&](const auto&) { ++adds; });
    p->AddSkin("Ninja");
    p->AddSkin("Ninja");
    EXPECT_EQ(adds, 1);
    // Only the bought id is stored; the default skin is left out and added again on loading.
    EXPECT_EQ(store->GetString("available_skins", ""), "Ninja");
    p->AddJetpack("Gold");
    p->AddWinnerAnimation("Salsa");
    EXPECT_EQ(store->GetString("available_jetpacks", ""), "Gold");
    EXPECT_EQ(store->GetString("available_winner_animations", ""), "Salsa");
    auto next = Make();
    // Stored ids come first and the default is appended after them.
    EXPECT_EQ(next->AvailableSkins().Items(), (std::vector<std::string>{"Ninja", "StickMan"}));
}

TEST_F(PlayerControllerTest, EquippingStoresTheIdAtOnce) {
    auto p = Make();
    // None of these setters needs a SaveResources call afterwards.
    p->SetSkin("Pirate");
    p->SetJetpack("Jet02Green");
    p->SetWinnerAnimation("Macarena");
    p->SetLevel(5);
    p->SetReview(true);
    p->SetSawTutorial(true);
    EXPECT_EQ(store->GetString("skin", ""), "Pirate");
    EXPECT_EQ(store->GetString("jetpack", ""), "Jet02Green");
    EXPECT_EQ(store->GetString("winner_animation", ""), "Macarena");
    EXPECT_EQ(store->GetInt("level", -1), 5);
    EXPECT_TRUE(p->HasReview());
    EXPECT_TRUE(p->SawTutorial());
}

TEST_F(PlayerControllerTest, DamagedEquippedIdsFallBackToTheDefaultLook) {
    store->SetString("skin", "NoSuchSkin");
    store->SetString("jetpack", "Jet99");
    std::vector<std::string> calls;
    PlayerRacerLink link;
    link.changeSkin = [&](SkinName s) { calls.emplace_back(ToString(s)); };
    link.changeJetpack = [&](JetpackType j) { calls.emplace_back(ToString(j)); };
    // Must exist before the player is made, because the warnings are logged while it loads.
    LogCapture log;
    auto p = Make(nullptr, link);
    // The racer gets the default look during initialization, so an unknown id never reaches it.
    EXPECT_EQ(calls, (std::vector<std::string>{"StickMan", "Standart"}));
    EXPECT_EQ(p->Skin().Value(), "StickMan");
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 2);
}

TEST_F(PlayerControllerTest, RaceSubscriptionsFollowThePlaceAndEndWithUnsubscribe) {
    engine::rx::ReactiveProperty<int> riderPlace(4);
    int joined = 0, left = 0;
    PlayerRacerLink link;
    link.place = &riderPlace;
    link.distancePercent = [] { return 0.25f; };
    link.subscribeRaceEvents = [&](PlayerController&) {
        ++joined;
        return engine::rx::MakeDisposable([&] { ++left; });
    };
    auto p = Make(nullptr, link);
    // The place is taken over at initialization, before any subscription.
    EXPECT_EQ(p->Place().Value(), 4);
    p->Subscribe();
    riderPlace.SetValue(2);
    EXPECT_EQ(p->Place().Value(), 2);
    // Progress is not pushed like the place; it is read from distancePercent only when this is
    // called.
    p->UpdateProgress();
    EXPECT_EQ(p->Progress().Value(), 0.25f);
    p->Unsubscribe();
    riderPlace.SetValue(1);
    // After unsubscribing the player keeps the last place it saw.
    EXPECT_EQ(p->Place().Value(), 2);
    EXPECT_EQ(joined, 1);
    // The player is still alive here, so the release comes from Unsubscribe and not from its
    // destruction.
    EXPECT_EQ(left, 1);
}

TEST_F(PlayerControllerTest, FinishRaisesTheClassWideEvent) {
    auto p = Make();
    int finished = 0;
    // OnFinished is shared by all players, so the subscription is made on the class and disposed
    // before the counter goes away.
    auto sub = PlayerController::OnFinished.Subscribe([&](const engine::rx::Unit&) { ++finished; });
    p->Finish();
    EXPECT_EQ(finished, 1);
    sub->Dispose();
    p->Finish();
    EXPECT_EQ(finished, 1);
}

TEST_F(PlayerControllerTest, AmountsSaturateInsteadOfWrapping) {
    store->SetInt("coins", INT_MAX - 10);
    store->SetInt("diamonds", INT_MAX);
    store->SetInt("fuel_amount", INT_MAX);
    store->SetInt("repair_amount", 2);
    auto p = Make();
    p->AddCoins(100);
    EXPECT_EQ(p->Coins().Value(), INT_MAX);
    // INT_MAX + INT_MIN is -1, which is raised to 0. A sum that wrapped in the step before would
    // already have failed.
    p->AddCoins(INT_MIN);
    EXPECT_EQ(p->Coins().Value(), 0) << "never below zero";
    p->AddDiamonds(INT_MAX);
    EXPECT_EQ(p->Diamonds().Value(), INT_MAX);
    p->AddFuel(1);
    EXPECT_EQ(p->FuelAmount().Value(), INT_MAX);
    p->AddRepair(INT_MIN);
    EXPECT_EQ(p->RepairAmount().Value(), 0);
    p->AddKeys(INT_MAX);
    EXPECT_EQ(p->Keys().Value(), 3);
    p->SetLevel(INT_MAX);
    p->SaveResources();
    // A separate storage object reads the values back, so the limits are shown to survive saving
    // and loading.
    PlayerStorage back(*store);
    EXPECT_EQ(back.GetCoins(), 0);
    EXPECT_EQ(back.GetDiamonds(), INT_MAX);
    EXPECT_EQ(back.GetLevel(), INT_MAX);
}

TEST_F(PlayerControllerTest, DamagedBoostsCannotMakePricesNegativeOrFree) {
    // Below 0 the multiplier would fall under 1 and prices turn negative; far above the maximum the
    // float price leaves the int range. Both read clamped, so prices stay those of a legal profile.
    const std::pair<float, int> speeds[] = {{-1.f, 2500}, {-1e30f, 2500}, {1e30f, 127500}, {0.2f, 127500}};
    for (auto [stored, price] : speeds) {
        store->SetFloat("boost_speed", stored);
        auto p = Make();
        EXPECT_EQ(p->SpeedPrice().Value(), price) << stored;
        EXPECT_GE(p->GetBoostSpeed(), 1.f) << stored;
        EXPECT_LE(p->GetBoostSpeed(), 1.2f) << stored;
    }
    store->SetFloat("boost_acceleration", -3.f);
    store->SetFloat("boost_bonus_coins", 1e9f);
    auto p = Make();
    EXPECT_EQ(p->AccelerationPrice().Value(), 1500);
    EXPECT_GT(p->CoinBonusPrice().Value(), 0);
    // The stored 1e9 is cut to the coin maximum of 4, giving a multiplier of 5.
    EXPECT_EQ(p->GetBoostCoins(), 5.f);
}
