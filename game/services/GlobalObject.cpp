#include "game/services/GlobalObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace skylane {
namespace {
struct Retained {
    std::vector<std::unique_ptr<IGlobalObject>> globalObjects;
    std::vector<engine::Weak<engine::GameObject>> sceneObjects;
};
// Never freed: listeners may still unregister while static objects are torn down at exit.
Retained& R() {
    static auto* r = new Retained();
    return *r;
}
}  // namespace

void GlobalObjectManager::Retain(std::unique_ptr<IGlobalObject> object) {
    if (object) R().globalObjects.push_back(std::move(object));
}

void GlobalObjectManager::Retain(engine::GameObject* object) {
    if (!object) return;
    engine::Runtime::DontDestroyOnLoad(object);
    R().sceneObjects.emplace_back(object);
}

void GlobalObjectManager::Release() {
    // Moved out first: a Release may ask for another global object.
    auto globals = std::move(R().globalObjects);
    auto scene = std::move(R().sceneObjects);
    R().globalObjects.clear();
    R().sceneObjects.clear();
    for (auto& g : globals) g->Release();
    for (auto& s : scene)
        if (engine::GameObject* go = s.get()) engine::Runtime::Destroy(go);
    globals.clear();
    ResourcesCleanUp();
}

void GlobalObjectManager::ResourcesCleanUp() {
    // Clips, meshes and materials are shared pointers: whatever nothing holds is already gone.
}

int GlobalObjectManager::RetainedCount() { return static_cast<int>(R().globalObjects.size()); }

}  // namespace skylane
