// The race screens against the real race scene: what each canvas shows in each loop, the menu's
// upgrades and start rule, the finish screen's schedule and buttons, and the treasure screen.
#include "flow/RaceSceneFixture.h"
#include "support/CountingAllocator.h"
#include "support/FakeAds.h"

#include <fmt/format.h>

#include <functional>
#include <optional>

#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/flow/CoreLoop.h"
#include "game/flow/GameplayController.h"
#include "game/flow/UIController.h"
#include "game/localization/Localization.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/race/WorldLabel.h"
#include "engine/ui/RectMask.h"
#include "game/screens/ShineEffect.h"
#include "game/screens/CanvasElement3D.h"
#include "game/screens/ModelStage.h"
#include "engine/render/MeshRenderer.h"
#include "game/screens/BoostItemPresenter.h"
#include "game/screens/ChestBonusGame.h"
#include "game/screens/ChestIntroduction.h"
#include "game/screens/ChestItem.h"
#include "game/screens/Collecting.h"
#include "game/screens/ConsumableResource.h"
#include "game/screens/Formatter.h"
#include "game/screens/GameplayScreen.h"
#include "game/screens/ImageCounter.h"
#include "game/screens/KeysCounter.h"
#include "game/screens/LevelFinishScreen.h"
#include "game/screens/MenuScreen.h"
#include "game/screens/TextCounter.h"
#include "game/screens/TreasureScreen.h"

