#include <random>

#include "app/Options.h"
#include "app/Scenes.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SettingsStore.h"

namespace app {

int Run(const Options& o) {
    using namespace engine;
    Random::InitState(o.seedSet ? o.seed : std::random_device{}());
    SettingsStore::Open(o.profile);
    Input::SetScreenSize(o.width, o.height);
    Input::Init();
    Audio::Init(!o.headless);
    if (o.mute) Audio::SetMasterVolume(0.f);
    RegisterScenes(o);
    SceneManager::LoadScene(StartScene(o));
    SceneManager::ApplyPendingLoad();
    int frames = o.frames >= 0 ? o.frames : (o.headless ? 1 : 1 << 30);
    for (int i = 0; i < frames; ++i) FrameLoop::RunFrame(1.f / 60.f);
    SettingsStore::Instance().Flush();
    Audio::Shutdown();
    return 0;
}

}  // namespace app
