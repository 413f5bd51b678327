/*
 * Keeps a callable of a matching type in a fixed buffer and reaches it through a table of four
 * functions made for that type. The converting constructor builds the callable in the buffer and
 * points _ops at the table; calls, moves, copies and destruction then go through it. _ops alone
 * records whether the buffer holds a live object, so it is set after construction and cleared on
 * destruction.
 */
#pragma once
// A callable kept inside the object itself, never on the heap: tweens and timers are started
// mid-race, and std::function moves any capture above two pointers to the heap. A capture that
// does not fit is a compile error, so a closure that grows cannot start allocating unnoticed.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <typename Signature, std::size_t Capacity = 64>
class InlineFunction;

template <typename T>
struct IsStdFunction : std::false_type {};
template <typename S>
struct IsStdFunction<std::function<S>> : std::true_type {};

template <typename R, typename... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}

    // InlineFunction itself is excluded so that copying or moving one picks the constructors below
    // instead of wrapping it in another. The call is tested on D& because the stored object is
    // invoked as an lvalue.
    template <typename F, typename D = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<D, InlineFunction> &&
                                          std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {
        // An empty std::function or a null function pointer makes an empty callable.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value)
            if (!f) return;
        // With the default 64 bytes, eight 8-byte pointers fit; a ninth makes 72 and stops the
        // build.
        static_assert(sizeof(D) <= Capacity, "capture too large for an inline callable");
        static_assert(alignof(D) <= alignof(std::max_align_t), "capture over-aligned");
        ::new (static_cast<void*>(_buf)) D(std::forward<F>(f));
        _ops = &OpsFor<D>;
    }

    // Leaves o empty. Being noexcept, it ends the program if the capture's move constructor
    // throws.
    InlineFunction(InlineFunction&& o) noexcept { MoveFrom(o); }
    InlineFunction(const InlineFunction& o) { CopyFrom(o); }
    InlineFunction& operator=(InlineFunction&& o) noexcept {
        if (this != &o) {
            Reset();
            MoveFrom(o);
        }
        return *this;
    }
    InlineFunction& operator=(const InlineFunction& o) {
        if (this != &o) {
            // The copy is made aside first, so one that throws leaves the current callable in
            // place.
            InlineFunction copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return _ops != nullptr; }

    R operator()(Args... args) const {
        if (!_ops) throw std::bad_function_call();
        return _ops->call(const_cast<unsigned char*>(_buf), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*move)(void* dst, void* src);  // move-constructs dst, destroys src
        void (*copy)(void* dst, const void* src);
        void (*destroy)(void*);
    };

    template <typename D>
    static R Call(void* p, Args&&... args) {
        if constexpr (std::is_void_v<R>)
            std::invoke(*static_cast<D*>(p), std::forward<Args>(args)...);
        else
            return std::invoke(*static_cast<D*>(p), std::forward<Args>(args)...);
    }
    template <typename D>
    static void Move(void* dst, void* src) {
        ::new (dst) D(std::move(*static_cast<D*>(src)));
        static_cast<D*>(src)->~D();
    }
    // A move-only capture still compiles, as the table needs this entry; copying a wrapper that
    // holds one throws at run time.
    template <typename D>
    static void Copy(void* dst, const void* src) {
        if constexpr (std::is_copy_constructible_v<D>)
            ::new (dst) D(*static_cast<const D*>(src));
        else
            throw std::bad_function_call();
    }
    template <typename D>
    static void Destroy(void* p) {
        static_cast<D*>(p)->~D();
    }
    template <typename D>
    static constexpr Ops OpsFor{&Call<D>, &Move<D>, &Copy<D>, &Destroy<D>};

    void Reset() {
        if (_ops) {
            _ops->destroy(_buf);
            _ops = nullptr;
        }
    }
    // Expects this to be empty, since a live callable would be overwritten without its destructor.
    // The move entry already destroys the source, so o._ops is cleared to prevent a second
    // destruction.
    void MoveFrom(InlineFunction& o) {
        if (o._ops) {
            o._ops->move(_buf, o._buf);
            _ops = o._ops;
            o._ops = nullptr;
        }
    }
    void CopyFrom(const InlineFunction& o) {
        if (o._ops) {
            o._ops->copy(_buf, o._buf);
            _ops = o._ops;
        }
    }

    alignas(std::max_align_t) unsigned char _buf[Capacity];
    const Ops* _ops = nullptr;
};

}  // namespace engine
