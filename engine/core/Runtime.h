#pragma once
// Owns every GameObject and drives the component lifecycle: activation, Start queue, update lists,
// deferred destruction at the end of the frame. Update lists never allocate once warm.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Runtime {
public:
    // Destroy a GameObject (with its children) or a Component at the end of the frame, or after
    // `delay` seconds of game time.
    static void Destroy(Object* obj, float delay = 0.f);
    static void DontDestroyOnLoad(GameObject* go);

    // Frame phases, called by the frame loop.
    static void RunStarts();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();
    static void ProcessDestroys();  // end of frame

    // Destroys every object now (callbacks run), except those kept across scene loads.
    static void DestroyAll(bool keepPersistent);

    static const std::vector<std::unique_ptr<GameObject>>& Objects();
    static size_t BehaviourCount();

    // While a build scope is open, Awake/OnEnable of new components wait until it closes, so a
    // template's components all exist before any of them wakes (as with an authored object).
    static void BeginBuild();
    static void EndBuild();

    // Exceptions thrown by game callbacks are logged and swallowed; tests can make them fatal.
    static void SetRethrow(bool rethrow);

private:
    friend class GameObject;
    friend class Component;
    static void Register(std::unique_ptr<GameObject> go);
    static void Activate(Component* c);
    static void Deactivate(Component* c);
    static void NoteActivation(GameObject* go);  // called on attach / activation change
    static void DestroyNow(GameObject* go);
    static void DestroyNow(Component* c);
};

struct BuildScope {
    BuildScope() { Runtime::BeginBuild(); }
    ~BuildScope() { Runtime::EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

inline void Destroy(Object* obj, float delay = 0.f) { Runtime::Destroy(obj, delay); }

// A template builds an object tree (the code form of an authored prefab).
using Template = std::function<GameObject*(Transform* parent)>;
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
