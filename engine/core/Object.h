#pragma once
// Base of everything the runtime can destroy. A Weak<T> turns null once the object is gone,
// which is how code asks "is it still there?" (the engine's obj == null).
// Objects and their life tokens live in the engine's block pools: a scene's thousands of objects
// come back there when it is unloaded, and the next scene is built from them.
#include <cstddef>
#include <memory>
#include <new>
#include <string>

#include "engine/core/BlockPool.h"

namespace engine {

class Object {
public:
    Object() : _life(std::allocate_shared<char>(PoolAllocator<char>(), 0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Deleted through the virtual destructor, so the size is the whole object's.
    static void* operator new(std::size_t bytes) { return PoolAllocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { PoolFree(p, bytes); }
    static void* operator new(std::size_t bytes, std::align_val_t a) { return ::operator new(bytes, a); }
    static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }

    // True from the moment Destroy was called (the object still runs until the end of the frame).
    bool IsDestroyRequested() const { return _destroyRequested; }
    std::weak_ptr<char> LifeToken() const { return _life; }

protected:
    friend class Runtime;
    std::shared_ptr<char> _life;
    bool _destroyRequested = false;
};

template <typename T>
class Weak {
public:
    Weak() = default;
    Weak(T* p) : _ptr(p) {  // NOLINT: implicit on purpose, like a pointer
        if (p) _life = static_cast<const Object*>(p)->LifeToken();
    }
    T* get() const { return (_ptr && !_life.expired()) ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Weak& o) const { return get() == o.get(); }
    void reset() {
        _ptr = nullptr;
        _life.reset();
    }

private:
    T* _ptr = nullptr;
    std::weak_ptr<char> _life;
};

}  // namespace engine
