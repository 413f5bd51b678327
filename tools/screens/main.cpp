// screens OUTDIR [WxH]: plays the game's screens in a window (use xvfb-run on a machine without a
// display) and writes one PNG per state: boot, menu_fresh, settings, consumables_popup, menu_en, settings_en,
// hud_hint, hud, finish_native, finish_1st, finish_3rd, finish_bonus, reward_overlay,
// treasure_intro, chest_game, chest_game_offer ("treasure" as a third argument: only the last three).
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "app/Options.h"
#include "app/Scenes.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/UIController.h"
#include "game/flow/World.h"
#include "game/flow/WorldController.h"
#include "game/localization/Localization.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/progression/PlayerStorage.h"
#include "game/screens/ChestBonusGame.h"
#include "game/screens/ChestIntroduction.h"
#include "game/screens/ChestItem.h"
#include "game/screens/ConsumableResource.h"
#include "game/screens/LevelFinishScreen.h"
#include "game/screens/MenuScreen.h"
#include "game/screens/ShineEffect.h"
#include "game/screens/TreasureScreen.h"
#include "game/services/AdOverlays.h"
#include "game/services/EventManager.h"
#include "game/services/SDKManager.h"
#include "game/screens/SdkScreenAds.h"
#include "engine/platform/Network.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using namespace skylane;

namespace {

std::string g_out = ".";
constexpr float Dt = 1.f / 60.f;

void Frames(int n) {
    for (int i = 0; i < n; ++i) FrameLoop::RunFrame(Dt);
}

// The mock advertisements cover the screens they serve: close them for the picture.
void CloseAds() {
    for (const char* name : {"UiCanvas_Inters", "UiCanvas_RewardVideo", "UiCanvas_BigNative", "UiCanvas_Banner"})
        if (GameObject* go = GameObject::Find(name))
            if (auto* ad = go->GetComponent<AdOverlay>(); ad && ad->IsShown()) ad->OnClickClose();
    FrameLoop::RunFrame(Dt);
}

void Shot(const std::string& name, bool closeAds = true) {
    if (closeAds) CloseAds();
    bool saved = false;
    int hook = FrameLoop::AddHook(Phase::Present, [&] { saved = Screenshot::SavePNG(g_out + "/" + name + ".png"); }, -100);
    FrameLoop::RunFrame(Dt);
    FrameLoop::RemoveHook(hook);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", (g_out + "/" + name + ".png").c_str());
}

WorldController* Load(int storedLevel, bool autoplay) {
    PlayerStorage(SettingsStore::Instance()).SetLevel(storedLevel);
    app::Options o;
    o.autoplay = autoplay;
    app::RegisterScenes(o);
    SceneManager::LoadScene("Gameplay");
    SceneManager::ApplyPendingLoad();
    Frames(2);
    World* w = GameObject::Find("World") ? GameObject::Find("World")->GetComponent<World>() : nullptr;
    return w ? w->GetWorldController() : nullptr;
}

bool RunUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        FrameLoop::RunFrame(Dt);
    }
    return done();
}

// Runs until a highlight sweep under `root` is about half across its button (at most 5 s), so the
// picture shows one.
void WaitForSweep(GameObject* root) {
    if (!root) return;
    std::vector<ShineEffect*> sweeps;
    root->GetComponentsInChildren(sweeps);
    RunUntil([&] {
        for (ShineEffect* fx : sweeps) {
            if (!fx->isActiveAndEnabled()) continue;
            auto* rt = fx->GetComponent<RectTransform>();
            auto* area = fx->transform()->parent()->gameObject()->GetComponent<RectTransform>();
            const float w = area->sizeDelta.x, x = rt->anchoredPosition.x;
            if (x > 0.35f * w && x < 0.55f * w) return true;
        }
        return false;
    }, 300);
}

