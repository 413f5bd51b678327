#pragma once
// A named object in the scene with a transform, a tag, a layer and components.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject : public Object {
public:
    // The component list's storage comes from the block pools, as the objects themselves do.
    using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

    // Creates an object in the runtime (active, under parent if given).
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
    // Finds an active object by name (slow; for setup code and tests).
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);

    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    Transform* transform() { return &_transform; }
    const Transform* transform() const { return &_transform; }

    int layer() const { return _layer; }
    // Changes this object only; its children keep their layers.
    void SetLayer(int layer) { _layer = layer; }
    void SetLayerRecursively(int layer);
    bool CompareTag(const std::string& t) const { return tag == t; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _inHierarchy; }
    void SetActive(bool active);

    bool dontDestroyOnLoad = false;

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the move, which leaves c empty.
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }

    // Changes whenever any object gains or loses a component: lookups kept across frames check it.
    static uint64_t ComponentsVersion();

    template <typename T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (!c->_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (!c->_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &_transform; t; t = t->parent()) {
            const GameObject* g = t->gameObject();
            if (!includeInactive && !g->activeInHierarchy()) continue;
            if (auto* c = g->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* c = GetComponent<T>()) return c;
        for (Transform* ch : _transform.children())
            if (auto* c = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        GetComponents(out);
        for (Transform* ch : _transform.children()) ch->gameObject()->GetComponentsInChildren(out, includeInactive);
    }
    const ComponentList& components() const { return _components; }

private:
    friend class Transform;
    friend class Runtime;
    friend class Component;
    explicit GameObject(std::string n);
    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged();
    // Applies activation changes to this subtree after activeInHierarchy may have changed.
    void RefreshActivation();
    void UpdateInHierarchy();
    void ApplyActivation();

    Transform _transform{this};
    int _layer = 0;
    bool _activeSelf = true;
    bool _inHierarchy = true;  // this and every parent active (see RefreshActivation)
    bool _activeInHierarchyCached = false;  // what the components were last told
    ComponentList _components;
    int _registryIndex = -1;
};

// Defined here because Component.h only forward-declares GameObject. _gameObject starts null, so a
// component's constructor must not call this.
template <typename T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

inline Transform* Component::transform() const { return _gameObject->transform(); }
inline bool Component::isActiveAndEnabled() const {
    return _enabled && !_destroyed && _gameObject->activeInHierarchy();
}

}  // namespace engine
