// The race screens against the real race scene: what each canvas shows in each loop, and the
// finish screen's buttons completing the level.
#include "flow/RaceSceneFixture.h"
#include "support/CountingAllocator.h"

#include <fmt/format.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/flow/CoreLoop.h"
#include "game/flow/GameplayController.h"
#include "game/flow/UIController.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/screens/ConsumableResource.h"
#include "game/screens/Formatter.h"
#include "game/screens/GameplayScreen.h"
#include "game/screens/LevelFinishScreen.h"
#include "game/screens/MenuScreen.h"

namespace flowtest {

class RaceScreens : public RaceScene {
protected:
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
    // Loads the race with the menu up and returns its controller.
    WorldController* StartMenu(int level) {
        LoadRace(level, false);
        FrameLoop::RunFrame(1.f / 60.f);
        return Controller();
    }
    static CoreLoop* StartRace(WorldController* wc) {
        wc->ReadyToStart();
        FrameLoop::Step(2);
        return dynamic_cast<CoreLoop*>(wc->GameplayController()->CurrentState());
    }
    static size_t Drawn(Component* screen) {
        Canvas* c = screen->GetComponent<Canvas>();
        c->Rebuild();
        return c->drawList().vertices.size();
    }
    static void Tap(Button* b) {
        Canvas::RebuildAll();
        Vector2 corners[4];
        b->GetComponent<RectTransform>()->GetWorldCorners(corners);
        Input::SimulateFingerDown(5, (corners[0] + corners[2]) * 0.5f);
        FrameLoop::RunFrame(1.f / 60.f);
        Input::SimulateFingerUp(5);
        FrameLoop::RunFrame(1.f / 60.f);
    }
};

TEST_F(RaceScreens, CanvasesShowAndHideWithTheLoops) {
    WorldController* wc = StartMenu(1);
    ASSERT_NE(wc, nullptr);
    UIController* ui = wc->UIController();
    MenuScreen* menu = ui->MenuScreen();
    GameplayScreen* hud = ui->GameplayScreen();
    LevelFinishScreen* finish = ui->LevelFinishScreen();
    PlayerController* player = wc->PlayerController();

    // Menu: level card with its caption, stocks and the hold bar; the race display only its balances.
    EXPECT_TRUE(menu->level->activeSelf());
    EXPECT_FALSE(menu->bonusLevelGroup->activeSelf());
    EXPECT_TRUE(menu->holdToPlayGroup->activeSelf());
    EXPECT_TRUE(menu->resourcesGroup->activeSelf());
    EXPECT_EQ(menu->levelText->text, "关卡 " + std::to_string(wc->LevelController()->GetLevel()));
    EXPECT_EQ(menu->fuelConsumable->amountText->text, std::to_string(player->FuelAmount().Value()));
    EXPECT_EQ(menu->repairConsumable->amountText->text, std::to_string(player->RepairAmount().Value()));
    EXPECT_EQ(hud->coinsCounter->text, Formatter::Money(player->Coins().Value()));
    EXPECT_FALSE(hud->levelProgress->activeSelf());
    EXPECT_FALSE(hud->speedProgressGroup->activeSelf());
    EXPECT_GT(Drawn(menu), 0u);
    EXPECT_EQ(Drawn(finish), 0u);

    // Racing: the menu is gone; place, level and progress are up and follow the player.
    CoreLoop* core = StartRace(wc);
    ASSERT_NE(core, nullptr);
    EXPECT_FALSE(menu->IsShown());
    EXPECT_EQ(Drawn(menu), 0u);
    EXPECT_TRUE(hud->levelProgress->activeSelf());
    EXPECT_TRUE(hud->speedProgressGroup->activeSelf());
    EXPECT_EQ(hud->level->text, std::to_string(wc->LevelController()->GetLevel()));
    FrameLoop::Step(120);
    int place = player->Place().Value();
    EXPECT_EQ(hud->place->text, std::to_string(place) + Formatter::PlaceToOrdinal(place));
    player->Progress().SetValue(0.42f);
    EXPECT_FLOAT_EQ(hud->progress->value(), 0.42f);
    player->AddCoins(1234);
    EXPECT_EQ(hud->coinsCounter->text, Formatter::Money(player->Coins().Value()));

    // Finish: the race display keeps only its balances; the finish screen shows place and prize.
    core->OnFinish();
    EXPECT_FALSE(hud->levelProgress->activeSelf());
    EXPECT_TRUE(finish->view->activeSelf());
    EXPECT_GT(Drawn(finish), 0u);
    EXPECT_EQ(finish->placeNumber->text, std::to_string(place));
    EXPECT_EQ(finish->placeOrder->text, Formatter::PlaceToOrdinal(place));
    EXPECT_EQ(finish->levelPrize->text, fmt::format("+{}", wc->LevelController()->GetDiamondsPrize(place)));
    EXPECT_EQ(finish->bonusPrize->text, fmt::format("+{}", wc->LevelController()->GetDiamondsBonus(place)));
    EXPECT_EQ(finish->progressNoticeGroup->activeSelf(), place != 1);
    EXPECT_FALSE(finish->coinsPrizeGroup->activeSelf());
}

TEST_F(RaceScreens, BonusLevelShowsItsSignAndCoinPrize) {
    WorldController* wc = StartMenu(3);  // every fourth stored level is the bonus level
    ASSERT_NE(wc, nullptr);
    ASSERT_TRUE(wc->LevelController()->IsBonusLevel());
    UIController* ui = wc->UIController();
    EXPECT_TRUE(ui->MenuScreen()->bonusLevelGroup->activeSelf());
    EXPECT_FALSE(ui->MenuScreen()->level->activeSelf());
    CoreLoop* core = StartRace(wc);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(ui->GameplayScreen()->level->text, "+");
    EXPECT_FALSE(ui->GameplayScreen()->speedProgressGroup->activeSelf());
    core->OnFinish();
    LevelFinishScreen* finish = ui->LevelFinishScreen();
    EXPECT_TRUE(finish->coinsPrizeGroup->activeSelf());
    EXPECT_TRUE(finish->coinsBonusGroup->activeSelf());
    EXPECT_FALSE(finish->placeGroup->activeSelf());
    EXPECT_EQ(finish->coinsPrizeText->text, fmt::format("+{}", wc->LevelController()->GetCoinsPrize()));
}

TEST_F(RaceScreens, TappingAFinishButtonPaysAndCompletesTheLevel) {
    const struct {
        const char* name;
        bool bonus;
    } cases[] = {{"continue", false}, {"bonus", true}};
    for (const auto& c : cases) {
        WorldController* wc = StartMenu(1);
        ASSERT_NE(wc, nullptr);
        CoreLoop* core = StartRace(wc);
        ASSERT_NE(core, nullptr);
        core->OnFinish();
        LevelFinishScreen* finish = wc->UIController()->LevelFinishScreen();
        LevelController* level = wc->LevelController();
        PlayerController* player = wc->PlayerController();
        int expected = player->Diamonds().Value() + finish->Prize() + (c.bonus ? finish->Bonus() : 0);
        EXPECT_FALSE(level->IsReloadRequested()) << c.name;
        Button* pressed = c.bonus ? finish->bonusButton : finish->continueButton;
        Button* other = c.bonus ? finish->continueButton : finish->bonusButton;
        // The reload replaces the scene within these frames: read the outcome from the hook.
        bool reload = false;
        int diamonds = -1;
        int hook = FrameLoop::AddHook(Phase::Present, [&] {
            if (!reload && level->IsReloadRequested()) {
                reload = true;
                diamonds = player->Diamonds().Value();
                // Once only: the other button is shut.
                EXPECT_FALSE(other->interactable) << c.name;
            }
        }, 2000);
        Tap(pressed);
        FrameLoop::RemoveHook(hook);
        EXPECT_TRUE(reload) << c.name;
        EXPECT_EQ(diamonds, expected) << c.name;
    }
}

TEST_F(RaceScreens, RaceDisplayChangesAllocateNothingOnceWarm) {
    WorldController* wc = StartMenu(1);
    ASSERT_NE(wc, nullptr);
    ASSERT_NE(StartRace(wc), nullptr);
    GameplayScreen* hud = wc->UIController()->GameplayScreen();
    auto cycle = [&] {
        for (int v : {2, 3}) {
            hud->SetPlace(v);
            hud->SetCoins(990 + v * 100);  // "1.1K", "1.2K"
            hud->SetProgress(v * 0.1f);
            Canvas::RebuildAll();
        }
    };
    cycle();  // glyphs and buffers
    long allocs = alloc_count::During([&] {
        for (int i = 0; i < 5; ++i) cycle();
    });
    EXPECT_EQ(allocs, 0);
    EXPECT_EQ(hud->place->text, "3rd");
    EXPECT_EQ(hud->coinsCounter->text, "1.2K");
}

}  // namespace flowtest
