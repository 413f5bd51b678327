#pragma once
// The headless race: the engine services the "Gameplay" scene needs, loading it for a stored level
// and finding its world. Shared by the flow and AI tests and the race benchmark.
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/Options.h"
#include "app/Scenes.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "game/flow/World.h"
#include "game/flow/WorldController.h"
#include "game/localization/Localization.h"

namespace racescene {

// Input on a portrait phone screen, silent audio and an offscreen renderer.
inline void InitServices(const char* title) {
    engine::Input::SetScreenSize(540, 960);
    engine::Input::Init();
    engine::Input::Reset();
    engine::Audio::Init(false);
    engine::Graphics::Init({true, 540, 960, title, true});
    // The texts of the screens, as the boot scene builds them.
    skylane::Localization::Init();
}

// Registers the scenes for a headless race of stored level `level` and loads "Gameplay" at once.
inline void LoadRace(int level, bool autoplay, uint32_t seed) {
    engine::Random::InitState(seed);
    app::Options o;
    o.headless = true;
    o.autoplay = autoplay;
    o.level = level;
    app::RegisterScenes(o);
    engine::SceneManager::LoadScene("Gameplay");
    engine::SceneManager::ApplyPendingLoad();
}

inline skylane::World* CurrentWorld() {
    engine::GameObject* go = engine::GameObject::Find("World");
    return go ? go->GetComponent<skylane::World>() : nullptr;
}

// The race's controller once the world has built (its first frame), else null.
inline skylane::WorldController* Controller() {
    skylane::World* w = CurrentWorld();
    return w ? w->GetWorldController() : nullptr;
}

// Removes a profile database together with its journal files.
inline void RemoveProfile(const std::string& path) {
    if (path.empty()) return;
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
}

}  // namespace racescene
