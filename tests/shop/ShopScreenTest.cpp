// The shop scene against a small catalogue: grids and fillers, taps, purchases for coins, diamonds
// and videos, equipping, boost colours, and the live dance thumbnails.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/render/RenderTexture.h"
#include "game/character/CharacterLooks.h"
#include "game/character/LookContent.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/character/RacerSkinner.h"
#include "game/progression/PlayerStorage.h"
#include "game/screens/TextCounter.h"
#include "game/shop/RealtimeCharacterItemRenderer.h"
#include "game/shop/ShopCollection.h"
#include "game/shop/ShopIcons.h"
#include "game/shop/ShopItemsRenderer.h"
#include "game/screens/ShopPresenters.h"
#include "game/screens/ShopScene.h"
#include "game/screens/ServiceLayouts.h"
#include "game/screens/ShopScroll.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/ShopTabs.h"
#include "support/FakeAds.h"

namespace shoptest {

using namespace engine;
using namespace skylane;

// With coins and diamonds both 0 an item has no price: it is either the one worn from the start or
// one that a watched video pays for.
ShopItem Item(const char* id, ResourceType type, int section, int coins, int diamonds, float speed = 0.f,
              float accel = 0.f, float coinBoost = 0.f) {
    ShopItem i;
    i.id = id;
    i.type = type;
    i.sectionId = section;
    i.coins = coins;
    i.diamonds = diamonds;
    i.boostSpeed = speed;
    i.boostAcceleration = accel;
    i.boostCoins = coinBoost;
    return i;
}

// Skins: 5 classical, 4 special, no crazy ones. Jetpacks and dances: a few each.
std::shared_ptr<ShopCollection> Catalogue() {
    // The first entry of each kind is what a fresh profile wears: StickMan, Standart and Win01.
    auto c = std::make_shared<ShopCollection>();
    const auto S = ResourceType::Skin;
    // ActionHero, Business and Mummy carry a single boost each (acceleration, coins, speed), so
    // previewing one moves one label and leaves the other two alone. Doctor is free without being
    // worn, which makes it the item for the video tests.
    c->skins = {Item("StickMan", S, 0, 0, 0),         Item("ActionHero", S, 0, 5000, 0, 0.f, 0.05f),
                Item("Swimsuit", S, 0, 5000, 0),      Item("Business", S, 0, 5000, 0, 0.f, 0.f, 0.05f),
                Item("Doctor", S, 0, 0, 0),           Item("Mummy", S, 1, 0, 150, 0.02f),
                Item("Zombie", S, 1, 0, 150),         Item("Skeleton", S, 1, 0, 180),
                Item("Viking", S, 1, 0, 200)};
    const auto J = ResourceType::Jetpack;
    c->jetpacks = {Item("Standart", J, 0, 0, 0), Item("Jet01Blue", J, 0, 4000, 0, 0.05f), Item("Jet01Pink", J, 0, 4000, 0)};
    const auto W = ResourceType::WinnerAnimation;
    c->winnerAnimations = {Item("Win01", W, 0, 0, 0), Item("Win02", W, 0, 2000, 0), Item("Chicken", W, 1, 0, 100)};
    return c;
}

// Reads through a separate read-only connection, which sees committed data alone. A value the shop
// has changed in memory but not yet written does not pass.
std::string StoredOnDisk(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    // Told apart from a stored empty text: this is the answer when the file, the table or the row
    // is missing.
    std::string out = "<none>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
        // SQLITE_TRANSIENT makes SQLite take its own copy of the key.
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Runs the whole shop scene on a 540 by 960 screen, over a database file of its own and with
// FakeAds in place of real adverts. Open builds the scene; a test that needs an owned item or a
// certain balance sets it in storage before that.
class ShopScreen : public ::testing::Test {
protected:
    static constexpr float Dt = 1.f / 60.f;
    void SetUp() override {
        FrameLoop::ResetWorld();
        SceneManager::ResetForTests();
        Runtime::SetRethrow(true);
        Input::Init();
        Input::Reset();
        EventSystem::Init();
        EventSystem::Reset();
        Canvas::SetScreenSize(540, 960);
        Input::SetScreenSize(540, 960);
        path = "/tmp/skylane-shop-" + std::to_string(getpid()) + ".db";
        SettingsStore::Open(path);
        // A file of the same name may be left from an earlier run. The flush carries the deletion
        // through to the file, which StoredOnDisk reads directly.
        SettingsStore::Instance().DeleteAll();
        SettingsStore::Instance().Flush();
        // Made anew once the store is open on the test's file. The shop saves to the same store,
        // so this object sees its purchases.
        storage = PlayerStorage(SettingsStore::Instance());
        catalogue = Catalogue();
    }
    void TearDown() override {
        // The scene goes before the store is closed, so no component is left working on a closed
        // store.
        FrameLoop::ResetWorld();
        Input::Reset();
        EventSystem::Reset();
        SettingsStore::Close();
        ::unlink(path.c_str());
    }
    // May be called again after ResetWorld, as the tests with several rounds do; tabs then points
    // at the new scene and cells from the old one must not be used.
    ShopTabs* Open(int tab = 0) {
        ShopSceneOptions o;
        o.catalogue = catalogue;
        // A folder that is not there, so the tests do not depend on icon files.
        o.iconDir = "/nonexistent-shop-icons";
        o.openTab = tab;
        {
            // Sits in a block of its own so that it has ended before the first frame runs.
            BuildScope scope;
            tabs = BuildShopScene(o);
        }
        // Two frames let the scene start up and ask for its adverts before a test looks at it.
        FrameLoop::Step(2, Dt);
        return tabs;
    }
    ShopItemPresenter* Cell(const std::string& id, ResourceType type = ResourceType::Skin) {
        ShopItemPresenter* c = tabs->Find(id, type);
        // EXPECT and not ASSERT, because GoogleTest allows ASSERT in void functions only.
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    // Calls the click directly, without finger input or hit testing. The drag test goes through
    // simulated fingers instead.
    static void Tap(ShopItemPresenter* cell) { cell->button->onClick.Invoke(); }
    // Counts over the items of every tab, so a selection left behind elsewhere is noticed.
    int Selected() const {
        int n = 0;
        for (ShopItemPresenter* c : tabs->Items()) n += c->IsSelected() ? 1 : 0;
        return n;
    }
    // Texts under a cell showing `text` (the floating texts).
    static int TextsUnder(ShopItemPresenter* cell, const std::string& text) {
        // A count and not a yes or no, so that a message shown twice is told from one shown once.
        int n = 0;
        std::vector<Text*> texts;
        cell->gameObject()->GetComponentsInChildren(texts);
        for (Text* t : texts)
            if (t->text == text) ++n;
        return n;
    }
    std::string path;
    PlayerStorage storage;
    std::shared_ptr<ShopCollection> catalogue;
    ShopTabs* tabs = nullptr;
    // Created with the fixture, before any scene, so it is there when the shop makes its first
    // requests.
    testads::FakeAds ads;
};

TEST_F(ShopScreen, EachSectionFillsItsLastRowWithEmptyCells) {
    Open();
    struct Case {
        int section;
        int items, fillers;
    };
    // Rows hold four cells: 5 items need 3 fillers to reach 8, 4 items fill their row exactly, and
    // a section with no items gets no row of fillers.
    for (Case c : {Case{0, 5, 3}, Case{1, 4, 0}, Case{2, 0, 0}}) {
        int items = 0, fillers = 0;
        for (ShopItemPresenter* cell : tabs->Items()) {
            // Jetpacks and dances use section numbers 0 and 1 as well, so without this check their
            // cells would be added to the skins.
            if (cell->GetResourceType() != ResourceType::Skin) continue;
            // A cell does not give its section here; the grid it hangs under does.
            auto* grid = cell->transform()->parent()->gameObject()->GetComponent<CollectionPresenter>();
            ASSERT_NE(grid, nullptr);
            if (grid->GetSectionId() != c.section) continue;
            (cell->GetState() == ShopItemState::Empty ? fillers : items)++;
            if (cell->GetState() == ShopItemState::Empty) { EXPECT_EQ(cell->GetId(), "empty"); }
        }
        EXPECT_EQ(items, c.items) << "section " << c.section;
        EXPECT_EQ(fillers, c.fillers) << "section " << c.section;
    }
}

TEST_F(ShopScreen, OpeningAsksForTheBannerAndAnInterstitial) {
    Open();
    // One request each, though Open has already run two frames: they are made once and not per
    // frame.
    EXPECT_EQ(ads.banners, 1);
    EXPECT_EQ(ads.inters, 1);
    // The first tab is open, the others closed.
    EXPECT_TRUE(tabs->tabs[0].tabContainer->activeSelf());
    // The button of the open tab cannot be pressed again; those of the closed tabs can.
    EXPECT_FALSE(tabs->tabs[0].tabButton->interactable);
    for (size_t i : {1u, 2u}) {
        EXPECT_FALSE(tabs->tabs[i].tabContainer->activeSelf());
        EXPECT_TRUE(tabs->tabs[i].tabButton->interactable);
    }
    // The counter starts at the stored balance instead of counting up to it.
    EXPECT_EQ(tabs->coinsCounter->CountVisual(), storage.GetCoins());
}

TEST_F(ShopScreen, DraggingScrollsTheGridWithoutBuyingOrSelecting) {
    Open();
    auto* content = tabs->tabs[0].tabContainer->GetComponent<ShopScroll>();
    ASSERT_NE(content, nullptr);
    // If everything fitted into the view, the drag below could not scroll and would prove nothing.
    ASSERT_GT(content->MaxOffset(), 0.f);
    ShopItemPresenter* cell = Cell("ActionHero");
    // The corners are only meaningful once the layout has been worked out.
    Canvas::RebuildAll();
    Vector2 corners[4];
    // Corners 0 and 2 lie opposite each other, so their average is the middle of the cell.
    cell->GetComponent<RectTransform>()->GetScreenCorners(corners);
    // Corners come top-left based; fingers are bottom-left based.
    const Vector2 at = Input::FromTopLeft((corners[0] + corners[2]) * 0.5f);
    ASSERT_TRUE(cell->GetComponent<RectTransform>()->ContainsScreenPoint(at));
    // A tap selects.
    Input::SimulateFingerDown(1, at);
    FrameLoop::Step(2, Dt);
    Input::SimulateFingerUp(1);
    FrameLoop::Step(2, Dt);
    EXPECT_TRUE(cell->IsSelected());
    // A drag that starts on the selected cell scrolls and does not apply it.
    Input::SimulateFingerDown(2, at);
    FrameLoop::Step(1, Dt);
    // Ten moves of 20 pixels, one a frame, each given from the starting point: the finger ends 200
    // pixels above where it went down.
    for (int i = 1; i <= 10; ++i) {
        Input::SimulateFingerMove(2, at + Vector2(0.f, 20.f * (float)i));
        FrameLoop::Step(1, Dt);
    }
    Input::SimulateFingerUp(2);
    FrameLoop::Step(2, Dt);
    EXPECT_GT(content->Offset(), 0.f);
    // The cell was already selected, so a release that counted as a tap would have been the second
    // one, the one that applies the item.
    EXPECT_EQ(cell->GetState(), ShopItemState::Unavailable);
    EXPECT_EQ(ads.rewards, 0);
    // Far past the end on purpose; the offset must stop exactly at its maximum.
    content->SetOffset(1e6f);
    EXPECT_EQ(content->Offset(), content->MaxOffset());
}

TEST_F(ShopScreen, FillerTapsAreIgnored) {
    Open();
    ShopItemPresenter* filler = nullptr;
    for (ShopItemPresenter* c : tabs->Items())
        if (c->GetState() == ShopItemState::Empty) filler = c;
    ASSERT_NE(filler, nullptr);
    Tap(filler);
    // The second tap matters: on an ordinary cell it applies the item.
    Tap(filler);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(filler->GetState(), ShopItemState::Empty);
}

TEST_F(ShopScreen, FirstTapSelectsAndPreviewsSecondEquips) {
    // Owned before the scene is built, so the cell opens as Available and the second tap equips it
    // without a purchase.
    storage.AddAvailableSkin("Swimsuit");
    Open();
    ShopItemPresenter* swimsuit = Cell("Swimsuit");
    ShopItemPresenter* stick = Cell("StickMan");
    ASSERT_EQ(swimsuit->GetState(), ShopItemState::Available);
    ASSERT_EQ(stick->GetState(), ShopItemState::Used);
    Tap(swimsuit);
    EXPECT_TRUE(swimsuit->IsSelected());
    EXPECT_EQ(Selected(), 1);
    // The first tap dresses the shop's model and nothing more; the stored skin below is still the
    // old one.
    EXPECT_EQ(tabs->model->CurrentSkin(), SkinName::Swimsuit);
    EXPECT_EQ(swimsuit->GetState(), ShopItemState::Available);
    EXPECT_EQ(storage.GetSkin(), "StickMan");
    // Selecting another cell moves the selection.
    Tap(Cell("ActionHero"));
    EXPECT_FALSE(swimsuit->IsSelected());
    EXPECT_EQ(Selected(), 1);
    // The selection has moved to ActionHero in between, so this tap counts as a first one again
    // and the next one equips.
    Tap(swimsuit);
    Tap(swimsuit);
    EXPECT_EQ(swimsuit->GetState(), ShopItemState::Used);
    EXPECT_EQ(stick->GetState(), ShopItemState::Available);
    EXPECT_EQ(storage.GetSkin(), "Swimsuit");
    // Already in the file, although the test itself has not asked for a flush.
    EXPECT_EQ(StoredOnDisk(path, PlayerStorage::Skin), "Swimsuit");
}

// Covers both currencies and all three kinds with the same steps, each time from an empty store.
TEST_F(ShopScreen, BuyingWithExactlyThePriceLeavesNothingAndEquips) {
    struct Case {
        const char* id;
        ResourceType type;
        bool coins;
        int price;
        const char* previous;
    };
    for (Case c : {Case{"ActionHero", ResourceType::Skin, true, 5000, "StickMan"},
                   Case{"Mummy", ResourceType::Skin, false, 150, "StickMan"},
                   Case{"Jet01Blue", ResourceType::Jetpack, true, 4000, "Standart"},
                   Case{"Chicken", ResourceType::WinnerAnimation, false, 100, "Win01"}}) {
        SCOPED_TRACE(c.id);
        // Removes the last round's scene before its settings are deleted, so no old cell is left
        // showing them.
        FrameLoop::ResetWorld();
        SettingsStore::Instance().DeleteAll();
        // The paying currency gets exactly the price, the other an amount that must stay put.
        // ActionHero starts with 5000 coins and 9 diamonds and ends with 0 and 9; Mummy starts
        // with 77 coins and 150 diamonds and ends with 77 and 0.
        storage.SetCoins(c.coins ? c.price : 77);
        storage.SetDiamonds(c.coins ? 9 : c.price);
        Open();
        ShopItemPresenter* cell = Cell(c.id, c.type);
        ShopItemPresenter* old = Cell(c.previous, c.type);
        ASSERT_EQ(cell->GetState(), ShopItemState::Unavailable);
        EXPECT_EQ(cell->GetPrice(), c.price);
        Tap(cell);
        // The second tap buys and equips in one go; there is no third tap to put the item on.
        Tap(cell);
        EXPECT_EQ(cell->GetState(), ShopItemState::Used);
        EXPECT_EQ(old->GetState(), ShopItemState::Available);
        EXPECT_EQ(c.coins ? storage.GetCoins() : storage.GetDiamonds(), 0);
        EXPECT_EQ(c.coins ? storage.GetDiamonds() : storage.GetCoins(), c.coins ? 9 : 77);
        const char* key = c.coins ? PlayerStorage::Coins : PlayerStorage::Diamonds;
        // The balance is in the file right after the purchase, as is the equipped item below.
        EXPECT_EQ(StoredOnDisk(path, key), "0");
        const char* equippedKey = c.type == ResourceType::Skin      ? PlayerStorage::Skin
                                  : c.type == ResourceType::Jetpack ? PlayerStorage::Jetpack
                                                                    : PlayerStorage::WinnerAnimation;
        EXPECT_EQ(StoredOnDisk(path, equippedKey), c.id);
        // The counter counts down to the new balance.
        FrameLoop::Step(60, Dt);
        EXPECT_EQ((c.coins ? tabs->coinsCounter : tabs->gemsCounter)->CountVisual(), 0);
        // Exactly one cell of the kind is in use.
        int used = 0;
        // Each kind has its own item in use, so the count is kept to the kind that was bought.
        for (ShopItemPresenter* x : tabs->Items()) used += x->GetResourceType() == c.type && x->GetState() == ShopItemState::Used;
        EXPECT_EQ(used, 1);
    }
}

TEST_F(ShopScreen, OneShortShowsTheFloatingTextAndChangesNothing) {
    struct Case {
        const char* id;
        bool coins;
        int price;
        const char* text;
    };
    for (Case c : {Case{"ActionHero", true, 5000, "金币不足！"}, Case{"Mummy", false, 150, "宝石不足！"}}) {
        SCOPED_TRACE(c.id);
        FrameLoop::ResetWorld();
        SettingsStore::Instance().DeleteAll();
        // 4999 coins against a price of 5000, or 149 diamonds against 150, with nothing in the
        // other currency.
        storage.SetCoins(c.coins ? c.price - 1 : 0);
        storage.SetDiamonds(c.coins ? 0 : c.price - 1);
        storage.Save();
        Open();
        ShopItemPresenter* cell = Cell(c.id);
        Tap(cell);
        Tap(cell);
        // Just one message: the first tap selects without trying to pay.
        EXPECT_EQ(TextsUnder(cell, c.text), 1);
        EXPECT_EQ(cell->GetState(), ShopItemState::Unavailable);
        EXPECT_EQ(Cell("StickMan")->GetState(), ShopItemState::Used);
        EXPECT_EQ(c.coins ? storage.GetCoins() : storage.GetDiamonds(), c.price - 1);
        EXPECT_EQ(storage.GetSkin(), "StickMan");
        // The starting skin counts as owned on an empty store, so the list holds it even though
        // nothing was ever added.
        EXPECT_EQ(storage.GetAvailableSkins(), (std::vector<std::string>{"StickMan"}));
        FrameLoop::Step(30, Dt);
        // Half a second later the counter still stands at the full balance, so the refused
        // purchase has not been shown as spent.
        EXPECT_EQ((c.coins ? tabs->coinsCounter : tabs->gemsCounter)->CountVisual(), c.price - 1);
    }
}

TEST_F(ShopScreen, ApplyingTheEquippedItemReturnsToTheRace) {
    bool raced = false;
    // Replaces the race with a flag, so the test sees the scene change without building a race.
    SceneManager::Register("Gameplay", [&raced] { raced = true; });
    Open();
    ShopItemPresenter* stick = Cell("StickMan");
    // Even the item already worn needs a first tap to be selected; the frame after it shows that
    // no race starts yet.
    Tap(stick);
    FrameLoop::Step(1, Dt);
    EXPECT_FALSE(raced);
    Tap(stick);
    FrameLoop::Step(1, Dt);
    EXPECT_TRUE(raced);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Gameplay");
}

TEST_F(ShopScreen, AFreeItemIsBoughtByAWatchedVideoOnly) {
    Open();
    ShopItemPresenter* doctor = Cell("Doctor");
    // Follows from both prices being 0.
    EXPECT_EQ(doctor->GetCurrency(), ShopItemCurrency::Ads);
    ASSERT_EQ(doctor->prices.size(), 1u);
    EXPECT_EQ(doctor->prices[0]->text, "免费");
    EXPECT_TRUE(doctor->adsImages[0]->activeSelf());
    EXPECT_FALSE(doctor->coinImages[0]->activeSelf());
    EXPECT_FALSE(doctor->diamondImages[0]->activeSelf());
    // Thousands are shortened with one decimal: 5000 coins read as 5.0K.
    EXPECT_EQ(Cell("ActionHero")->prices[0]->text, "5.0K");
    Tap(doctor);
    Tap(doctor);
    ASSERT_EQ(ads.rewards, 1);
    // The player looks at something else before the video reports: the answer is still the doctor's.
    Tap(Cell("Swimsuit"));
    // Any tap on another cell moves the selection, so the answer has to find the cell that asked
    // and not the one selected now. Here "0" means no reward.
    ads.Report("0");
    EXPECT_EQ(doctor->GetState(), ShopItemState::Unavailable);
    EXPECT_EQ(TextsUnder(doctor, "稍后再试！"), 1);
    EXPECT_EQ(storage.GetAvailableSkins(), (std::vector<std::string>{"StickMan"}));
    // The selection had gone to Swimsuit, so it again takes one tap to select and one to ask for
    // the video.
    Tap(doctor);
    Tap(doctor);
    ASSERT_EQ(ads.rewards, 2);
    ads.Report("1");
    EXPECT_EQ(doctor->GetState(), ShopItemState::Used);
    EXPECT_EQ(Cell("StickMan")->GetState(), ShopItemState::Available);
    EXPECT_EQ(StoredOnDisk(path, PlayerStorage::Skin), "Doctor");
    // Doctor alone is stored. StickMan is owned too, but comes from the default and is not
    // written.
    EXPECT_EQ(StoredOnDisk(path, PlayerStorage::AvailableSkins), "Doctor");
}

TEST_F(ShopScreen, AVideoThatNeverReportsLeavesTheCellAsItWas) {
    Open();
    ShopItemPresenter* doctor = Cell("Doctor");
    Tap(doctor);
    Tap(doctor);
    // Two seconds without an answer. The cell does not give up, grant anything or change its
    // state.
    FrameLoop::Step(120, Dt);
    EXPECT_EQ(doctor->GetState(), ShopItemState::Unavailable);
    // The shop is gone when the video finally reports: nothing is touched.
    FrameLoop::ResetWorld();
    // The answer arrives with the cell and its scene gone, so the pending callback must not reach
    // into them or equip the skin.
    ads.Report("1");
    EXPECT_EQ(storage.GetSkin(), "StickMan");
}

TEST_F(ShopScreen, BoostLabelsCompareThePreviewWithTheEquipment) {
    // Half of each upgrade's full level: 0.1 of 0.2 for speed, 2 of 4 for coins and 1.25 of 2.5
    // for acceleration. All three labels therefore start at 50%.
    storage.SetBoostSpeed(0.1f);
    storage.SetBoostCoins(2.f);
    storage.SetBoostAcceleration(1.25f);
    Open();
    const Color eq = tabs->boostEqualColor, up = tabs->boostGreaterColor, down = tabs->boostLessColor;
    // The colour each label has faded to (exact up to rounding in the fade).
    auto colours = [&] {
        FrameLoop::Step(40, Dt);  // past the cross-fade
        std::vector<Color> out;
        // Speed, coins, acceleration: the expected lists below use this order.
        for (Text* t : {tabs->speedBoostText, tabs->coinBonusBoostText, tabs->accelerationBoostText}) {
            // A label within rounding distance of one of the three colours is taken as that
            // colour, which allows exact comparison. A label still fading, or in some other
            // colour, keeps its own value and fails.
            Color shown = t->color;
            for (Color c : {eq, up, down})
                if (std::abs(c.r - t->color.r) + std::abs(c.g - t->color.g) + std::abs(c.b - t->color.b) < 1e-4f) shown = c;
            out.push_back(shown);
        }
        return out;
    };
    EXPECT_EQ(colours(), (std::vector<Color>{eq, eq, eq}));
    EXPECT_EQ(tabs->speedBoostText->text, "50%");
    EXPECT_EQ(tabs->coinBonusBoostText->text, "50%");
    EXPECT_EQ(tabs->accelerationBoostText->text, "50%");
    // Same boosts as the equipped stick man.
    Tap(Cell("Swimsuit"));
    EXPECT_EQ(colours(), (std::vector<Color>{eq, eq, eq}));
    // Better acceleration only.
    Tap(Cell("ActionHero"));
    // Compared with the equipped StickMan and not with the item previewed before it, which is why
    // acceleration is back to equal when Business follows.
    EXPECT_EQ(colours(), (std::vector<Color>{eq, eq, up}));
    // A boost of 0.05 adds five points to the 50 from the upgrade level.
    EXPECT_EQ(tabs->accelerationBoostText->text, "55%");
    // Better coins, then better speed.
    Tap(Cell("Business"));
    EXPECT_EQ(colours(), (std::vector<Color>{eq, up, eq}));
    EXPECT_EQ(tabs->coinBonusBoostText->text, "55%");
    Tap(Cell("Mummy"));
    EXPECT_EQ(colours(), (std::vector<Color>{up, eq, eq}));
    EXPECT_EQ(tabs->speedBoostText->text, "52%");
    // With the mummy on, the stick man is worse.
    storage.AddAvailableSkin("Mummy");
    // The scene is built again so that the Mummy's cell opens as owned; the two taps after that
    // put it on.
    FrameLoop::ResetWorld();
    Open();
    Tap(Cell("Mummy"));
    Tap(Cell("Mummy"));
    Tap(Cell("StickMan"));
    // StickMan has no speed boost against the Mummy's 0.02, so speed falls behind while the other
    // two stay level.
    EXPECT_EQ(colours(), (std::vector<Color>{down, eq, eq}));
}

TEST_F(ShopScreen, PercentagesRoundHalvesToEven) {
    struct Case {
        int (*fn)(float, float);
        float level, boost;
        int expected;
    };
    // The level's share of its full value (0.2 for speed, 4 for coins, 2.5 for acceleration) in
    // percent, plus the boost times 100. Speed at level 0.1 with boost 0.05 gives 50 + 5 = 55.
    // Coins at 0.02 give 0.5, the half that goes down to the even 0, while 0.06 gives 1.5 and goes
    // up to 2.
    for (Case c : {Case{ShopTabs::SpeedPercent, 0.f, 0.f, 0}, Case{ShopTabs::SpeedPercent, 0.2f, 0.f, 100},
                   Case{ShopTabs::SpeedPercent, 0.1f, 0.05f, 55}, Case{ShopTabs::CoinPercent, 0.f, 0.05f, 5},
                   Case{ShopTabs::CoinPercent, 0.02f, 0.f, 0},   // 0.5 goes to 0
                   Case{ShopTabs::CoinPercent, 0.06f, 0.f, 2},   // 1.5 goes to 2
                   Case{ShopTabs::AccelerationPercent, 2.5f, 0.f, 100},
                   Case{ShopTabs::AccelerationPercent, 0.f, 0.08f, 8}})
        EXPECT_EQ(c.fn(c.level, c.boost), c.expected) << c.level << " " << c.boost;
}

TEST_F(ShopScreen, ItemStateRejectsKindsThatAreNotItems) {
    Open();
    // Carries the id of an owned skin, so the refusal has to come from the kind and not from an
    // unknown name.
    ShopItem coin = Item("StickMan", ResourceType::Coin, 0, 0, 0);
    EXPECT_THROW(tabs->GetItemState(coin), std::invalid_argument);
    storage.AddAvailableJetpack("Jet01Pink");
    EXPECT_EQ(tabs->GetItemState(Item("Jet01Pink", ResourceType::Jetpack, 0, 1, 0)), ShopItemState::Available);
    // Ids are compared with their case, so this spelling does not count as owned.
    EXPECT_EQ(tabs->GetItemState(Item("jet01pink", ResourceType::Jetpack, 0, 1, 0)), ShopItemState::Unavailable);
}

TEST_F(ShopScreen, DanceThumbnailsRenderOnlyOnTheirTab) {
    Open();
    RealtimeCharacterItemRenderer* r = tabs->characterRenderer;
    // One for each dance in the catalogue, made when the shop opens and hidden until their tab is
    // shown.
    ASSERT_EQ(r->Renderers().size(), 3u);
    for (auto& [id, e] : r->Renderers()) EXPECT_FALSE(e.Visible) << id;
    const long before = r->RenderCount();
    FrameLoop::Step(30, Dt);
    // Half a second of frames on another tab draws no thumbnail at all.
    EXPECT_EQ(r->RenderCount(), before);
    // No frame is stepped before the checks below, so the click itself has to make the thumbnails
    // visible.
    tabs->tabs[2].tabButton->onClick.Invoke();
    for (auto& [id, e] : r->Renderers()) {
        EXPECT_TRUE(e.Visible) << id;
        EXPECT_TRUE(e.Camera->gameObject()->activeSelf());
        EXPECT_EQ(e.Texture->Width(), 150);
        EXPECT_EQ(e.Texture->filter(), TextureFilter::Point);
        EXPECT_EQ(e.Texture->depthBits(), 16);
        // The camera sees the overlay layer alone and its model stands on that layer, which keeps
        // the rest of the scene out of the picture.
        EXPECT_EQ(e.Camera->cullingMask, Layers::MaskOf(Layers::Overlay));
        EXPECT_EQ(e.Model->gameObject()->layer(), Layers::Overlay);
        EXPECT_EQ(e.Model->CurrentSkin(), SkinName::StickMan);
    }
    // About every 150 ms each visible thumbnail once, never all in the same frame.
    const long start = r->RenderCount();
    FrameLoop::Step(60, Dt);
    const long rendered = r->RenderCount() - start;
    // 60 frames are 1000 ms, or about 6.7 rounds of 150 ms. Six to eight rounds of three pictures
    // make 18 to 24 drawings.
    EXPECT_GE(rendered, 3 * 6);
    EXPECT_LE(rendered, 3 * 8);
    tabs->tabs[0].tabButton->onClick.Invoke();
    for (auto& [id, e] : r->Renderers()) {
        EXPECT_FALSE(e.Visible) << id;
        // Camera and model are both switched off along with the picture, not merely left undrawn.
        EXPECT_FALSE(e.Camera->gameObject()->activeSelf());
        EXPECT_FALSE(e.Model->gameObject()->activeInHierarchy());
    }
    const long hidden = r->RenderCount();
    FrameLoop::Step(60, Dt);
    EXPECT_EQ(r->RenderCount(), hidden);
}

TEST_F(ShopScreen, TheGridEndsAboveAShownBanner) {
    Open();
    auto* content = tabs->tabs[0].tabContainer->GetComponent<ShopScroll>();
    ASSERT_NE(content, nullptr);
    Canvas::RebuildAll();
    // Both measured without a banner, as the base for the differences below.
    const float withoutBanner = content->MaxOffset();
    const float viewHeight = content->view->rect().height;
    ads.bannerShown = true;
    // The frame lets the scroll notice the banner, and the rebuild after it works out the smaller
    // view.
    FrameLoop::Step(1, Dt);
    Canvas::RebuildAll();
    EXPECT_FLOAT_EQ(content->view->rect().height, viewHeight - ServiceLayouts::BannerStrip);
    // The content keeps its height while the view loses the strip, so the scroll range grows by
    // the same amount.
    EXPECT_FLOAT_EQ(content->MaxOffset(), withoutBanner + ServiceLayouts::BannerStrip);
    // Scrolled to the end, the last cell sits wholly above the banner's strip.
    content->SetOffset(1e6f);
    Canvas::RebuildAll();
    // The last skin of the last section that has any, as the third section is empty.
    ShopItemPresenter* last = tabs->Find("Viking", ResourceType::Skin);
    ASSERT_NE(last, nullptr);
    Vector2 corners[4];
    last->GetComponent<RectTransform>()->GetWorldCorners(corners);
    // Corner 0 is a lower one. The strip is given in canvas units and the corners in pixels, hence
    // the scale factor.
    EXPECT_GE(corners[0].y, ServiceLayouts::BannerStrip * Canvas::ScaleFactor());
    // Gone again: the full view, and the offset comes back inside its range.
    ads.bannerShown = false;
    FrameLoop::Step(1, Dt);
    Canvas::RebuildAll();
    // A second frame is needed: the view has its full height only after the rebuild, and the
    // offset is brought back into the shorter range after that.
    FrameLoop::Step(1, Dt);
    EXPECT_FLOAT_EQ(content->view->rect().height, viewHeight);
    EXPECT_FLOAT_EQ(content->Offset(), withoutBanner);
}

TEST_F(ShopScreen, DanceThumbnailsOutOfTheViewAreNotRedrawn) {
    Open(2);
    RealtimeCharacterItemRenderer* r = tabs->characterRenderer;
    // The shop installs this question itself. An ASSERT, since calling an empty function object
    // would throw.
    ASSERT_TRUE(r->onScreen);
    Canvas::RebuildAll();
    for (auto& [id, e] : r->Renderers()) EXPECT_TRUE(r->onScreen(id)) << id;
    // The grid pushed far down: its pictures leave the view (and the screen).
    auto* content = tabs->tabs[2].tabContainer->GetComponent<RectTransform>();
    // More than five screen heights down, so no part of a picture can still be in view.
    content->anchoredPosition.y = -5000.f;
    Canvas::RebuildAll();
    for (auto& [id, e] : r->Renderers()) EXPECT_FALSE(r->onScreen(id)) << id;
    // An id without a cell counts as out of view instead of being an error.
    EXPECT_FALSE(r->onScreen("NoSuchDance"));
}

// Works on the renderers alone, without the shop scene or its database, so pictures can be created
// and drawn step by step.
class Thumbnails : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(true);
    }
    void TearDown() override { FrameLoop::ResetWorld(); }
    // A renderer with the default offsets.
    RealtimeCharacterItemRenderer* Make() {
        BuildScope scope;
        GameObject* go = GameObject::Create("Renderer");
        auto* r = go->AddComponent<RealtimeCharacterItemRenderer>();
        // Called with a parent whenever a dance needs its model, so the renderer does not have to
        // know how characters are built.
        r->characterTemplate = [](Transform* parent) {
            return CharacterLooks::BuildCharacter(LookContent::Shared(), parent);
        };
        return r;
    }
};

TEST_F(Thumbnails, ModelsStandApartWithTheirCamerasBehind) {
    RealtimeCharacterItemRenderer* r = Make();
    for (const char* id : {"Win01", "Win02", "Chicken"}) r->Create(id, "StickMan", id, "Standart", false);
    // Five units apart along x in order of creation, so Chicken stands third although its id sorts
    // first.
    const std::pair<const char*, Vector3> expected[] = {{"Win01", {0.f, 0.f, 0.f}}, {"Win02", {5.f, 0.f, 0.f}},
                                                        {"Chicken", {10.f, 0.f, 0.f}}};
    for (auto& [id, at] : expected) {
        const CharacterRenderer& e = r->Renderers().at(id);
        EXPECT_LT(Vec3::Distance(e.Model->transform()->position(), at), 1e-5f) << id;
        // Each camera keeps the same distance of 1.5 from its own model and so moves along with
        // the spacing.
        EXPECT_LT(Vec3::Distance(e.Camera->transform()->position(), at + Vector3(0.f, 0.f, -1.5f)), 1e-5f) << id;
        EXPECT_FALSE(e.Visible);
        // The camera component stays off; the pictures are drawn on request through Render and
        // RenderQueued.
        EXPECT_FALSE(e.Camera->enabled());
        EXPECT_EQ(e.Camera->targetTexture, e.Texture);
    }
    EXPECT_EQ(r->GetTextures().size(), 3u);
}

TEST_F(Thumbnails, UnknownIdsAreIgnoredAndSkinsReachEveryModel) {
    RealtimeCharacterItemRenderer* r = Make();
    r->Create("Win01", "StickMan", "Win01", "Standart", false);
    r->Create("Win02", "StickMan", "Win02", "Standart", false);
    // No such dance was created; the call changes nothing and does not throw.
    r->SetVisibility("Salsa", true);
    for (auto& [id, e] : r->Renderers()) EXPECT_FALSE(e.Visible);
    r->SetVisibility("Win02", true);
    EXPECT_TRUE(r->Renderers().at("Win02").Visible);
    EXPECT_FALSE(r->Renderers().at("Win01").Visible);
    r->HideAll();
    EXPECT_FALSE(r->Renderers().at("Win02").Visible);
    r->SetVisibility("Win01", true);
    // The hidden model is dressed too, so it has the right skin whenever it is shown next.
    r->SetSkin("Pirate");  // one visible, one hidden
    for (auto& [id, e] : r->Renderers()) EXPECT_EQ(e.Model->CurrentSkin(), SkinName::Pirate) << id;
}

TEST_F(Thumbnails, ARoundSkipsPicturesOutOfSightOnceEachIsDrawn) {
    RealtimeCharacterItemRenderer* r = Make();
    for (const char* id : {"Win01", "Win02", "Chicken"}) r->Create(id, "StickMan", id, "Standart", false);
    for (const char* id : {"Win01", "Win02", "Chicken"}) r->SetVisibility(id, true);
    std::vector<std::string> asked;
    // Notes every id it is asked about, which lets the test tell a picture judged out of sight
    // from one that was never asked about.
    r->onScreen = [&asked](const std::string& id) {
        asked.push_back(id);
        return id == "Win02";
    };
    // Nothing drawn yet: every visible picture gets its first drawing wherever it is.
    r->Render();
    // Render starts a round and RenderQueued draws up to the given number from it, returning how
    // many it drew. Ten is more than there are pictures, so each call finishes its round.
    EXPECT_EQ(r->RenderQueued(10), 3);
    EXPECT_TRUE(asked.empty());
    for (int round = 0; round < 2; ++round) {
        r->Render();
        EXPECT_EQ(r->RenderQueued(10), 1) << round;
        // One first drawing plus one per round: 2, then 3. Win01 stays at its first.
        EXPECT_EQ(r->Renderers().at("Win02").Renders, 2 + round);
        EXPECT_EQ(r->Renderers().at("Win01").Renders, 1);
    }
    // Hidden pictures are not even asked about.
    asked.clear();
    r->SetVisibility("Chicken", false);
    r->Render();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "Chicken"), 0);
    // Without the question, every visible picture is drawn in each round.
    r->onScreen = nullptr;
    r->Render();
    // Win01 and Win02; Chicken was hidden above and stays out.
    EXPECT_EQ(r->RenderQueued(10), 2);
}

