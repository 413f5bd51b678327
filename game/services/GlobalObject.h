#pragma once
// Process-wide plain objects, one per type, built on first use:
//
//   EventManager& bus = GlobalObject<EventManager>::Instance();   // or EventManager::Instance()
//
// Instance() constructs the object, runs its Init, hands it to GlobalObjectManager (which owns it)
// and remembers it. GlobalObjectManager::Release releases and frees everything retained; the game
// itself never calls it, so the objects live for the whole run.
#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace skylane {

class IGlobalObject {
public:
    virtual ~IGlobalObject() = default;
    virtual void Active() = 0;
    virtual void Release() = 0;
};

class GlobalObjectManager {
public:
    static void Retain(std::unique_ptr<IGlobalObject> object);
    // Keeps a scene object across scene loads until Release.
    static void Retain(engine::GameObject* object);
    // Releases every retained global object in order, destroys the retained scene objects in order,
    // clears both lists, then unloads unused resources.
    static void Release();
    static void ResourcesCleanUp();
    static int RetainedCount();
};

template <typename T>
class GlobalObject : public IGlobalObject {
public:
    static T& Instance() {
        if (!_instance) {
            auto object = std::make_unique<T>();
            T* p = object.get();
            p->Init();
            GlobalObjectManager::Retain(std::move(object));
            _instance = p;
        }
        return *_instance;
    }
    virtual void Init() {}
    void Active() override {}
    // Forgets the object: the next Instance() builds a new one.
    void Release() override {
        if (_instance == this) _instance = nullptr;
    }

private:
    static inline T* _instance = nullptr;
};

}  // namespace skylane
