/*
 * Tests the shop catalogue at three levels. A small hand-built collection covers queries, prices
 * and boosts; short JSON texts cover the loader's rules and error messages; and the catalogue file
 * that comes with the game is checked for completeness and for how fast a player can afford
 * things. The last group loads the file once and shares it between its tests.
 */
#include <gtest/gtest.h>

#include "support/DamagedContent.h"

#include <set>

#include "game/character/AppearanceIds.h"
#include "game/shop/ShopCollection.h"

using namespace skylane;

namespace {
// Prices and boosts of zero mean none. The label stays at its default because no test of the
// sample reads it.
ShopItem Item(const std::string& id, ResourceType type, int section, int coins, int diamonds, float speed = 0.f,
              float acceleration = 0.f, float coinBoost = 0.f) {
    ShopItem item;
    item.id = id;
    item.type = type;
    item.sectionId = section;
    item.coins = coins;
    item.diamonds = diamonds;
    item.icon = "icon." + id;
    item.boostSpeed = speed;
    item.boostAcceleration = acceleration;
    item.boostCoins = coinBoost;
    return item;
}

// Comparing ids checks order and duplicates in one go, but not the other fields.
std::vector<std::string> Ids(const std::vector<ShopItem>& items) {
    std::vector<std::string> out;
    for (auto& i : items) out.push_back(i.id);
    return out;
}

// Each entry covers a case: Gold has both prices, Clown has none, and the second Ninja has a boost
// of 9 that would stand out in any total that included it.
ShopCollection Sample() {
    ShopCollection c;
    c.coinSprite = "icon.coin";
    c.diamondSprite = "icon.diamond";
    c.skins = {Item("StickMan", ResourceType::Skin, 0, 0, 0), Item("Ninja", ResourceType::Skin, 1, 0, 300, 0.1f),
               Item("Doctor", ResourceType::Skin, 0, 5000, 0, 0.f, 0.2f), Item("Clown", ResourceType::Skin, 2, 0, 0),
               Item("Ninja", ResourceType::Skin, 1, 0, 0, 9.f)};  // a second Ninja never counts
    c.jetpacks = {Item("Gold", ResourceType::Jetpack, 1, 2000, 800, 0.3f, 0.f, 0.5f),
                  Item("Standart", ResourceType::Jetpack, 0, 0, 0)};
    c.winnerAnimations = {Item("Win01", ResourceType::WinnerAnimation, 0, 0, 0),
                          Item("Salsa", ResourceType::WinnerAnimation, 0, 4000, 0, 0.f, 0.f, 0.05f)};
    return c;
}
}  // namespace

TEST(ShopCollection, CollectionsBySectionAndType) {
    auto c = Sample();
    EXPECT_EQ(Ids(c.GetCollection(ResourceType::Skin)), Ids(c.skins));
    EXPECT_EQ(Ids(c.GetCollection(ResourceType::Jetpack)), Ids(c.jetpacks));
    // Types other than Skin and Jetpack fall through to the winner animations, even ones such as
    // Fuel that have no list of their own.
    for (auto t : {ResourceType::WinnerAnimation, ResourceType::Coin, ResourceType::Shop, ResourceType::Fuel})
        EXPECT_EQ(Ids(c.GetCollection(t)), Ids(c.winnerAnimations)) << ToString(t);
    // The filter keeps catalogue order and doesn't merge equal ids, so both Ninja entries appear.
    EXPECT_EQ(Ids(c.GetSection(1, ResourceType::Skin)), (std::vector<std::string>{"Ninja", "Ninja"}));
    EXPECT_EQ(Ids(c.GetSection(0, ResourceType::Skin)), (std::vector<std::string>{"StickMan", "Doctor"}));
    EXPECT_TRUE(c.GetSection(2, ResourceType::Jetpack).empty());
}

