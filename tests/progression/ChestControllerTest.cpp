/*
 * Checks the prize draws of a chest game: the exact weight tables, the weighted walk over them,
 * the layout of a generated box and the choice of shop items. A test loads a player from the
 * profile store, hands it with a small catalogue to a ChestController, then draws many times and
 * compares the results with sets or frequencies. The table behind BestWeights is shared by the
 * whole process and can lose an entry while chests run, so the fixture saves and restores it. The
 * fixture also seeds the random generator, which makes the statistical checks repeatable.
 */
#include <cmath>
#include <set>

#include "TestProfile.h"
#include "engine/core/Random.h"
#include "game/progression/ChestController.h"
#include "game/progression/PlayerController.h"
#include "game/shop/ShopCollection.h"

using namespace skylane;

namespace {
// The icon is built from the id, so Gold gets icon.Gold and a test can check a prize's sprite from
// its ID alone.
ShopItem Item(const std::string& id, ResourceType type, int coins, int diamonds) {
    ShopItem item;
    item.id = id;
    item.type = type;
    item.coins = coins;
    item.diamonds = diamonds;
    item.icon = "icon." + id;
    return item;
}

// StickMan and Standart are owned from the start, Doctor is priced in coins and winner animations
// are not drawn, which leaves Ninja, Clown and Gold for a new player to win. Clown has no price in
// either currency and still counts as a candidate.
ShopCollection SmallShop() {
    ShopCollection shop;
    shop.coinSprite = "icon.coin";
    shop.diamondSprite = "icon.diamond";
    shop.skins = {Item("StickMan", ResourceType::Skin, 0, 0), Item("Ninja", ResourceType::Skin, 0, 300),
                  Item("Doctor", ResourceType::Skin, 5000, 0), Item("Clown", ResourceType::Skin, 0, 0)};
    shop.jetpacks = {Item("Standart", ResourceType::Jetpack, 0, 0), Item("Gold", ResourceType::Jetpack, 0, 800)};
    shop.winnerAnimations = {Item("Win01", ResourceType::WinnerAnimation, 0, 0),
                             Item("Gangnam", ResourceType::WinnerAnimation, 0, 300),
                             Item("Silly", ResourceType::WinnerAnimation, 0, 0)};
    return shop;
}

// The keys of CurrencyValuesWeight. They all lie below the smallest currency best prize, 500
// diamonds, so an ordinary prize cannot equal the best one by chance.
const std::set<int> kStandardCounts = {25, 30, 40, 50};
}  // namespace

class ChestControllerTest : public testprofile::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // Copied before the test body can drop the shop entry. Without the copy put back in
        // TearDown, later tests would start from a shortened table.
        savedBest = ChestController::BestWeights();
        engine::Random::InitState(3);
    }
    void TearDown() override {
        ChestController::BestWeights() = savedBest;
        ProfileTest::TearDown();
    }
    // The shop's address is passed on, so callers declare a named shop before the player and it
    // outlives it. What the player owns comes from the store as it stands at this call.
    std::unique_ptr<PlayerController> Player(const ShopCollection& shop) {
        auto p = std::make_unique<PlayerController>();
        p->Initialize(PlayerStorage(*store), &shop, {});
        return p;
    }
    WeightTable<ResourceType> savedBest;
};

TEST_F(ChestControllerTest, TablesKeepTheirOrder) {
    // Order matters as much as the weights, because the walk starts at the front and a roll that
    // runs off the end takes the first key.
    EXPECT_EQ(ChestController::BestWeights(),
              (WeightTable<ResourceType>{{ResourceType::Shop, 0.2f}, {ResourceType::Diamond, 0.3f}, {ResourceType::Coin, 0.5f}}));
    EXPECT_EQ(ChestController::DiamondsWeight(), (WeightTable<int>{{1000, 0.3f}, {800, 0.2f}, {500, 0.5f}}));
    EXPECT_EQ(ChestController::CoinsWeight(), (WeightTable<int>{{10000, 0.1f}, {5000, 0.2f}, {2000, 0.3f}, {1000, 0.4f}}));
    EXPECT_EQ(ChestController::CurrenciesWeight(),
              (WeightTable<ResourceType>{{ResourceType::Diamond, 0.2f}, {ResourceType::Coin, 0.8f}}));
    EXPECT_EQ(ChestController::CurrencyValuesWeight(), (WeightTable<int>{{50, 0.1f}, {40, 0.1f}, {30, 0.3f}, {25, 0.5f}}));
}