namespace flowtest {

// Runs the screens inside the real race scene at a fixed 60 frames a second, with video and banner
// requests going to a fake. StartMenu loads a level, StartRace leaves its menu and Finish brings
// up the finish screen; each step works on the WorldController of the latest load. Loading again
// replaces the scene, so controller and screen pointers have to be fetched anew afterwards.
class RaceScreens : public RaceScene {
protected:
    static constexpr float Dt = 1.f / 60.f;
    void SetUp() override {
        RaceScene::SetUp();
        EventSystem::Init();
        EventSystem::Reset();
        Canvas::SetScreenSize(540, 960);
    }
    void TearDown() override {
        RaceScene::TearDown();
        EventSystem::Reset();
    }
    // Loads the race with the menu up (its groups slid in) and returns its controller.
    WorldController* StartMenu(int level) {
        LoadRace(level, false);
        // 90 frames are 1.5 s. Callers check the returned controller for null before using it.
        FrameLoop::Step(90, Dt);
        return Controller();
    }
    // Raises the ready flag and gives the state change two frames. The cast yields null unless the
    // controller really is in a CoreLoop, so asserting on the result proves that the race started.
    static CoreLoop* StartRace(WorldController* wc) {
        wc->ReadyToStart();
        FrameLoop::Step(2, Dt);
        return dynamic_cast<CoreLoop*>(wc->GameplayController()->CurrentState());
    }
    // The first level's race under way, its screens laid out once; the HUD, or nothing if it did not start.
    GameplayScreen* RacingHud() {
        WorldController* wc = StartMenu(1);
        if (!wc || !StartRace(wc)) return nullptr;
        Canvas::RebuildAll();
        return wc->UIController()->GameplayScreen();
    }
    // Rounds to the nearest whole frame: 2.5 s is 150 frames. Without the half, a quotient that
    // lands just below a whole number would lose a frame.
    static void Run(float seconds) { FrameLoop::Step((int)(seconds / Dt + 0.5f), Dt); }
    // Seconds until `done` holds (stepping frames), or nothing within `limit`.
    static std::optional<float> Until(const std::function<bool()>& done, float limit) {
        // The condition is tested before a frame is run, so one that already holds gives 0. The
        // frames stay spent, and a second call measures from where the first one stopped.
        for (float t = 0.f; t < limit; t += Dt) {
            if (done()) return t;
            FrameLoop::RunFrame(Dt);
        }
        return std::nullopt;
    }
    static size_t Drawn(Component* screen) {
        Canvas* c = screen->GetComponent<Canvas>();
        // Rebuilding first makes the count reflect what the canvas shows now and not its last
        // layout.
        c->Rebuild();
        return c->drawList().vertices.size();
    }
    // Shows the finish screen of a regular level for `place`, as the race does.
    static LevelFinishScreen* Finish(WorldController* wc, int place) {
        // Goes straight to the UI with the level's own prize and bonus for the place, so no race
        // has to be driven to its end.
        LevelController* level = wc->LevelController();
        wc->UIController()->OnFinishCoreLoop(place, level->GetDiamondsPrize(place), level->GetDiamondsBonus(place));
        return wc->UIController()->LevelFinishScreen();
    }
    // Null counts as inactive in these three overloads. A false result therefore means hidden or
    // absent, and a true one that the object exists and its parents are active too.
    static bool Active(GameObject* go) { return go && go->activeInHierarchy(); }
    static bool Active(Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    static bool Active(const UIAnimation& a) { return a.transform && a.transform->gameObject()->activeInHierarchy(); }
    static std::string PriceTag(BoostItemPresenter* b) { return b->priceText->GetText()->text; }

    // Lives for one test, so its counters add up over the cases of a loop. Such tests compare
    // differences or set the counters back.
    testads::FakeAds _ads;
};

TEST_F(RaceScreens, CanvasesShowAndHideWithTheLoops) {
    WorldController* wc = StartMenu(1);
    ASSERT_NE(wc, nullptr);
    UIController* ui = wc->UIController();
    MenuScreen* menu = ui->MenuScreen();
    GameplayScreen* hud = ui->GameplayScreen();
    LevelFinishScreen* finish = ui->LevelFinishScreen();
    PlayerController* player = wc->PlayerController();

    // Menu: level card, boosts, stocks and the hold bar; the race display only its balances.
    EXPECT_TRUE(Active(menu->level));
    EXPECT_FALSE(Active(menu->bonusLevelGroup));
    EXPECT_TRUE(Active(menu->boosters));
    EXPECT_TRUE(Active(menu->holdToPlayGroup));
    EXPECT_TRUE(Active(menu->resourcesGroup));
    EXPECT_EQ(menu->levelText->text, "关卡 " + std::to_string(wc->LevelController()->GetLevel()));
    EXPECT_EQ(menu->fuelConsumable->amountText->text, std::to_string(player->FuelAmount().Value()));
    EXPECT_EQ(hud->coinsCounter->GetText()->text, Formatter::Money(player->Coins().Value()));
    EXPECT_FALSE(Active(hud->levelProgress));
    EXPECT_FALSE(Active(hud->speedProgressGroup));
    EXPECT_GT(Drawn(menu), 0u);
    EXPECT_EQ(Drawn(finish), 0u);

    // Racing: the menu slides away and goes 3 s later; place, level, progress, bombs and keys are up.
    CoreLoop* core = StartRace(wc);
    ASSERT_NE(core, nullptr);
    EXPECT_FALSE(menu->IsShown());
    // The menu destroys itself later in this test. The weak handle can be asked about that,
    // whereas the raw pointer must not be used any more.
    Weak<MenuScreen> menuAlive(menu);
    Run(1.f);
    EXPECT_TRUE(Active(hud->levelProgress));
    EXPECT_TRUE(Active(hud->speedProgressGroup));
    EXPECT_TRUE(Active(hud->bombContainerGroup));
    EXPECT_TRUE(Active(hud->keysContainerGroup));
    EXPECT_EQ(hud->bombCounter->Shown(), PlayerController::StartBombCount);
    EXPECT_EQ(hud->level->text, std::to_string(wc->LevelController()->GetLevel()));
    // Brings the time since the start to about 3.5 s, past the 3 s after which the menu goes.
    Run(2.5f);
    EXPECT_FALSE(menuAlive) << "the menu destroys itself 3 s after the race starts";
    int place = player->Place().Value();
    EXPECT_EQ(hud->place->text, std::to_string(place) + Formatter::PlaceToOrdinal(place));
    // Set directly on the player's reactive property. The slider must follow at once, as no frame
    // is run before the check.
    player->Progress().SetValue(0.42f);
    EXPECT_FLOAT_EQ(hud->progress->value(), 0.42f);
    int coins = player->Coins().Value() + 1234;
    player->AddCoins(1234);
    // Gives the coin counter a second to reach the new total before its text is read.
    Run(1.f);
    EXPECT_EQ(hud->coinsCounter->GetText()->text, Formatter::Money(coins));

    // Finish: the race display keeps only its balances; the finish screen shows place and prize.
    core->OnFinish();
    Run(1.f);
    EXPECT_FALSE(Active(hud->levelProgress));
    EXPECT_FALSE(Active(hud->bombContainerGroup));
    // Three seconds after OnFinish in all, which is past the 2.5 s delay before the finish groups
    // appear.
    Run(2.f);
    EXPECT_TRUE(finish->view->activeSelf());
    EXPECT_GT(Drawn(finish), 0u);
    EXPECT_EQ(finish->placeNumber->text, std::to_string(place));
    EXPECT_EQ(finish->placeOrder->text, Formatter::PlaceToOrdinal(place));
    EXPECT_EQ(finish->levelPrize->text, fmt::format("+{}", wc->LevelController()->GetDiamondsPrize(place)));
    EXPECT_EQ(finish->bonusPrize->text, fmt::format("+{}", wc->LevelController()->GetDiamondsBonus(place)));
    EXPECT_FALSE(Active(finish->coinsPrizeGroup));
}

TEST_F(RaceScreens, FreshProfileMenuShowsPricesLevelAndTheHandOnce) {
    // The argument is the stored level, which counts from zero: 0 is shown to the player as level
    // 1.
    WorldController* wc = StartMenu(0);
    ASSERT_NE(wc, nullptr);
    MenuScreen* menu = wc->UIController()->MenuScreen();
    EXPECT_EQ(menu->levelText->text, "关卡 1");
    // A price of 2500 coins prints as 2.5K, and 3000 keeps its decimal as 3.0K.
    EXPECT_EQ(PriceTag(menu->speedBoost), "2.5K");
    EXPECT_EQ(PriceTag(menu->coinBonusBoost), "3.0K");
    EXPECT_EQ(PriceTag(menu->accelerationBoost), "1.5K");
    for (BoostItemPresenter* b : {menu->speedBoost, menu->coinBonusBoost, menu->accelerationBoost}) {
        EXPECT_EQ(b->boosterValueText->GetText()->text, "0%");
        EXPECT_TRUE(b->currencyCoinsGroup->activeSelf());
        EXPECT_FALSE(b->currencyAdsGroup->activeSelf());
    }
    EXPECT_EQ(menu->speedBoost->boosterTitle->text, "速度");
    EXPECT_EQ(menu->coinBonusBoost->boosterTitle->text, "金币奖励");
    EXPECT_EQ(menu->accelerationBoost->boosterTitle->text, "加速度");
    EXPECT_TRUE(Active(menu->tutorialHand));
    // The next menu of the same profile has no hand.
    LoadRace(0, false);
    FrameLoop::Step(30, Dt);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_FALSE(Active(Controller()->UIController()->MenuScreen()->tutorialHand));
}

TEST_F(RaceScreens, MenuLevelCaptionFollowsALanguageChange) {
    WorldController* wc = StartMenu(0);
    ASSERT_NE(wc, nullptr);
    MenuScreen* menu = wc->UIController()->MenuScreen();
    ASSERT_EQ(menu->levelText->text, "关卡 1");
    // The scene is not reloaded: the captions already on screen have to change by themselves
    // within three frames.
    Localization::ChangeLanguage("en");
    FrameLoop::Step(3, Dt);
    EXPECT_EQ(menu->levelText->text, "Level 1");
    EXPECT_EQ(menu->speedBoost->boosterTitle->text, "Speed");
    // Checks the way back, and leaves the language in force that the captions expected by other
    // tests are written in.
    Localization::ChangeLanguage("zh-cn");
    FrameLoop::Step(3, Dt);
    EXPECT_EQ(menu->levelText->text, "关卡 1");
}

TEST_F(RaceScreens, WorldLabelsStayHiddenWhileTheMenuIsUp) {
    WorldController* wc = StartMenu(1);
    ASSERT_NE(wc, nullptr);
    // With no labels at all the loop below would pass without checking anything.
    ASSERT_FALSE(WorldLabel::All().empty());
    for (WorldLabel* l : WorldLabel::All()) EXPECT_EQ(l->FinalAlpha(), 0.f) << l->First();
    StartRace(wc);
    Run(2.f);
    EXPECT_FALSE(WorldLabel::ScreenCovered());
    // One visible label is enough here; the test does not claim that the whole set shows at the
    // same time.
    int shown = 0;
    for (WorldLabel* l : WorldLabel::All())
        if (l->FinalAlpha() > 0.f) ++shown;
    EXPECT_GT(shown, 0);
}

TEST_F(RaceScreens, TheMenuAsksForItsBannerAndInterstitialOnceWhenItShows) {
    WorldController* wc = StartMenu(1);
    ASSERT_NE(wc, nullptr);
    EXPECT_EQ(_ads.banners, 1);
    EXPECT_EQ(_ads.inters, 1);
    // Goes through the menu's own button action and not through ReadyToStart, so its rule about
    // stocks applies as well.
    wc->UIController()->MenuScreen()->StartGame();
    FrameLoop::Step(2, Dt);
    EXPECT_TRUE(wc->IsReadyToStart());
    EXPECT_EQ(_ads.banners, 2) << "and a banner when the race starts";
    EXPECT_EQ(_ads.inters, 1);
}

TEST_F(RaceScreens, SublevelMarksAndVideoTags) {
    // Stored level 2 is the third level of a cycle of four: marks 0 to 2 lit, the last one not.
    WorldController* wc = StartMenu(2);
    ASSERT_NE(wc, nullptr);
    MenuScreen* menu = wc->UIController()->MenuScreen();
    ASSERT_EQ(wc->LevelController()->GetSubLevel(), 2);
    ASSERT_EQ(menu->subLevels.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(menu->subLevels[(size_t)i]->color, i <= 2 ? menu->activeSubLevelColor : menu->subLevelColor) << i;

    // The video tag replaces the price on every fourth speed and fifth acceleration upgrade.
    PlayerController* p = wc->PlayerController();
    // upgrade acts on the player directly, without paying, so the tags have to follow the upgrade
    // count and not the clicks on the card.
    const struct {
        BoostItemPresenter* card;
        std::function<void()> upgrade;
        int videoAt;  // upgrades after which the tag is a video (0: never within 10)
    } cases[] = {{menu->speedBoost, [p] { p->UpgradeBoostSpeed(); }, 4},
                 {menu->accelerationBoost, [p] { p->UpgradeBoostAcceleration(); }, 5},
                 {menu->coinBonusBoost, [p] { p->UpgradeBoostCoins(); }, 0}};
    for (const auto& c : cases) {
        for (int n = 1; n <= 10; ++n) {
            c.upgrade();
            // Speed shows the video after upgrades 4 and 8, acceleration after 5 and 10. A videoAt
            // of 0 stops at the first test, which also keeps the modulo from dividing by zero.
            bool video = c.videoAt > 0 && n % c.videoAt == 0;
            EXPECT_EQ(c.card->currencyAdsGroup->activeSelf(), video) << c.card->boosterTitle->text << " " << n;
            EXPECT_EQ(c.card->currencyCoinsGroup->activeSelf(), !video) << c.card->boosterTitle->text << " " << n;
        }
    }
}

TEST_F(RaceScreens, BoostClicksPayCoinsOrAVideoAndRefuseWithoutCoins) {
    WorldController* wc = StartMenu(0);
    ASSERT_NE(wc, nullptr);
    std::vector<std::string> toasts;
    ScreenLink link = wc->GetScreenLink();
    // Replaces one entry in a copy of the real link and hands it to the menu again; the other
    // entries keep working on the live scene.
    link.toast = [&](const std::string& t) { toasts.push_back(t); };
    MenuScreen* menu = wc->UIController()->MenuScreen();
    menu->Initialize(link);
    PlayerController* p = wc->PlayerController();

    // Too poor: a toast, nothing changes.
    p->AddCoins(-p->Coins().Value() + 100);
    float fill = p->SpeedPercent().Value();
    menu->OnBoostClicked(menu->speedBoost);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], "金币不足!");
    EXPECT_EQ(p->Coins().Value(), 100);
    EXPECT_EQ(p->SpeedPercent().Value(), fill);