TEST(ShopCollection, ByCurrencyWalksJetpacksThenSkinsThenWinnerAnimations) {
    auto c = Sample();
    // Gold costs 800 diamonds and Ninja 300, so these two remain. Gold has a coin price too and
    // therefore also appears in the coin list below.
    EXPECT_EQ(Ids(c.GetByCurrency(ResourceType::Diamond, false)), (std::vector<std::string>{"Gold", "Ninja"}));
    // The second argument adds the items without any price: Standart, StickMan, Clown, the second
    // Ninja and Win01. Doctor and Salsa stay out because they cost coins.
    EXPECT_EQ(Ids(c.GetByCurrency(ResourceType::Diamond, true)),
              (std::vector<std::string>{"Gold", "Standart", "StickMan", "Ninja", "Clown", "Ninja", "Win01"}));
    EXPECT_EQ(Ids(c.GetByCurrency(ResourceType::Coin, false)), (std::vector<std::string>{"Gold", "Doctor", "Salsa"}));
    // A type that is no currency matches no price. With the flag set, as in the next check, just
    // the unpriced items are left.
    EXPECT_EQ(Ids(c.GetByCurrency(ResourceType::Skin, false)), std::vector<std::string>{});
    EXPECT_EQ(Ids(c.GetByCurrency(ResourceType::Shop, true)),
              (std::vector<std::string>{"Standart", "StickMan", "Clown", "Ninja", "Win01"}));

    ShopCollection coinsOnly;
    coinsOnly.skins = {Item("Doctor", ResourceType::Skin, 0, 5000, 0)};
    coinsOnly.jetpacks = {Item("Gold", ResourceType::Jetpack, 0, 100, 0)};
    EXPECT_TRUE(coinsOnly.GetByCurrency(ResourceType::Diamond, false).empty());
    // The flag lets in unpriced items only, so things sold for coins alone stay out and the result
    // may be empty.
    EXPECT_TRUE(coinsOnly.GetByCurrency(ResourceType::Diamond, true).empty());
}

TEST(ShopCollection, CurrencySprites) {
    auto c = Sample();
    EXPECT_EQ(c.GetCurrencySprite(ResourceType::Diamond), "icon.diamond");
    EXPECT_EQ(c.GetCurrencySprite(ResourceType::Coin), "icon.coin");
    // Whatever isn't Diamond gets the coin sprite, here shown with Shop.
    EXPECT_EQ(c.GetCurrencySprite(ResourceType::Shop), "icon.coin");
}

TEST(ShopCollection, BoostTotals) {
    auto c = Sample();
    // Unknown and empty ids add 0 and are not an error.
    EXPECT_EQ(c.GetSpeedBoost("Nobody", "None", ""), 0.f);
    EXPECT_EQ(c.GetSpeedBoost("Ninja", "", ""), 0.1f) << "the first Ninja counts";
    // The floats are compared exactly, so the expected sum is written in the order skin, jetpack,
    // winner animation. Adding them in another order could round differently.
    EXPECT_EQ(c.GetSpeedBoost("Ninja", "Gold", "Win01"), (0.1f + 0.3f) + 0.f);
    EXPECT_EQ(c.GetAccelerationBoost("Doctor", "Gold", "Salsa"), 0.2f);
    EXPECT_EQ(c.GetCoinBoost("Doctor", "Gold", "Salsa"), (0.f + 0.5f) + 0.05f);
    // Gold is no skin and Ninja is no jetpack, so only Salsa's 0.05 is left.
    EXPECT_EQ(c.GetCoinBoost("Gold", "Ninja", "Salsa"), 0.05f) << "ids count only in their own list";
}

TEST(ShopCollection, PriceAndCurrencyOfAnItem) {
    auto c = Sample();
    EXPECT_EQ(c.jetpacks[0].Currency(), ShopItemCurrency::Coins);  // both prices: sold for coins
    EXPECT_EQ(c.jetpacks[0].Price(), 2000);
    EXPECT_EQ(c.skins[1].Currency(), ShopItemCurrency::Diamonds);
    EXPECT_EQ(c.skins[1].Price(), 300);
    // An item with neither price counts as unlocked by ads and reports a price of 0.
    EXPECT_EQ(c.skins[3].Currency(), ShopItemCurrency::Ads);
    EXPECT_EQ(c.skins[3].Price(), 0);
    EXPECT_EQ(ToString(ShopItemCurrency::Diamonds), "Diamonds");
    EXPECT_EQ(ToString(ShopItemCurrency::Coins), "Coins");
}

// One faulty catalogue: a name for failure output, the text to place in the skins list, and the
// parts that the first error must contain.
struct BadCase {
    const char* what;
    std::string json;
    std::vector<const char*> mustContain;
};

