#pragma once
// One scene component per type, made on demand: Instance() gives the registered instance, else the
// one the scene placed (it registers when it wakes), else logs "<TypeName>is nothing" and makes an
// object named after the type holding a new one. A later duplicate destroys itself.
// T names itself with `static constexpr const char* TypeName`.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace skylane {

template <typename T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (T* t = _instance.get()) return t;
        engine::Log::Error("{}is nothing", T::TypeName);
        engine::BuildScope scope;
        engine::GameObject* go = engine::GameObject::Create(T::TypeName);
        T* t = go->AddComponent<T>();
        _instance = t;
        return t;
    }
    static bool HasInstance() { return _instance.get() != nullptr; }

    void Awake() override {
        T* registered = _instance.get();
        if (registered && registered != static_cast<T*>(this)) {
            engine::Destroy(this);
            return;
        }
        _instance = static_cast<T*>(this);
        OnSingletonAwake();
    }
    void OnDestroy() override {
        if (_instance.get() == static_cast<T*>(this)) _instance.reset();
    }

protected:
    virtual void OnSingletonAwake() {}

private:
    static inline engine::Weak<T> _instance;
};

}  // namespace skylane
