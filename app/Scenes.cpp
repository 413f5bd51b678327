#include "app/Scenes.h"

#include "app/DemoRender.h"
#include "app/DemoTrack.h"
#include "app/DemoUi.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace app {

void RegisterScenes(const Options& o) {
    engine::SceneManager::Register("Boot", [] { engine::GameObject::Create("Boot"); });
    engine::SceneManager::Register("DemoRender", [] { BuildRenderDemo(); });
    engine::SceneManager::Register("DemoTrack", [level = o.level] { BuildTrackDemo(level); });
    engine::SceneManager::Register("DemoUi", [] { BuildUiDemo(); });
}

std::string StartScene(const Options& o) {
    if (o.demoScene == "render") return "DemoRender";
    if (o.demoScene == "track") return "DemoTrack";
    if (o.demoScene == "ui") return "DemoUi";
    return "Boot";
}

}  // namespace app