TEST_F(Thumbnails, TheThumbnailToolRefusesIdsThatLeaveItsFolder) {
    namespace fs = std::filesystem;
    // The output folder lies one level inside base, so a file that climbed out of it with "../"
    // would still land where the scan below finds it.
    const fs::path base = fs::temp_directory_path() / ("skylane-thumbs-" + std::to_string(getpid()));
    fs::remove_all(base);
    const fs::path out = base / "out";
    ShopItemsRenderer* r = nullptr;
    {
        BuildScope scope;
        r = GameObject::Create("Tool")->AddComponent<ShopItemsRenderer>();
        r->skinnerTemplate = [](Transform* parent) { return CharacterLooks::BuildCharacter(LookContent::Shared(), parent); };
        r->jetpackTemplate = [](Transform* parent) {
            return CharacterLooks::BuildJetpackEquipment(LookContent::Shared(), parent);
        };
        r->outputDir = out.string();
    }
    // An absolute path would replace the folder it is appended to. It points into base as well, so
    // the scan covers this case too.
    const std::string absolute = (base / "abs").string();
    const std::vector<std::string> hostile = {"../evil", "..", ".", "a/b", "a\\b", absolute, ""};
    std::vector<ShopItem> items = {Item("StickMan", ResourceType::Skin, 0, 0, 0),
                                   Item("Jet01Blue", ResourceType::Jetpack, 0, 1, 0),
                                   Item("Win02", ResourceType::WinnerAnimation, 0, 1, 0),
                                   Item("Coin", ResourceType::Coin, 0, 1, 0)};
    // Added as skins, a kind that otherwise gets a picture, so a refusal can only come from the
    // id.
    for (const std::string& id : hostile) items.push_back(Item(id.c_str(), ResourceType::Skin, 0, 1, 0));
    r->CreateTextures(items);
    // Refused ids are kept in the order given, and the coin is not among them: it has no picture
    // but its name is fine.
    EXPECT_EQ(r->Refused(), hostile);
    EXPECT_EQ(r->Textures().size(), 3u);  // no model for a coin
    r->RenderAll();
    EXPECT_EQ(r->SaveTextures(), 3);
    std::vector<std::string> written;
    // Goes through base and not just the output folder, so files beside the folder are found as
    // well.
    for (const auto& e : fs::recursive_directory_iterator(base)) written.push_back(fs::relative(e.path(), base).string());
    // Directories are read in no fixed order, so the list is sorted before it is compared.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"out", "out/Jet01Blue.png", "out/StickMan.png", "out/Win02.png"}));
    EXPECT_GT(fs::file_size(out / "StickMan.png"), 0u);
    fs::remove_all(base);
}

TEST(ShopIconFiles, OnlyPlainNamesBecomeFiles) {
    // A dot within a name is allowed, as a.b shows; it is "." and ".." as whole names that are
    // refused.
    for (const char* id : {"Ninja", "Jet01Blue", "Win01", "a.b"}) EXPECT_TRUE(ShopIcons::IsSafeId(id)) << id;
    // Both kinds of slash and the drive colon are refused on every platform, whether or not the
    // current one treats them as separators.
    for (const char* id : {"", ".", "..", "../x", "x/..", "/etc/passwd", "a/b", "a\\b", "C:x"})
        EXPECT_FALSE(ShopIcons::IsSafeId(id)) << id;
    EXPECT_EQ(ShopIcons::FileFor("/d", "Ninja"), "/d/Ninja.png");
    EXPECT_EQ(ShopIcons::FileFor("/d", "../Ninja"), "");
    // A refused id gives no icon, just as FileFor gives no path for it, and does not throw.
    EXPECT_EQ(ShopIcons::Load("/d", "../Ninja"), nullptr);
}

}  // namespace shoptest