    // Enough: the price is paid and the fill grows.
    p->AddCoins(10000);
    menu->OnBoostClicked(menu->speedBoost);
    // 100 left over plus 10000 given, less the price of 2500, is 7600.
    EXPECT_EQ(p->Coins().Value(), 10100 - 2500);
    EXPECT_GT(p->SpeedPercent().Value(), fill);

    // Price 0 (the fourth speed upgrade): a video, the upgrade only when it was watched.
    for (int i = 0; i < 3; ++i) p->UpgradeBoostSpeed();
    ASSERT_EQ(menu->speedBoost->GetPrice(), 0);
    int coins = p->Coins().Value();
    float before = p->SpeedPercent().Value();
    menu->OnBoostClicked(menu->speedBoost);
    ASSERT_EQ(_ads.rewards, 1);
    // The report "0" means no reward: a toast, and the fill stays as it was. The "1" after the
    // second click grants the upgrade.
    _ads.Report("0");
    EXPECT_EQ(toasts.back(), "稍后重试！");
    EXPECT_EQ(p->SpeedPercent().Value(), before);
    menu->OnBoostClicked(menu->speedBoost);
    _ads.Report("1");
    EXPECT_GT(p->SpeedPercent().Value(), before);
    // An upgrade paid for with a video must leave the coins alone.
    EXPECT_EQ(p->Coins().Value(), coins);
}

TEST_F(RaceScreens, StartGameNeedsFuelAndRepair) {
    // offered is the resource whose shop the menu must open instead of starting; nullopt means
    // that no shop opens. The two failing rows have plenty of the other resource, so a rule that
    // looked at the wrong one would show.
    const struct {
        const char* name;
        int fuel, repair;
        bool starts;
        std::optional<ResourceType> offered;
    } cases[] = {{"stocked", 1, 1, true, std::nullopt},
                 {"no fuel", 0, 5, false, ResourceType::Fuel},
                 {"no repair", 3, 0, false, ResourceType::Repair}};
    for (const auto& c : cases) {
        WorldController* wc = StartMenu(0);
        ASSERT_NE(wc, nullptr) << c.name;
        PlayerController* p = wc->PlayerController();
        // Adds the difference to what the profile holds, so the stock becomes exactly c.fuel;
        // repair works the same way.
        p->AddFuel(c.fuel - p->FuelAmount().Value());
        p->AddRepair(c.repair - p->RepairAmount().Value());
        std::optional<ResourceType> offered;
        ScreenLink link = wc->GetScreenLink();
        link.openConsumables = [&](ResourceType t) { offered = t; };
        MenuScreen* menu = wc->UIController()->MenuScreen();
        menu->Initialize(link);
        menu->StartGame();
        EXPECT_EQ(wc->IsReadyToStart(), c.starts) << c.name;
        EXPECT_EQ(offered, c.offered) << c.name;
        FrameLoop::Step(2, Dt);
        // The ready flag alone is not enough: two frames later the controller must have entered
        // the race, or have stayed out of it.
        EXPECT_EQ(dynamic_cast<CoreLoop*>(wc->GameplayController()->CurrentState()) != nullptr, c.starts) << c.name;
    }
}

TEST_F(RaceScreens, FinishScheduleForFirstAndSecondPlace) {
    const struct {
        int place;
        // Second place inserts the notice at 2.3 s, the moment at which first place already moves
        // its bonus. That pushes the bonus back to 4.9 s and the continue button from 4.4 s to 9.6
        // s.
        float notice, bonus, pulse, continueAt;  // seconds after ShowGroups; notice < 0: never
    } cases[] = {{1, -1.f, 2.3f, 2.8f, 4.4f}, {2, 2.3f, 4.9f, 5.4f, 9.6f}};
    for (const auto& c : cases) {
        WorldController* wc = StartMenu(1);
        ASSERT_NE(wc, nullptr);
        ASSERT_NE(StartRace(wc), nullptr);
        LevelFinishScreen* finish = Finish(wc, c.place);
        // The groups come 2.5 s after ShowFinish.
        auto shown = Until([&] { return finish->view->activeSelf(); }, 5.f);
        ASSERT_TRUE(shown);
        EXPECT_NEAR(*shown, LevelFinishScreen::ShowDelay, 0.05f) << c.place;
        // Read at the moment the groups appear and before the bonus slides in, so that any later
        // difference marks the start of its move.
        Vector2 bonusStart = finish->bonusGroup->anchoredPosition;
        float t0 = 0.f;
        std::optional<float> notice, bonusMoves, pulse, cont;
        // 11 s is enough for the latest event at 9.6 s. Each optional is filled once, so it keeps
        // the first time its condition held.
        for (float t = t0; t < 11.f; t += Dt) {
            if (!notice && Active(finish->progressNoticeGroup)) notice = t;
            if (!bonusMoves && finish->bonusGroup->anchoredPosition != bonusStart) bonusMoves = t;
            // The pulse shows as the scale dropping below 1, with a small margin against rounding.
            if (!pulse && finish->bonusGroup->localScale().x < 0.999f) pulse = t;
            if (!cont && Active(finish->continueButton)) cont = t;
            FrameLoop::RunFrame(Dt);
        }
        if (c.notice < 0.f) {
            EXPECT_FALSE(notice) << c.place;
        } else {
            ASSERT_TRUE(notice) << c.place;
            EXPECT_NEAR(*notice, c.notice, 0.05f) << c.place;
        }
        ASSERT_TRUE(bonusMoves && pulse && cont) << c.place;
        EXPECT_NEAR(*bonusMoves, c.bonus, 0.05f) << c.place;
        // The drop in scale can be seen shortly after the pulse begins, so the window is shifted:
        // for first place it runs from 2.80 to 2.90 s.
        EXPECT_NEAR(*pulse, c.pulse + 0.05f, 0.05f) << c.place;
        EXPECT_NEAR(*cont, c.continueAt, 0.05f) << c.place;
        EXPECT_EQ(finish->bonusGroup->anchoredPosition, finish->finishPositionBonusGroup);
        EXPECT_EQ(_ads.bigNatives, 1);
        EXPECT_EQ(_ads.inters2, 1);
        // The fake serves both cases, so its counters go back to zero for the next check against
        // 1.
        _ads.bigNatives = _ads.inters2 = 0;
    }
}

TEST_F(RaceScreens, PrizeIsPaidOnTheTenthIcon) {
    WorldController* wc = StartMenu(1);
    ASSERT_NE(wc, nullptr);
    ASSERT_NE(StartRace(wc), nullptr);
    PlayerController* p = wc->PlayerController();
    int before = p->Diamonds().Value();
    int place = p->Place().Value();
    LevelFinishScreen* finish = Finish(wc, place);
    Collecting* swarm = finish->GetCollecting();
    // Paid exactly when the tenth icon lands, not before.
    auto paid = Until([&] { return p->Diamonds().Value() != before; }, 8.f);
    ASSERT_TRUE(paid);
    EXPECT_EQ(swarm->Arrived(), 10);
    EXPECT_EQ(p->Diamonds().Value(), before + wc->LevelController()->GetDiamondsPrize(place));
    // With a show delay of 2.5 s, the payment has to come later than 3.8 s after the finish was
    // requested.
    EXPECT_GT(*paid, LevelFinishScreen::ShowDelay + 1.3f);
}

TEST_F(RaceScreens, BonusPressedTwicePlaysOneVideoAndCompletesByItself) {
    WorldController* wc = StartMenu(1);
    ASSERT_NE(wc, nullptr);
    ASSERT_NE(StartRace(wc), nullptr);
    PlayerController* p = wc->PlayerController();
    LevelFinishScreen* finish = Finish(wc, 1);
    Run(5.f);  // groups up, prize paid
    int diamonds = p->Diamonds().Value();
    finish->CollectingBonus();
    // A second press while the first video is still open must not ask for another one.
    finish->CollectingBonus();
    EXPECT_EQ(_ads.rewards, 1);
    ASSERT_TRUE(_ads.Report("1"));
    LevelController* level = wc->LevelController();
    auto paid = Until([&] { return p->Diamonds().Value() != diamonds; }, 3.f);
    ASSERT_TRUE(paid);
    EXPECT_EQ(p->Diamonds().Value(), diamonds + LevelController::StandardDiamondsBonus);
    // Paying the bonus does not end the level yet. The next wait starts in the frame of the
    // payment, so its length is the pause between payment and completion.
    EXPECT_FALSE(level->IsReloadRequested());
    auto completed = Until([&] { return level->IsReloadRequested(); }, 3.f);
    ASSERT_TRUE(completed);
    EXPECT_NEAR(*completed, LevelFinishScreen::CompleteAfterBonus, 0.05f);
    // The player took the bonus, so leaving by itself asks for no hidden video.
    EXPECT_EQ(_ads.hidden, 0);
}

TEST_F(RaceScreens, ContinueWithAndWithoutKeys) {
    const struct {
        int keys;
        // Fewer than three keys lead to a hidden video and a reload; three lead to the treasure
        // screen, with neither of them.
        bool hiddenVideo, treasure;
    } cases[] = {{0, true, false}, {2, true, false}, {3, false, true}};
    for (const auto& c : cases) {
        WorldController* wc = StartMenu(1);
        ASSERT_NE(wc, nullptr);
        ASSERT_NE(StartRace(wc), nullptr);
        PlayerController* p = wc->PlayerController();
        p->AddKeys(c.keys - p->Keys().Value());
        LevelFinishScreen* finish = Finish(wc, 1);
        // In first place the groups come after 2.5 s and the button 4.4 s later, at 6.9 s, so 7 s
        // is just enough.
        Run(7.f);
        ASSERT_TRUE(finish->IsContinueShown());
        // The counters carry over from earlier cases, so starting values are kept and differences
        // are checked.
        int hidden = _ads.hidden, cardsHidden = _ads.bigNativeHides;
        finish->HideFinish();
        LevelController* level = wc->LevelController();
        EXPECT_EQ(_ads.hidden - hidden, c.hiddenVideo ? 1 : 0) << c.keys;
        EXPECT_EQ(_ads.bigNativeHides - cardsHidden, 1) << "the finish's native card goes with it";
        EXPECT_EQ(level->IsTreasureRequested(), c.treasure) << c.keys;
        EXPECT_EQ(level->IsReloadRequested(), !c.treasure) << c.keys;
        if (c.treasure) {
            EXPECT_FALSE(finish->view->activeSelf());
            GameObject* treasure = wc->UIController()->TreasureScreen();
            ASSERT_NE(treasure, nullptr);
            EXPECT_NE(treasure->GetComponent<TreasureScreen>(), nullptr);
            EXPECT_EQ(p->Keys().Value(), 3) << "the keys stay until the chest game ends";
        }
        // Reloading (or leaving) the scene for the next case.
        Run(0.2f);
    }
}

TEST_F(RaceScreens, BonusLevelContinueAlwaysLeadsOn) {
    const struct {
        const char* name;
        std::optional<std::string> report;  // none: the video never reports
        int presses;
    } cases[] = {{"video reports", "0", 1}, {"video silent, pressed again", std::nullopt, 2}};
    for (const auto& c : cases) {
        // Stored level 3 is the fourth of the cycle of four, which is the bonus level.
        WorldController* wc = StartMenu(3);
        ASSERT_NE(wc, nullptr);
        ASSERT_TRUE(wc->LevelController()->IsBonusLevel());
        ASSERT_NE(StartRace(wc), nullptr);
        LevelController* level = wc->LevelController();
        wc->UIController()->OnFinishBonusCoreLoop(level->GetCoinsPrize(), level->GetCoinsBonus());
        LevelFinishScreen* finish = wc->UIController()->LevelFinishScreen();
        EXPECT_TRUE(Until([&] { return finish->IsContinueShown(); }, 10.f)) << c.name;
        int rewards = _ads.rewards;
        finish->HideFinish();
        EXPECT_EQ(_ads.rewards - rewards, 1) << c.name << ": leaving without the bonus plays a video";
        EXPECT_FALSE(level->IsReloadRequested()) << c.name;
        // Even a report of "0", which earns nothing elsewhere, lets the player go on.
        if (c.report) _ads.Report(*c.report);
        // When the video stays silent, the second press completes the level. The check on rewards
        // afterwards shows that this press asked for no further video.
        for (int i = 1; i < c.presses; ++i) finish->HideFinish();
        EXPECT_TRUE(level->IsReloadRequested()) << c.name;
        EXPECT_EQ(_ads.rewards - rewards, 1) << c.name;
        // Drops a request that was left without a report, so it cannot be answered later.
        _ads.pending.clear();
        Run(0.2f);
    }
}

TEST_F(RaceScreens, AVideoReportingAfterTheReloadTouchesNothing) {
    WorldController* wc = StartMenu(1);
    ASSERT_NE(wc, nullptr);
    ASSERT_NE(StartRace(wc), nullptr);
    // Goes null once the old scene is gone, which proves below that the world was replaced. From
    // then on wc and finish point into the destroyed scene and must not be used.
    Weak<World> oldWorld(CurrentWorld());
    LevelFinishScreen* finish = Finish(wc, 2);
    Run(10.f);
    finish->CollectingBonus();  // the video never reports in time
    ASSERT_EQ(_ads.pending.size(), 1u);
    // Leads on although no report has come, so the request outlives the screen that made it.
    finish->HideFinish();  // the bonus was pressed: continue completes
    ASSERT_TRUE(wc->LevelController()->IsReloadRequested());
    Run(0.5f);  // the scene reloads
    WorldController* next = Controller();
    ASSERT_NE(next, nullptr);
    ASSERT_FALSE(oldWorld) << "a new race scene";
    ASSERT_FALSE(next->LevelController()->IsReloadRequested());
    int diamonds = next->PlayerController()->Diamonds().Value();
    // Answers a callback whose screen no longer exists. It must neither pay the new profile view
    // nor complete the new level; the 3 s that follow would let a delayed effect show up.
    ASSERT_TRUE(_ads.Report("1"));
    Run(3.f);
    EXPECT_EQ(next->PlayerController()->Diamonds().Value(), diamonds);
    EXPECT_FALSE(next->LevelController()->IsReloadRequested());
}

TEST_F(RaceScreens, RaceDisplayChangesAllocateNothingOnceWarm) {
    GameplayScreen* hud = RacingHud();
    ASSERT_NE(hud, nullptr);
    auto cycle = [&] {
        // Alternating two values makes the texts change on every pass, so none of them can be
        // skipped as unchanged. The coins are 1190 and 1290; 1.1K for the first shows that the
        // amount is cut off and not rounded.
        for (int v : {2, 3}) {
            hud->SetPlace(v);
            hud->coinsCounter->SetCountForce(990 + v * 100);  // "1.1K", "1.2K"
            hud->SetProgress(v * 0.1f);
            Canvas::RebuildAll();
        }
    };
    cycle();  // glyphs and buffers
    long allocs = alloc_count::During([&] {
        for (int i = 0; i < 5; ++i) cycle();
    });
    EXPECT_EQ(allocs, 0);
    // The last pass used 3, which leaves 3rd place and 1290 coins, printed as 1.2K.
    EXPECT_EQ(hud->place->text, "3rd");
    EXPECT_EQ(hud->coinsCounter->GetText()->text, "1.2K");
}

TEST_F(RaceScreens, TheFirstTrickPopupAndTheFirstPlaceChangeAllocateNothing) {
    GameplayScreen* hud = RacingHud();
    ASSERT_NE(hud, nullptr);
    // Cold: nothing of either was shown before in this race.
    long allocs = alloc_count::During([&] {
        // There is no warm-up pass, unlike in the cycle test above. The popup, its text and the
        // letters of the new place must be ready by the time the race screens were laid out.
        hud->OnTrickCollided();
        hud->SetPlace(2);
        Canvas::RebuildAll();
    });
    EXPECT_EQ(allocs, 0);
    EXPECT_EQ(hud->place->text, "2nd");
    Text* shown = nullptr;
    // The search fills a vector and may allocate, so it stays outside the counted stretch.
    std::vector<Text*> labels;
    hud->gameObject()->GetComponentsInChildren(labels);
    for (Text* t : labels)
        if (t->gameObject()->name == "Popup") shown = t;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text[0], '+');
}

