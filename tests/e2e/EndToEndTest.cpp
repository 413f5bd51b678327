// The whole game as a player meets it, headless, with synthetic fingers on the real screens: the
// boot screen loads the race scene, a hold on the menu starts the race, a finger flies and steers it
// to the finish, the finish screen's buttons (and the mock video behind the bonus) lead on, and the
// scene reloads into the next race. The second run goes through the treasure screen's chest game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>

#include "app/Options.h"
#include "app/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Network.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/flow/CoreLoop.h"
#include "game/flow/GameplayController.h"
#include "game/flow/StartLoop.h"
#include "game/flow/UIContainer.h"
#include "game/flow/UIController.h"
#include "game/flow/World.h"
#include "game/flow/WorldController.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/progression/PlayerStorage.h"
#include "game/screens/ChestBonusGame.h"
#include "game/screens/ChestIntroduction.h"
#include "game/screens/ChestItem.h"
#include "game/screens/LevelFinishScreen.h"
#include "game/screens/MenuScreen.h"
#include "game/screens/SdkScreenAds.h"
#include "game/screens/TreasureScreen.h"
#include "game/services/AdOverlays.h"
#include "game/services/AppTool.h"
#include "game/services/GlobalObject.h"
#include "support/RaceScene.h"

namespace {

using namespace engine;
using namespace skylane;

constexpr float Dt = 1.f / 60.f;
constexpr int Finger = 3;

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        GlobalObjectManager::Release();  // a fresh client bus, as a new run of the game has
        racescene::InitServices("e2e");
        EventSystem::Init();
        EventSystem::Reset();
        Canvas::SetScreenSize(540, 960);
        Network::SetOverrideForTests(true);
        AppTool::ResetForTests();
        AppTool::IsFirstIntoGame = true;  // each test is a first start of the game
        _profile = "/tmp/skylane-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(_serial++) + ".db";
        SettingsStore::Open(_profile);
        SettingsStore::Instance().DeleteAll();
        Random::InitState(5);
        // The screens ask the advertising facade, as the program sets them up.
        ScreenAds::SetCurrent(&SdkScreenAds::Shared());
        app::Options o;
        o.headless = true;
        app::RegisterScenes(o);
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        Input::Reset();
        EventSystem::Reset();
        Network::SetOverrideForTests(std::nullopt);
        ScreenAds::SetCurrent(nullptr);
        racescene::RemoveProfile(_profile);
    }

    static void Frame() { FrameLoop::RunFrame(Dt); }
    static bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < (int)(seconds / Dt); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    static Vector2 CentreOf(Component* c) {
        Canvas::RebuildAll();
        Vector2 corners[4];
        c->GetComponent<RectTransform>()->GetWorldCorners(corners);
        return (corners[0] + corners[2]) * 0.5f;
    }
    // A tap: down and up on the element's centre, a frame apart.
    static void Tap(Component* target) {
        Input::SimulateFingerDown(Finger + 1, CentreOf(target));
        Frame();
        Input::SimulateFingerUp(Finger + 1);
        Frame();
    }
    static bool Visible(Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    // A mock advertisement on the screen now (hidden ones are inactive), or null.
    static AdOverlay* ShownAd(const char* name) {
        GameObject* go = GameObject::Find(name);
        auto* ad = go ? go->GetComponent<AdOverlay>() : nullptr;
        return ad && ad->IsShown() ? ad : nullptr;
    }
    // Waits for each shown advertisement's close button and taps it (the reward video pays on close).
    // Two may be up at once (a hidden video over the next menu and its interstitial), one over the
    // other's close: passes go on until none is left.
    static void DismissAds() {
        for (int pass = 0; pass < 4; ++pass) {
            bool any = false;
            for (const char* name : {"UiCanvas_Inters", "UiCanvas_RewardVideo", "UiCanvas_BigNative"}) {
                GameObject* go = GameObject::Find(name);
                auto* ad = go ? go->GetComponent<AdOverlay>() : nullptr;
                if (!ad || !ad->IsShown()) continue;
                any = true;
                ASSERT_TRUE(RunUntil([&] { return Visible(ad->BtnClose); }, 20.f)) << name;
                Tap(ad->BtnClose);
            }
            if (!any) return;
        }
    }
    // The race scene's controller once it has started (its screens exist), else null.
    static WorldController* Race() {
        World* w = racescene::CurrentWorld();
        WorldController* wc = w ? w->GetWorldController() : nullptr;
        return wc && wc->UIController() && wc->GameplayController()->CurrentState() ? wc : nullptr;
    }
    // Boot screen to menu: the boot scene loads the race scene by itself.
    WorldController* Boot() {
        SceneManager::LoadScene("Boot");
        SceneManager::ApplyPendingLoad();
        EXPECT_TRUE(RunUntil([] { return Race() != nullptr; }, 15.f)) << "boot never reached the race scene";
        return Race();
    }
    // Hold on the hold-to-play bar until the race starts, then fly: the finger stays down as the
    // throttle and slides from side to side (the steering opens the speed cap) until the finish.
    static void HoldAndFly(WorldController* wc) {
        MenuScreen* menu = wc->UIController()->MenuScreen();
        ASSERT_TRUE(RunUntil([&] { return menu->holdToPlayGroup.IsActive(); }, 3.f));
        // The menu asks for an interstitial when it shows, served a second later: a player closes it first.
        RunUntil([&] { return ShownAd("UiCanvas_Inters") != nullptr; }, 2.f);
        DismissAds();
        Vector2 at = CentreOf(menu->holdToPlayGroup.transform);

        Input::SimulateFingerDown(Finger, at);
        ASSERT_TRUE(RunUntil([&] { return dynamic_cast<CoreLoop*>(wc->GameplayController()->CurrentState()) != nullptr; }, 2.f))
            << "a hold on the menu starts the race";
        LevelFinishScreen* finish = wc->UIController()->LevelFinishScreen();
        float t = 0.f;
        bool finished = RunUntil([&] {
            t += Dt;
            Input::SimulateFingerMove(Finger, at + Vector2(60.f * Mathf::Sin(t * 2.f * Mathf::PI / 1.6f), 0.f));
            return finish->IsShown();
        }, 240.f);
        Input::SimulateFingerUp(Finger);
        Frame();
        ASSERT_TRUE(finished) << "the race reaches the finish screen";
    }

    std::string _profile;
    static inline int _serial = 0;
};