TEST_F(ChestControllerTest, WeightedWalk) {
    auto& best = ChestController::BestWeights();
    // Added in table order and in float, since the last two cases depend on the exact rounded
    // total.
    float total = (0.2f + 0.3f) + 0.5f;
    struct Case {
        float r;
        ResourceType key;
    };
    // A range includes its lower end and excludes its upper one: 0.19 is still Shop, 0.2 is
    // already Diamond, and 0.51 has about 0.01 left after 0.2 and 0.3 are taken off, which falls
    // to Coin.
    const Case cases[] = {
        {0.f, ResourceType::Shop},
        {0.19f, ResourceType::Shop},
        {0.2f, ResourceType::Diamond},
        {0.49f, ResourceType::Diamond},
        {0.51f, ResourceType::Coin},
        {std::nextafter(total, 0.f), ResourceType::Coin},
        {total, ResourceType::Shop},  // r at the total walks off the end: the first key
    };
    for (auto& c : cases) EXPECT_EQ(ChestController::GetWeightedAt(best, c.r), c.key) << c.r;
    // r at the float total of every table: the sums whose running remainder reaches exactly 0
    // fall back to the first key; the coin tables keep a rounding sliver for their last entry.
    auto atTotal = [](const auto& table) {
        float t = 0.f;
        for (auto& e : table) t += e.second;
        return ChestController::GetWeightedAt(table, t);
    };
    EXPECT_EQ(atTotal(ChestController::DiamondsWeight()), 1000);
    EXPECT_EQ(atTotal(ChestController::CurrenciesWeight()), ResourceType::Diamond);
    EXPECT_EQ(atTotal(ChestController::CoinsWeight()), 1000);
    EXPECT_EQ(atTotal(ChestController::CurrencyValuesWeight()), 25);
    // The table as it stands once the shop entry is gone.
    WeightTable<ResourceType> withoutShop = {{ResourceType::Diamond, 0.3f}, {ResourceType::Coin, 0.5f}};
    EXPECT_EQ(atTotal(withoutShop), ResourceType::Diamond);
}