TEST(ShopCatalogueLoader, ErrorsNameFileEntryAndField) {
    const char* good = R"({"id":"Ninja","sectionId":1,"diamonds":300,"icon":"skin.Ninja"})";
    // The text goes between the brackets of the skins list, so it may hold several entries
    // separated by commas, as the duplicate case does.
    auto wrap = [](const std::string& skin) {
        return R"({"coinSprite":"icon.coin","diamondSprite":"icon.diamond","skins":[)" + skin +
               R"(],"jetpacks":[],"winnerAnimations":[]})";
    };
    {
        std::vector<std::string> errors;
        auto c = ShopCollection::FromJsonText(wrap(good), "cat.json", errors);
        ASSERT_TRUE(c) << (errors.empty() ? "" : errors[0]);
        // The entry gives no label and no type. The label falls back to the id, and the type comes
        // from the list the entry stands in.
        EXPECT_EQ(c->skins[0].label, "Ninja");
        EXPECT_EQ(c->skins[0].type, ResourceType::Skin);
    }
    // Each case has one fault, so the first error is the one to look at. Indexes in the messages
    // count from 0, which is why the duplicate is reported at skins[1]. The value 4e400 is beyond
    // what a double can hold, about 1.8e308. The last case cuts the first and last character off
    // the repeated text because wrap supplies its own brackets.
    const BadCase cases[] = {
        {"not json", "{", {"cat.json: malformed JSON"}},
        {"unknown id", R"({"id":"Batman","sectionId":0,"icon":"x"})", {"skins[0]: id: \"Batman\" is not a known Skin id"}},
        {"winner id in skins", R"({"id":"Win01","sectionId":0,"icon":"x"})", {"skins[0]: id:"}},
        {"duplicate", std::string(good) + "," + good, {"skins[1]: id: duplicate id \"Ninja\""}},
        {"missing section", R"({"id":"Ninja","icon":"x"})", {"skins[0]: sectionId: is missing"}},
        {"section out of range", R"({"id":"Ninja","sectionId":3,"icon":"x"})", {"skins[0]: sectionId: is 3"}},
        {"negative price", R"({"id":"Ninja","sectionId":0,"coins":-5,"icon":"x"})", {"skins[0]: coins: is -5"}},
        {"huge price", R"({"id":"Ninja","sectionId":0,"coins":2000000000,"icon":"x"})", {"skins[0]: coins: is 2000000000"}},
        {"price as text", R"({"id":"Ninja","sectionId":0,"diamonds":"300","icon":"x"})", {"skins[0]: diamonds:"}},
        {"negative boost", R"({"id":"Ninja","sectionId":0,"icon":"x","boostSpeed":-1})", {"skins[0]: boostSpeed: is -1"}},
        {"boost beyond a double", R"({"id":"Ninja","sectionId":0,"icon":"x","boostSpeed":4e400})",
         {"skins[0]: boostSpeed: number beyond the range"}},
        {"typo", R"({"id":"Ninja","sectionId":0,"icon":"x","boostSped":1})", {"skins[0]: boostSped: is not a known field"}},
        {"missing icon", R"({"id":"Ninja","sectionId":0})", {"skins[0]: icon: is missing"}},
        {"no id", R"({"sectionId":0,"icon":"x"})", {"skins[0]: id: is missing"}},
        {"long label", R"({"id":"Ninja","sectionId":0,"icon":"x","label":")" + std::string(65, 'a') + "\"}",
         {"skins[0]: label: is 65 bytes long"}},
        {"too many", damaged::Repeat(good, 201).substr(1, damaged::Repeat(good, 201).size() - 2),
         {"catalogue: skins: holds 201 elements, at most 200"}},
    };
    for (auto& c : cases) {
        std::vector<std::string> errors;
        // The broken text must be the whole file, so this case alone skips the wrapper.
        std::string text = std::string(c.what) == "not json" ? c.json : wrap(c.json);
        EXPECT_FALSE(ShopCollection::FromJsonText(text, "cat.json", errors)) << c.what;
        // Stops the test here, since the checks below read errors[0].
        ASSERT_FALSE(errors.empty()) << c.what;
        for (auto* part : c.mustContain)
            EXPECT_NE(errors[0].find(part), std::string::npos) << c.what << ": " << errors[0];
        // rfind with position 0 matches only at the start, so this tests that the message begins
        // with the file name.
        EXPECT_EQ(errors[0].rfind("cat.json: ", 0), 0u) << errors[0];
    }
}