TEST_F(EndToEnd, BootMenuRaceFinishCollectContinueNextRace) {
    WorldController* wc = Boot();
    ASSERT_NE(wc, nullptr);
    PlayerStorage storage(SettingsStore::Instance());
    const int fuel0 = wc->PlayerController()->FuelAmount().Value();
    ASSERT_NO_FATAL_FAILURE(HoldAndFly(wc));
    LevelFinishScreen* finish = wc->UIController()->LevelFinishScreen();
    PlayerController* player = wc->PlayerController();
    int place = finish->ShownPlace();
    int diamonds = player->Diamonds().Value();
    // The prize flies in and is paid; then the continue button appears and leads on.
    ASSERT_TRUE(RunUntil([&] { return finish->IsContinueShown(); }, 13.f));
    ASSERT_NO_FATAL_FAILURE(DismissAds());
    EXPECT_EQ(player->Diamonds().Value(), diamonds + wc->LevelController()->GetDiamondsPrize(place));
    int expectedDiamonds = player->Diamonds().Value();
    Weak<World> first(racescene::CurrentWorld());
    Tap(finish->continueButton);
    ASSERT_TRUE(RunUntil([&] { return !first && Race() != nullptr; }, 3.f)) << "the scene reloads";

    // The next race: saved stocks and prize, the level advanced on a win, a new start.
    WorldController* next = Race();
    EXPECT_EQ(next->PlayerController()->Diamonds().Value(), expectedDiamonds);
    EXPECT_EQ(next->PlayerController()->FuelAmount().Value(), fuel0 - 1);
    EXPECT_EQ(next->PlayerController()->Level().Value(), place == 1 ? 1 : 0);
    EXPECT_NE(dynamic_cast<StartLoop*>(next->GameplayController()->CurrentState()), nullptr);
    ASSERT_NO_FATAL_FAILURE(HoldAndFly(next));
}

