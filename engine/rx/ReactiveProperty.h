#pragma once
// An observable value: setting a different value notifies subscribers; a new subscriber
// is called at once with the current value. Floats and vectors compare exactly.
#include "engine/rx/Subject.h"

namespace engine::rx {

template <typename T>
class ReactiveProperty {
public:
    ReactiveProperty() : _value() {}
    explicit ReactiveProperty(T v) : _value(std::move(v)) {}
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& Value() const { return _value; }
    void SetValue(const T& v) {
        if (Equal(_value, v)) return;
        _value = v;
        _subject.OnNext(_value);
    }
    void SetValueAndForceNotify(const T& v) {
        _value = v;
        _subject.OnNext(_value);
    }
    ReactiveProperty& operator=(const T& v) {
        SetValue(v);
        return *this;
    }
    operator const T&() const { return _value; }  // NOLINT

    Disposable Subscribe(std::function<void(const T&)> fn) {
        fn(_value);
        return _subject.Subscribe(std::move(fn));
    }
    // Only later changes, without the current value.
    Disposable SubscribeChanges(std::function<void(const T&)> fn) { return _subject.Subscribe(std::move(fn)); }

private:
    static bool Equal(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) {
            // NaN equals NaN, as the engine's comparer does.
            return a == b || (a != a && b != b);
        } else {
            return a == b;
        }
    }
    T _value;
    Subject<T> _subject;
};

template <typename T>
using IReadOnlyReactiveProperty = ReactiveProperty<T>;

}  // namespace engine::rx
