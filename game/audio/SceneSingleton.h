#pragma once
// A scene component with exactly one registered instance per type. The first instance created
// registers itself; a later duplicate destroys itself. Instance() never creates one: a scene that
// needs the service must place it, and asking before that is a programming error.
// T names itself with `static constexpr const char* TypeName`.
#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace skylane {

template <typename T>
class SceneSingleton : public engine::Component {
public:
    static T* Instance() {
        T* t = _instance.get();
        if (!t)
            throw std::logic_error(std::string("Pre-instantiation missing. An instance of ") + T::TypeName +
                                   " is required to exist in the scene.");
        return t;
    }
    static bool HasInstance() { return _instance.get() != nullptr; }

protected:
    // Registers this instance; false (and the component is on its way out) for a duplicate.
    bool RegisterSingleton() {
        T* registered = _instance.get();
        if (registered == static_cast<T*>(this)) return true;
        if (registered) {
            engine::Destroy(this);
            return false;
        }
        _instance = static_cast<T*>(this);
        return true;
    }
    void UnregisterSingleton() {
        if (_instance.get() == static_cast<T*>(this)) _instance.reset();
    }
    void OnDestroy() override { UnregisterSingleton(); }

private:
    static inline engine::Weak<T> _instance;
};

}  // namespace skylane
