#pragma once
// A behaviour attached to a GameObject. Lifecycle: Awake (once) -> OnEnable (each enable) ->
// Start (once, before the first Update) -> Update / FixedUpdate / LateUpdate -> OnDisable -> OnDestroy.
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject* gameObject() const { return _gameObject; }
    // These two are asked of every renderer every frame: defined inline in GameObject.h, which
    // every user of a component's object includes.
    inline Transform* transform() const;
    bool enabled() const { return _enabled; }
    void SetEnabled(bool e);
    // Enabled and on an object that is active in the hierarchy.
    inline bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics callbacks (delivered by the physics layer to every component on both objects).
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}

    // Engine-internal components (renderers, colliders) set this so they stay off the update lists.
    virtual bool WantsUpdates() const { return true; }

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable delivered and OnDisable not yet
    bool _destroyed = false;
    int _updateIndex = -1;
};

}  // namespace engine
