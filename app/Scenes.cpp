#include "app/Scenes.h"

#include "app/ShopRun.h"
#include "app/DemoRender.h"
#include "app/DemoTrack.h"
#include "app/DemoUi.h"
#include "app/Gallery.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/platform/SettingsStore.h"
#include "game/flow/GameplayScene.h"
#include "game/flow/RaceWarmUp.h"
#include "game/progression/PlayerStorage.h"
#include "game/screens/ServiceLayouts.h"
#include "game/screens/ShopScene.h"
#include "game/screens/ShopTabs.h"

namespace app {

void RegisterScenes(const Options& o) {
    // What the first race would make for the whole run is made ahead, behind the boot screen.
    skylane::RaceWarmUp::Register();
    engine::SceneManager::Register("Boot", [lang = o.lang] { skylane::ServiceLayouts::BuildBootScene(lang.c_str()); });
    engine::SceneManager::Register("DemoRender", [] { BuildRenderDemo(); });
    skylane::GameplaySceneOptions scene;
    scene.autoplay = o.autoplay;
    scene.skill = skylane::AutoplaySkillFromName(o.skill).value_or(skylane::AutoplaySkill::Good);
    scene.autoplaySeed = o.seed;
    scene.autoplayCollectOnly = o.autoplayCollectOnly;
    const int pinnedLevel = o.level;
    engine::SceneManager::Register("Gameplay", [scene, pinnedLevel] {
        // --level N pins every race: the stored level is written before each build reads it.
        if (pinnedLevel >= 0) skylane::PlayerStorage(engine::SettingsStore::Instance()).SetLevel(pinnedLevel);
        skylane::BuildGameplayScene(scene);
    });
    engine::SceneManager::Register("Thumbnails", [dir = o.thumbnails] {
        skylane::BuildThumbnailScene(dir, [](bool ok) {
            if (!ok) ThumbnailsFailed() = true;
            engine::App::RequestQuit();
        });
    });
    const int shopTab = o.shop == "jetpacks" ? 1 : (o.shop == "dances" ? 2 : 0);
    engine::SceneManager::Register("Shop", [shopTab] {
        skylane::ShopSceneOptions shop;
        shop.openTab = shopTab;
        skylane::ShopTabs* tabs = skylane::BuildShopScene(shop);
        ShopRun::Watch(tabs ? tabs->characterRenderer : nullptr);
    });
    engine::SceneManager::Register("DemoUi", [] { BuildUiDemo(); });
    engine::SceneManager::Register("DemoTrack", [level = o.level] { BuildTrackDemo(level); });
    engine::SceneManager::Register("Gallery", [kind = o.gallery] {
        if (!BuildGallery(kind)) GalleryFailed() = true;
    });
}

// The reference lets the scene callback write the same flag that the caller reads later.
bool& ThumbnailsFailed() {
    static bool failed = false;
    return failed;
}

bool& GalleryFailed() {
    static bool failed = false;
    return failed;
}

std::string StartScene(const Options& o) {
    // The first match wins: a shop option together with 5 races opens the shop. An unknown demo
    // name falls through to the later tests.
    if (o.demoScene == "render") return "DemoRender";
    if (o.demoScene == "track") return "DemoTrack";
    if (o.demoScene == "ui") return "DemoUi";
    if (!o.gallery.empty()) return "Gallery";
    if (!o.thumbnails.empty()) return "Thumbnails";
    if (!o.shop.empty()) return "Shop";
    // Batch races, recordings and replays go straight to the race (a replay must meet the same
    // frames its recording met); a player starts at the boot screen.
    if (o.races > 0 || !o.record.empty() || !o.replay.empty()) return "Gameplay";
    return "Boot";
}

}  // namespace app