TEST_F(RaceScreens, TheCoinCounterPassingAThousandAllocatesNothing) {
    GameplayScreen* hud = RacingHud();
    ASSERT_NE(hud, nullptr);
    long allocs = alloc_count::During([&] {
        // 1500 switches the text from plain digits to the K form, 1.5K. This runs without a
        // warm-up, so the first such switch in a race has to be free of allocations.
        hud->coinsCounter->SetCountForce(1500);
        Canvas::RebuildAll();
    });
    EXPECT_EQ(allocs, 0);
    ASSERT_NE(hud->coinsCounter->GetText(), nullptr);
    EXPECT_EQ(hud->coinsCounter->GetText()->text, "1.5K");
}

TEST_F(RaceScreens, FirstLevelTeachesTheSpeedCap) {
    WorldController* wc = StartMenu(0);
    ASSERT_NE(wc, nullptr);
    ASSERT_NE(StartRace(wc), nullptr);
    GameplayScreen* hud = wc->UIController()->GameplayScreen();
    Run(0.5f);
    EXPECT_TRUE(hud->IsHintShown());
    // Holding still: the marker sits at half the bar; steering opens it.
    EXPECT_NEAR(hud->ShownCap(), 0.5f, 0.05f);
    // Stands in for the steering: the link below reads this local by reference, so the loop can
    // set the cap directly.
    float cap = 0.5f;
    ScreenLink link = wc->GetScreenLink();
    link.speedCap = [&cap] { return cap; };
    // Initialising again hands the display the new source of the cap; showing the progress again
    // comes after it.
    hud->Initialize(link);
    hud->ShowLevelProgress(true);
    for (float c : {0.6f, 0.8f, 1.f}) {
        cap = c;
        Run(0.1f);
        EXPECT_FLOAT_EQ(hud->ShownCap(), c);
        // The marker is placed by its anchor as a fraction of the bar, so a cap of 0.8 sits at 80
        // percent of the width.
        EXPECT_FLOAT_EQ(hud->speedCapMarker->anchorMin.x, c);
    }
    // The cap has been fully open for just 0.1 s, which is not long enough for the hint to go.
    EXPECT_TRUE(hud->IsHintShown());
    Run(GameplayScreen::HintDoneSeconds + 0.2f);
    EXPECT_FALSE(hud->IsHintShown()) << "learned: the hint goes once the cap stayed open";
}

}  // namespace flowtest