AdOverlay* Overlay(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<AdOverlay>() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    g_out = argc > 1 ? argv[1] : ".";
    int w = 1080, h = 1920;
    if (argc > 2) std::sscanf(argv[2], "%dx%d", &w, &h);
    Random::InitState(7);
    const std::string profile = "/tmp/screens-" + std::to_string(::getpid()) + ".db";
    SettingsStore::Open(profile);
    SettingsStore::Instance().DeleteAll();
    if (!Graphics::Init({false, w, h, "screens", false})) {
        Log::Error("screens: no GL context");
        return 1;
    }
    Input::SetScreenSize(w, h);
    Input::Init();
    UseScreenRenderer();
    EventSystem::Init();
    Audio::Init(false);
    if (!Localization::Init()) return 1;
    // The advertising facade as the game has it, on a machine with a network: the pictures show
    // what a player meets, and the mock advertisements are closed where they would cover a screen.
    Network::SetOverrideForTests(true);
    SDKManager::Instance();
    ScreenAds::SetCurrent(&SdkScreenAds::Shared());
    const bool onlyTreasure = argc > 3 && std::string(argv[3]) == "treasure";
    WorldController* wc = nullptr;
    if (!onlyTreasure) {

    // The boot screen of a first start: title, loading bar and a tip.
    app::RegisterScenes(app::Options{});
    SceneManager::LoadScene("Boot");
    SceneManager::ApplyPendingLoad();
    Frames(40);
    Shot("boot");
    // Let it load the race scene itself (after its 2 s), so no load of its lands among the shots;
    // that first menu used up the tutorial of the profile: start the next one fresh.
    Frames(150);
    SettingsStore::Instance().DeleteAll();

    // A fresh profile's menu: prices, level 1 and the tutorial hand.
    wc = Load(0, false);
    if (!wc) return 1;
    Frames(90);
    Shot("menu_fresh");
    // The settings panel over it, and the refill popup a fuel stock opens.
    EventManager::Instance().DispatchClientEvent(ClientEventType::OpenSettingPanel);
    Frames(10);
    Shot("settings");
    if (GameObject* settings = GameObject::Find("UiCanvas_Setting")) settings->SetActive(false);
    wc->UIController()->MenuScreen()->fuelConsumable->OnClick();
    Frames(90);
    Shot("consumables_popup");
    // The same menu for a player who chose English (the language is set before the race scene).
    Localization::ChangeLanguage("en");
    wc = Load(0, false);
    Frames(90);
    Shot("menu_en");
    EventManager::Instance().DispatchClientEvent(ClientEventType::OpenSettingPanel);
    Frames(10);
    Shot("settings_en");
    if (GameObject* settings = GameObject::Find("UiCanvas_Setting")) settings->SetActive(false);
    Localization::ChangeLanguage("zh-cn");

    // The first race: the speed-cap hint early, the race display later on.
    wc = Load(0, true);
    RunUntil([&] { return wc->IsReadyToStart(); }, 300);
    Frames(100);
    Shot("hud_hint");
    RunUntil([&] { return wc->PlayerController()->Progress().Value() > 0.45f; }, 60 * 90);
    Shot("hud");

    // Finish screens over a running race, at first and third place and on the bonus level.
    struct FinishCase {
        const char* name;
        int stored, place;
    } finishes[] = {{"finish_1st", 1, 1}, {"finish_3rd", 1, 3}, {"finish_bonus", 3, 0}};
    for (const auto& c : finishes) {
        wc = Load(c.stored, false);
        wc->ReadyToStart();
        Frames(180);
        CloseAds();
        LevelController* lc = wc->LevelController();
        if (lc->IsBonusLevel())
            wc->UIController()->OnFinishBonusCoreLoop(lc->GetCoinsPrize(), lc->GetCoinsBonus());
        else
            wc->UIController()->OnFinishCoreLoop(c.place, lc->GetDiamondsPrize(c.place), lc->GetDiamondsBonus(c.place));
        LevelFinishScreen* finish = wc->UIController()->LevelFinishScreen();
        // The race behind goes on: hold the player at the place shown, which the prize is paid for.
        rx::Disposable placeHold;
        if (!lc->IsBonusLevel())
            placeHold = wc->PlayerController()->Place().Subscribe([wc, place = c.place](int p) {
                if (p != place) wc->PlayerController()->Place().SetValue(place);
            });
        if (c.place == 1) {
            // As a player meets it: the large native card at the bottom, before the interstitial.
            RunUntil([&] { AdOverlay* card = Overlay("UiCanvas_BigNative"); return card && card->IsShown(); }, 60 * 6);
            Frames(165);
            Shot("finish_native", false);
        }
        RunUntil([&] { return finish->IsContinueShown(); }, 60 * 12);
        Frames(30);
        WaitForSweep(finish->gameObject());
        Shot(c.name);
        if (lc->IsBonusLevel()) {
            // The bonus button plays a rewarded video: the mock one with its countdown.
            finish->CollectingCoinsBonus();
            Frames(60);
            Shot("reward_overlay", false);
        }
        if (placeHold) placeHold->Dispose();
    }
    }

    // Three keys: continue opens the treasure screen; claim; open four chests.
    wc = Load(1, false);
    wc->ReadyToStart();
    Frames(120);
    wc->PlayerController()->AddKeys(PlayerController::MaxKeys - wc->PlayerController()->Keys().Value());
    wc->UIController()->OnFinishCoreLoop(1, 20, 50);
    LevelFinishScreen* finish = wc->UIController()->LevelFinishScreen();
    RunUntil([&] { return finish->IsContinueShown(); }, 60 * 12);
    finish->HideFinish();
    GameObject* go = wc->UIController()->TreasureScreen();
    auto* treasure = go ? go->GetComponent<TreasureScreen>() : nullptr;
    if (!treasure) return 1;
    RunUntil([&] { return treasure->introduction->IsIdle(); }, 300);
    Frames(50);
    Shot("treasure_intro");
    treasure->introduction->OnClaimButtonClick();
    Frames(90);
    ChestBonusGame* game = treasure->chestBonusGame;
    // Two chests open and one key left; then the third and the more-keys offer.
    for (int i : {0, 4}) {
        game->chests[(size_t)i]->OnItemClick();
        Frames(45);
    }
    Frames(90);
    Shot("chest_game");
    game->chests[8]->OnItemClick();
    Frames(150);
    WaitForSweep(game->gameObject());
    Shot("chest_game_offer");

    // Scene objects go before the engine services they use.
    Runtime::DestroyAll(false);
    Audio::Shutdown();
    Graphics::Shutdown();
    SettingsStore::Close();
    std::remove(profile.c_str());
    return 0;
}