TEST_F(ChestControllerTest, BoxInvariantsAndBestPrizePosition) {
    ShopCollection shop = SmallShop();
    auto player = Player(shop);
    ChestController chest;
    chest.Initialize(&shop, player.get());
    const int draws = 20000;
    std::vector<int> positions(9, 0);
    for (int i = 0; i < draws; ++i) {
        ChestBox box = chest.GenerateBox();
        ASSERT_EQ(box.Prizes.size(), 9u);
        int copies = 0, at = -1;
        for (int k = 0; k < 9; ++k)
            if (box.Prizes[k] == box.MaxPrize) ++copies, at = k;
        ASSERT_EQ(copies, 1);
        // Slots 0 to 2 hold only ordinary prizes; the best one starts at slot 3 at the earliest.
        ASSERT_GE(at, 3);
        ++positions[at];
        for (int k = 0; k < 9; ++k) {
            if (k == at) continue;
            auto& p = box.Prizes[k];
            ASSERT_TRUE(p.Type == ResourceType::Coin || p.Type == ResourceType::Diamond);
            ASSERT_TRUE(kStandardCounts.count(p.Count)) << p.Count;
            ASSERT_TRUE(p.ID.empty());
            ASSERT_EQ(p.Sprite, p.Type == ResourceType::Diamond ? "icon.diamond" : "icon.coin");
        }
        auto& m = box.MaxPrize;
        switch (m.Type) {
            case ResourceType::Coin: ASSERT_TRUE((std::set<int>{10000, 5000, 2000, 1000}).count(m.Count)); break;
            case ResourceType::Diamond: ASSERT_TRUE((std::set<int>{1000, 800, 500}).count(m.Count)); break;
            case ResourceType::Skin:
            case ResourceType::Jetpack:
                ASSERT_EQ(m.Count, 1);
                ASSERT_TRUE((std::set<std::string>{"Ninja", "Clown", "Gold"}).count(m.ID)) << m.ID;
                ASSERT_EQ(m.Sprite, "icon." + m.ID);
                break;
            // Shop is only a key of the weight table. A draw of it must surface as the Skin or
            // Jetpack that was picked, so a bare Shop fails here.
            default: FAIL() << "best prize of type " << (int)m.Type;
        }
    }
    for (int k = 3; k <= 7; ++k) {
        // Each slot from 3 to 7 takes the best prize with chance 0.29 if no earlier slot did: 0.29
        // for slot 3, then 0.29 * 0.71 = 0.206 for slot 4.
        double expected = 0.29 * std::pow(0.71, k - 3);
        EXPECT_NEAR(positions[k] / (double)draws, expected, 0.012) << "position " << k;
    }
    // Slot 8 gets the best prize when the five slots before it passed, about 0.18, so the six
    // chances add up to 1.
    EXPECT_NEAR(positions[8] / (double)draws, std::pow(0.71, 5), 0.012);
    // Candidates remained through all the draws, so the shop entry must still be there.
    EXPECT_EQ(ChestController::BestWeights().size(), 3u);
}

TEST_F(ChestControllerTest, OwningEveryCandidateRemovesShopForGood) {
    ShopCollection shop = SmallShop();
    auto owner = Player(shop);
    for (auto id : {"Ninja", "Clown"}) owner->AddSkin(id);
    owner->AddJetpack("Gold");
    ChestController chest;
    chest.Initialize(&shop, owner.get());
    EXPECT_FALSE(chest.GetShopItem()) << "unowned winner animations are never candidates";
    chest.GenerateBox();
    ASSERT_EQ(ChestController::BestWeights(),
              (WeightTable<ResourceType>{{ResourceType::Diamond, 0.3f}, {ResourceType::Coin, 0.5f}}));

    // A later chest game in the same process, for a player who owns nothing, still never gets an item.
    store->DeleteAll();
    // Loaded after the store was wiped, so this player has just the default items.
    auto fresh = Player(shop);
    ChestController other;
    other.Initialize(&shop, fresh.get());
    // A candidate exists again, so the lack of items below comes from the shortened table and not
    // from an empty candidate list.
    ASSERT_TRUE(other.GetShopItem());
    int diamonds = 0;
    const int draws = 8000;
    for (int i = 0; i < draws; ++i) {
        auto best = other.GetBestItem();
        ASSERT_TRUE(best.Type == ResourceType::Coin || best.Type == ResourceType::Diamond);
        diamonds += best.Type == ResourceType::Diamond;
    }
    // The remaining weights are not rescaled and sum to 0.8, which gives diamonds 0.3 / 0.8 =
    // 0.375 of the draws.
    EXPECT_NEAR(diamonds / (double)draws, 0.3 / 0.8, 0.02);
}

TEST_F(ChestControllerTest, ShopItemsSkipOwnedIdsFromEitherList) {
    ShopCollection shop = SmallShop();
    auto p = Player(shop);
    p->AddJetpack("Ninja");  // an owned id drops the item whichever list holds it
    p->AddSkin("Gold");
    ChestController chest;
    chest.Initialize(&shop, p.get());
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        auto item = chest.GetShopItem();
        ASSERT_TRUE(item);
        seen.insert(item->id);
    }
    // Ninja and Gold are each dropped through the other list, which leaves Clown; the many draws
    // give any other candidate ample chance to show up.
    EXPECT_EQ(seen, (std::set<std::string>{"Clown"}));
}