namespace flowtest {

// The treasure screen over a race that finished holding three keys.
class TreasureGame : public RaceScreens {
protected:
    // Walks the whole way to the chest game: keys filled, finish in first place, continue,
    // introduction, claim. It returns null if the continue button or an idle introduction does not
    // come in time, so callers assert on the result before they touch a chest.
    ChestBonusGame* OpenChestGame(WorldController* wc) {
        PlayerController* p = wc->PlayerController();
        // Has to come before HideFinish, which looks at the keys to choose between the treasure
        // screen and a reload.
        p->AddKeys(PlayerController::MaxKeys - p->Keys().Value());
        LevelFinishScreen* finish = Finish(wc, 1);
        if (!Until([&] { return finish->IsContinueShown(); }, 10.f)) return nullptr;
        finish->HideFinish();
        GameObject* go = wc->UIController()->TreasureScreen();
        auto* treasure = go ? go->GetComponent<TreasureScreen>() : nullptr;
        if (!treasure || !Until([&] { return treasure->introduction->IsIdle(); }, 3.f)) return nullptr;
        EXPECT_GE(treasure->introduction->Jumps(), 1) << "the chest jumps while it waits";
        treasure->introduction->OnClaimButtonClick();
        // Gives the change from the introduction to the chest game 0.6 s before a test taps
        // anything.
        Run(0.6f);
        return treasure->chestBonusGame;
    }
    // Opens chest i and lets its prize land.
    static void Open(ChestBonusGame* game, int i) {
        game->chests[(size_t)i]->OnItemClick();
        Run(1.5f);
    }
};

TEST_F(TreasureGame, HeldKeysAre3DModelsFittedToTheirSlotsAndSweepsAreClipped) {
    WorldController* wc = StartMenu(1);
    ASSERT_NE(wc, nullptr);
    // Every highlight sweep of the finish screen (its bonus buttons) runs inside a clipping mask.
    std::vector<ShineEffect*> sweeps;
    // The finish screen is still hidden at this point, so the search is told to take in inactive
    // objects.
    wc->UIController()->LevelFinishScreen()->gameObject()->GetComponentsInChildren(sweeps, true);
    EXPECT_EQ(sweeps.size(), 2u);
    for (ShineEffect* fx : sweeps) EXPECT_NE(fx->transform()->parent()->gameObject()->GetComponent<RectMask>(), nullptr);
    ASSERT_NE(StartRace(wc), nullptr);
    ChestBonusGame* game = OpenChestGame(wc);
    ASSERT_NE(game, nullptr);
    Run(1.f);
    ASSERT_EQ(game->keysCounter->images.size(), 3u);
    // Emptied first, so that the size below speaks for the chest game alone.
    sweeps.clear();
    game->gameObject()->GetComponentsInChildren(sweeps, true);
    EXPECT_EQ(sweeps.size(), 1u) << "the more-keys button";
    for (GameObject* key : game->keysCounter->images) {
        ASSERT_TRUE(key->activeSelf());
        auto* follower = key->GetComponent<StageFollower>();
        std::vector<CanvasElement3D*> fits;
        key->GetComponentsInChildren(fits);
        ASSERT_NE(follower, nullptr);
        ASSERT_EQ(fits.size(), 1u);
        CanvasElement3D* fit = fits[0];
        ASSERT_FALSE(fit->rendererToScale.empty());
        EXPECT_TRUE(fit->rendererToScale[0]->isActiveAndEnabled()) << "the model shows with its slot";
        // Fitted once: a second fit changes nothing, and the key is as wide as its box.
        EXPECT_NEAR(fit->FittingScaleFactor(), 1.f, 0.02f);
    }
    // A used key hides its model with its slot.
    Open(game, 0);
    // Keys are used up from the last slot: with three held and one spent, slot 2 goes dark while 0
    // and 1 stay.
    GameObject* used = game->keysCounter->images[2];
    EXPECT_FALSE(used->activeSelf());
    std::vector<CanvasElement3D*> fits;
    // The slot is inactive now, so inactive children have to be included to find the model at all.
    used->GetComponentsInChildren(fits, true);
    EXPECT_FALSE(fits[0]->rendererToScale[0]->isActiveAndEnabled());
}

TEST_F(TreasureGame, EachStageAsksForItsBannerAndInterstitialWhenItShows) {
    WorldController* wc = StartMenu(1);
    ASSERT_NE(wc, nullptr);
    ASSERT_NE(StartRace(wc), nullptr);
    PlayerController* p = wc->PlayerController();
    // Repeats the steps of OpenChestGame by hand, because the ad counters have to be read between
    // them.
    p->AddKeys(PlayerController::MaxKeys - p->Keys().Value());
    LevelFinishScreen* finish = Finish(wc, 1);
    ASSERT_TRUE(Until([&] { return finish->IsContinueShown(); }, 10.f));
    // Taken after the finish screen is up, so requests made by the menu, the race or the finish
    // are not counted here.
    const int banners = _ads.banners, inters = _ads.inters;
    // The introduction is made and enabled before it is handed the link: it still asks once.
    finish->HideFinish();
    Run(0.2f);
    EXPECT_EQ(_ads.banners, banners + 1);
    EXPECT_EQ(_ads.inters, inters + 1);
    auto* treasure = wc->UIController()->TreasureScreen()->GetComponent<TreasureScreen>();
    ASSERT_TRUE(Until([&] { return treasure->introduction->IsIdle(); }, 3.f));
    treasure->introduction->OnClaimButtonClick();
    Run(0.6f);
    EXPECT_EQ(_ads.banners, banners + 2) << "the chest game asks again";
    EXPECT_EQ(_ads.inters, inters + 2);
}

TEST_F(TreasureGame, FirstThreePrizesAreSmallAmountsWhicheverChestsAreTapped) {
    // Different chests in different orders. The prize must depend on how many were opened before
    // and not on which chest is tapped: in the second row chest 8 gets the first prize, chest 4
    // the second and chest 0 the third.
    const int orders[][3] = {{0, 1, 2}, {8, 4, 0}, {5, 3, 7}};
    for (const auto& order : orders) {
        WorldController* wc = StartMenu(1);
        ASSERT_NE(wc, nullptr);
        ASSERT_NE(StartRace(wc), nullptr);
        ChestBonusGame* game = OpenChestGame(wc);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(Active(game));
        EXPECT_EQ(game->CurrentKeys(), 3);
        // Copied before any chest is opened, so the comparison does not depend on what the game
        // does with its list later.
        std::vector<ChestBoxItem> expected(game->Box().Prizes.begin(), game->Box().Prizes.begin() + 3);
        PlayerController* p = wc->PlayerController();
        for (int k = 0; k < 3; ++k) {
            int coins = p->Coins().Value(), diamonds = p->Diamonds().Value();
            Open(game, order[k]);
            ChestItem* c = game->chests[(size_t)order[k]];
            EXPECT_TRUE(c->IsOpened());
            EXPECT_EQ(c->ResourceType(), expected[(size_t)k].Type);
            EXPECT_EQ(c->ResourcePrize(), expected[(size_t)k].Count);
            EXPECT_GE(c->ResourcePrize(), 25);
            EXPECT_LE(c->ResourcePrize(), 50);
            // A prize is paid in coins or in diamonds, so the sum of both gains covers either kind
            // and also catches a payment made twice.
            int gained = (p->Coins().Value() - coins) + (p->Diamonds().Value() - diamonds);
            EXPECT_EQ(gained, c->ResourcePrize()) << "credited when the icons land";
        }
        EXPECT_EQ(game->CurrentKeys(), 0);
        EXPECT_EQ(p->Keys().Value(), 3) << "the profile keeps its keys until the game ends";
        // Tapping a closed chest without keys only shakes it.
        game->chests[(size_t)(order[0] == 4 ? 3 : 4)]->OnItemClick();
        EXPECT_EQ(game->CurrentOpened(), 3);
        Run(1.2f);
        EXPECT_TRUE(game->IsOfferShown());
        Run(0.2f);
    }
}

TEST_F(TreasureGame, NinthChestCompletesWithoutAButton) {
    WorldController* wc = StartMenu(1);
    ASSERT_NE(wc, nullptr);
    ASSERT_NE(StartRace(wc), nullptr);
    ChestBonusGame* game = OpenChestGame(wc);
    ASSERT_NE(game, nullptr);
    LevelController* level = wc->LevelController();
    PlayerController* p = wc->PlayerController();
    // Runs on through the rounds, so chests 0 to 8 are opened once each.
    int next = 0;
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 3; ++k) Open(game, next++);
        // Three keys open three chests, so nine chests need two refills; no offer is taken after
        // the last round.
        if (round < 2) {
            ASSERT_TRUE(game->IsOfferShown()) << round;
            game->OnAdditionalKeysClick();
            game->OnAdditionalKeysClick();  // once per offer
            // One pending request after two presses: the second press was ignored while the video
            // was open.
            ASSERT_EQ(_ads.pending.size(), 1u);
            _ads.Report("1");
            EXPECT_EQ(game->CurrentKeys(), 3);
            Run(0.6f);
        }
    }
    EXPECT_EQ(game->CurrentOpened(), 9);
    EXPECT_FALSE(level->IsReloadRequested());
    // Nothing is pressed from here on. The check before it rules out that the reload was requested
    // already.
    auto done = Until([&] { return level->IsReloadRequested(); }, 4.f);
    ASSERT_TRUE(done) << "the ninth chest completes the game by itself";
    EXPECT_EQ(p->Keys().Value(), 0);
}