TEST_F(EndToEnd, ThreeKeysLeadThroughTheTreasureScreen) {
    WorldController* wc = Boot();
    ASSERT_NE(wc, nullptr);
    // Two keys from earlier races; the third comes with this one.
    wc->PlayerController()->AddKeys(PlayerController::MaxKeys - wc->PlayerController()->Keys().Value());
    ASSERT_NO_FATAL_FAILURE(HoldAndFly(wc));
    LevelFinishScreen* finish = wc->UIController()->LevelFinishScreen();
    PlayerController* player = wc->PlayerController();
    // The bonus through the reward video: watched to the end, the level completes by itself.
    ASSERT_TRUE(RunUntil([&] { return Visible(finish->bonusButton); }, 12.f));
    ASSERT_NO_FATAL_FAILURE(DismissAds());
    Tap(finish->bonusButton);
    ASSERT_TRUE(RunUntil([&] { return ShownAd("UiCanvas_RewardVideo") != nullptr; }, 2.f))
        << "the bonus plays the reward video";
    ASSERT_NO_FATAL_FAILURE(DismissAds());
    ASSERT_TRUE(RunUntil([&] { return wc->LevelController()->IsTreasureRequested(); }, 5.f));
    EXPECT_FALSE(wc->LevelController()->IsReloadRequested());

    UIContainer* container = racescene::CurrentWorld()->UIContainer();
    ASSERT_NE(container->ExistingTreasureScreen(), nullptr);
    auto* treasure = container->ExistingTreasureScreen()->GetComponent<TreasureScreen>();
    ASSERT_NE(treasure, nullptr);
    ASSERT_TRUE(RunUntil([&] { return treasure->introduction->IsIdle(); }, 4.f));
    ASSERT_NO_FATAL_FAILURE(DismissAds());
    Tap(treasure->introduction->claimButton);
    ChestBonusGame* game = treasure->chestBonusGame;
    ASSERT_TRUE(RunUntil([&] { return Visible(game) && game->CurrentKeys() == 3; }, 3.f));
    ASSERT_NO_FATAL_FAILURE(DismissAds());
    Frame();
    // Three taps on three chests: three prizes of coins or diamonds, the keys in the profile still 3.
    int coins = player->Coins().Value(), diamonds = player->Diamonds().Value();
    for (int i : {0, 4, 8}) {
        ASSERT_TRUE(RunUntil([&] { return game->chests[(size_t)i]->chest->localScale().x > 50.f; }, 3.f));
        ASSERT_NO_FATAL_FAILURE(DismissAds());
        Tap(game->chests[(size_t)i]);
    }
    EXPECT_EQ(game->CurrentOpened(), 3);
    EXPECT_EQ(player->Keys().Value(), 3);
    // Out of keys: the offer, then the decline button after 2 s; declining ends the game.
    ASSERT_TRUE(RunUntil([&] { return Visible(game->thanksButton) && game->thanksButton->localScale().x > 0.99f; }, 5.f));
    EXPECT_GT(player->Coins().Value() + player->Diamonds().Value(), coins + diamonds);
    Weak<World> first(racescene::CurrentWorld());
    ASSERT_NO_FATAL_FAILURE(DismissAds());
    Tap(game->thanksButton);
    // With the review flag set, declining plays a video first; when none can be shown (the videos
    // have a pause between them) a second press goes on. The game may be gone with its scene.
    Weak<ChestBonusGame> alive(game);
    auto done = [&] { return !alive || alive->IsCompleted(); };
    RunUntil([&] { return done() || ShownAd("UiCanvas_RewardVideo"); }, 1.f);
    if (ShownAd("UiCanvas_RewardVideo")) { ASSERT_NO_FATAL_FAILURE(DismissAds()); }
    if (!done()) {
        ASSERT_NO_FATAL_FAILURE(DismissAds());
        Tap(game->thanksButton);
    }
    EXPECT_TRUE(done());
    ASSERT_TRUE(RunUntil([&] { return !first && Race() != nullptr; }, 25.f)) << "the chest game ends in a reload";
    EXPECT_EQ(Race()->PlayerController()->Keys().Value(), 0);
}

}  // namespace