// A skin without an icon is refused in the test above, while a winner animation without one loads.
TEST(ShopCatalogueLoader, WinnerAnimationsNeedNoIconAndMissingListsAreReported) {
    std::vector<std::string> errors;
    auto c = ShopCollection::FromJsonText(
        R"({"coinSprite":"c","diamondSprite":"d","skins":[],"jetpacks":[],"winnerAnimations":[{"id":"Salsa","sectionId":0}]})",
        "w.json", errors);
    ASSERT_TRUE(c);
    errors.clear();
    EXPECT_FALSE(ShopCollection::FromJsonText(R"({"coinSprite":"c","skins":[],"jetpacks":[]})", "w.json", errors));
    // Both faults must be reported by the same load, so the loader may not stop at the first one.
    // Joining the messages leaves their order open.
    std::string all;
    for (auto& e : errors) all += e + "\n";
    EXPECT_NE(all.find("w.json: catalogue: diamondSprite: is missing"), std::string::npos) << all;
    EXPECT_NE(all.find("w.json: catalogue: winnerAnimations: is missing"), std::string::npos) << all;
}

// The shipped catalogue: complete, valid, and shaped for the first hours of play.
class ShippedCatalogue : public ::testing::Test {
protected:
    // GoogleTest runs this once before the suite's first test. If loading fails, the assertion
    // leaves the pointer null, which is why each test begins by checking it.
    static void SetUpTestSuite() {
        std::vector<std::string> errors;
        auto c = ShopCollection::LoadFile(ShopCollection::DefaultPath(), errors);
        for (auto& e : errors) ADD_FAILURE() << e;
        ASSERT_TRUE(c);
        catalogue = new ShopCollection(std::move(*c));
    }
    // Deleting a null pointer does nothing, so this also works after a failed load.
    static void TearDownTestSuite() { delete catalogue; }
    static ShopCollection* catalogue;
};
ShopCollection* ShippedCatalogue::catalogue = nullptr;

TEST_F(ShippedCatalogue, HoldsEveryAppearanceIdOnce) {
    ASSERT_TRUE(catalogue);
    // Three checks together prove an exact match: as many different ids as items, as many items as
    // names, and each name found among the ids.
    auto check = [](const std::vector<ShopItem>& items, std::span<const std::string_view> names) {
        std::set<std::string> ids;
        for (auto& i : items) ids.insert(i.id);
        EXPECT_EQ(ids.size(), items.size());
        EXPECT_EQ(items.size(), names.size());
        for (auto n : names) EXPECT_TRUE(ids.count(std::string(n))) << n;
    };
    check(catalogue->skins, SkinNames());
    check(catalogue->jetpacks, JetpackTypeNames());
    check(catalogue->winnerAnimations, WinNames());
    EXPECT_EQ(catalogue->coinSprite, "icon.coin");
    EXPECT_EQ(catalogue->diamondSprite, "icon.diamond");
}

TEST_F(ShippedCatalogue, EveryKindFillsAllThreeSectionsWithAMixOfPrices) {
    ASSERT_TRUE(catalogue);
    for (auto type : {ResourceType::Skin, ResourceType::Jetpack, ResourceType::WinnerAnimation}) {
        for (int s = 0; s < 3; ++s) EXPECT_FALSE(catalogue->GetSection(s, type).empty()) << ToString(type) << s;
        // A set size of 3 means that coins, diamonds and ads each occur at least once for this
        // kind.
        std::set<ShopItemCurrency> currencies;
        // The start value is far above the limit of 5000, so a kind with no coin price at all
        // fails the check below.
        int cheapestCoins = 1 << 30;
        for (auto& i : catalogue->GetCollection(type)) {
            currencies.insert(i.Currency());
            if (i.coins > 0) cheapestCoins = std::min(cheapestCoins, i.coins);
        }
        EXPECT_EQ(currencies.size(), 3u) << ToString(type);
        EXPECT_LE(cheapestCoins, 5000) << ToString(type);
    }
}

TEST_F(ShippedCatalogue, DefaultsAreUnpricedAndPaidItemsGrantABoost) {
    ASSERT_TRUE(catalogue);
    for (auto* id : {"StickMan", "Standart", "Win01"}) {
        for (auto type : {ResourceType::Skin, ResourceType::Jetpack, ResourceType::WinnerAnimation})
            for (auto& i : catalogue->GetCollection(type))
                if (i.id == id) {
                    EXPECT_EQ(i.Price(), 0);
                    EXPECT_EQ(catalogue->GetSpeedBoost(i.id, "", "") + catalogue->GetCoinBoost(i.id, "", ""), 0.f);
                }
    }
    // Counts the items with a price and those among them with a boost. The loader refuses negative
    // boosts, as tested above, so a positive sum means at least one real boost and equal counts
    // mean that no priced item lacks one.
    int boosted = 0, priced = 0;
    for (auto type : {ResourceType::Skin, ResourceType::Jetpack, ResourceType::WinnerAnimation})
        for (auto& i : catalogue->GetCollection(type))
            if (i.Price() > 0) {
                ++priced;
                boosted += (i.boostSpeed + i.boostAcceleration + i.boostCoins) > 0.f;
            }
    EXPECT_EQ(boosted, priced);
    // The best equipment combination stays below two full upgrades of any boost.
    float best = catalogue->GetSpeedBoost("Astronaut", "Gold", "Win01");
    EXPECT_GT(best, 0.f);
    EXPECT_LT(best, 2.f);
}

