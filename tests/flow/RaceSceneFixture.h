#pragma once
// Runs the real "Gameplay" scene headless, with the autoplay player, on a temporary profile.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "app/Options.h"
#include "app/RaceBatch.h"
#include "app/Scenes.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Graphics.h"
#include "game/flow/World.h"
#include "game/flow/WorldController.h"
#include "support/RaceScene.h"

namespace flowtest {

using namespace engine;
using namespace skylane;

class RaceScene : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        racescene::InitServices("test");
        // A fresh file per test; the previous one goes once the store has moved off it.
        static int serial = 0;
        std::string previous = _lastProfile;
        _profile = "/tmp/skylane-flowtest-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".db";
        SettingsStore::Open(_profile);
        SettingsStore::Instance().DeleteAll();
        RemoveFiles(previous);
        _lastProfile = _profile;
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        Input::Reset();
    }
    static void RemoveFiles(const std::string& path) { racescene::RemoveProfile(path); }
    // Registers the scenes for these options and loads the race.
    void LoadRace(int level, bool autoplay = true, uint32_t seed = 1) { racescene::LoadRace(level, autoplay, seed); }
public:
    void LoadRaceForChild(int level, uint32_t seed) { LoadRace(level, true, seed); }
    static World* CurrentWorld() { return racescene::CurrentWorld(); }
    static WorldController* Controller() { return racescene::Controller(); }

protected:
    std::string _profile;
    static inline std::string _lastProfile;
};

}  // namespace flowtest