TEST_F(TreasureGame, DeclineWithAndWithoutTheReviewFlag) {
    // Without the flag one press ends the game and no video is asked for. With it the first press
    // asks for a video, and the game ends on its report or, if none comes, on the second press.
    const struct {
        const char* name;
        bool review;
        bool videoReports;
        int rewards;  // videos requested by the decline
        int presses;  // presses until the game ends
    } cases[] = {{"no review flag", false, false, 0, 1},
                 {"review flag, video reports", true, true, 1, 1},
                 {"review flag, no video", true, false, 1, 2}};
    for (const auto& c : cases) {
        WorldController* wc = StartMenu(1);
        ASSERT_NE(wc, nullptr) << c.name;
        ASSERT_NE(StartRace(wc), nullptr) << c.name;
        ChestBonusGame* game = OpenChestGame(wc);
        ASSERT_NE(game, nullptr) << c.name;
        wc->PlayerController()->SetReview(c.review);
        for (int i = 0; i < 3; ++i) Open(game, i);
        Run(3.5f);  // the offer, and the decline button 2 s later
        int rewards = _ads.rewards;
        LevelController* level = wc->LevelController();
        game->OnThanksClick();
        if (c.videoReports) {
            EXPECT_FALSE(level->IsReloadRequested()) << c.name << ": the video plays first";
            // A report of "0" is enough to end the game, as declining earns nothing that would
            // have to be watched for.
            _ads.Report("0");
        }
        for (int i = 1; i < c.presses; ++i) {
            EXPECT_FALSE(level->IsReloadRequested()) << c.name;
            game->OnThanksClick();
        }
        // Still 1 in the last case, where the second press ends the game without asking for
        // another video.
        EXPECT_EQ(_ads.rewards - rewards, c.rewards) << c.name;
        EXPECT_TRUE(level->IsReloadRequested()) << c.name;
        EXPECT_EQ(wc->PlayerController()->Keys().Value(), 0) << c.name;
        _ads.pending.clear();
        Run(0.2f);
    }
}

TEST_F(TreasureGame, TwoRequestsForTheTreasureScreenMakeOne) {
    WorldController* wc = StartMenu(1);
    ASSERT_NE(wc, nullptr);
    // The first call makes the screen and the second must hand back the same object, or two chest
    // games would run over one set of keys.
    GameObject* a = wc->UIController()->TreasureScreen();
    GameObject* b = wc->UIController()->TreasureScreen();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
}

}  // namespace flowtest