TEST_F(ShippedCatalogue, ChestsHaveItemsToOfferAFreshPlayer) {
    ASSERT_TRUE(catalogue);
    int candidates = 0;
    // The list holds diamond items and unpriced ones. Winner animations and the two default items
    // are left out of the count, since a fresh player gains nothing from the defaults.
    for (auto& i : catalogue->GetByCurrency(ResourceType::Diamond, true))
        if (i.type != ResourceType::WinnerAnimation && i.id != "StickMan" && i.id != "Standart") ++candidates;
    EXPECT_GE(candidates, 10);
}

// A steady player: 100 picked coins and 3 trick rings a race, 2nd place, and every 4th race a bonus
// level collected with its video. The first upgrade comes after 2-3 races; an upgrade plus the first
// skin or jetpack after 5-8; the cheapest diamond item within a handful of races and the rarest
// after about an hour of races (2-3 minutes each).
TEST_F(ShippedCatalogue, EconomyPacing) {
    ASSERT_TRUE(catalogue);
    // The minimums start very high and the maximum at 0, so the first price found replaces them.
    // An item with both prices counts for both currencies.
    int cheapestGear = 1 << 30, cheapestGearDiamonds = 1 << 30, rarestDiamonds = 0;
    for (auto type : {ResourceType::Skin, ResourceType::Jetpack})
        for (auto& i : catalogue->GetCollection(type)) {
            if (i.coins > 0) cheapestGear = std::min(cheapestGear, i.coins);
            if (i.diamonds > 0) {
                cheapestGearDiamonds = std::min(cheapestGearDiamonds, i.diamonds);
                rarestDiamonds = std::max(rarestDiamonds, i.diamonds);
            }
        }
    // Adds up the income race by race and returns the first race, counted from 1, whose total
    // reaches the target. The result 501 means that 500 races weren't enough, which breaks each
    // upper limit below.
    auto raceWhen = [](int target, auto perRace) {
        int total = 0;
        for (int race = 1; race <= 500; ++race) {
            total += perRace(race);
            if (total >= target) return race;
        }
        return 501;
    };
    // Ordinary races bring 700 coins and each fourth race 2900. The totals run 700, 1400, 2100,
    // 5000, 5700, so an upgrade of 1500 is reached in race 3.
    auto coins = [](int race) { return race % 4 == 0 ? 100 + 300 + 2500 : 100 + 3 * 200; };
    // Odd races bring 65 diamonds, even ones 15 and each fourth race none, which makes 145 for
    // every four races.
    auto diamonds = [](int race) { return race % 4 == 0 ? 0 : 15 + (race % 2 ? 50 : 0); };
    int firstUpgrade = raceWhen(1500, coins);
    EXPECT_GE(firstUpgrade, 2);
    EXPECT_LE(firstUpgrade, 3);
    // The total is 5000 after race 4 and 10000 after race 8, so the limits of 5 and 8 hold only
    // while the cheapest skin or jetpack costs between 3501 and 8500 coins.
    int firstGear = raceWhen(1500 + cheapestGear, coins);
    EXPECT_GE(firstGear, 5);
    EXPECT_LE(firstGear, 8);
    // The totals are 80 after race 2 and 290 after race 7, and race 8 adds nothing. The cheapest
    // diamond price must therefore lie between 81 and 290.
    int firstDiamondGear = raceWhen(cheapestGearDiamonds, diamonds);
    EXPECT_GE(firstDiamondGear, 3);
    EXPECT_LE(firstDiamondGear, 8);
    // Race 19 brings the total to 725 and race 20 adds nothing, so the dearest item has to cost
    // more than 725 diamonds to pass.
    EXPECT_GE(raceWhen(rarestDiamonds, diamonds), 20) << "the rarest item takes about an hour of races";
}
