#include "app/Scenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace app {

void RegisterScenes(const Options&) {
    engine::SceneManager::Register("Boot", [] { engine::GameObject::Create("Boot"); });
}

std::string StartScene(const Options&) { return "Boot"; }

}  // namespace app
