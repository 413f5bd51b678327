#pragma once
// Subscriptions are disposables; a CompositeDisposable owns a group of them.
// Clear() disposes the items and stays usable; Dispose() also makes later Add() dispose at once.
#include <functional>
#include <memory>
#include <vector>

namespace engine::rx {

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

using Disposable = std::shared_ptr<IDisposable>;

// Runs its action at most once. Destroying it drops the action uncalled, so letting go of the last
// handle cancels nothing.
class ActionDisposable final : public IDisposable {
public:
    explicit ActionDisposable(std::function<void()> a) : _action(std::move(a)) {}
    void Dispose() override {
        if (_action) {
            // The action leaves the member before it runs, so a nested Dispose() finds nothing to
            // call.
            auto a = std::move(_action);
            _action = nullptr;
            a();
        }
    }
    ~ActionDisposable() override = default;

private:
    std::function<void()> _action;
};

inline Disposable MakeDisposable(std::function<void()> onDispose) {
    return std::make_shared<ActionDisposable>(std::move(onDispose));
}

class CompositeDisposable final : public IDisposable {
public:
    ~CompositeDisposable() override { Dispose(); }
    void Add(Disposable d) {
        if (!d) return;
        if (_disposed) {
            d->Dispose();
            return;
        }
        _items.push_back(std::move(d));
    }
    bool Remove(const Disposable& d) {
        for (auto it = _items.begin(); it != _items.end(); ++it)
            if (*it == d) {
                auto keep = *it;
                _items.erase(it);
                keep->Dispose();
                return true;
            }
        return false;
    }
    // Room for n handles (the list keeps it across Clear).
    void Reserve(size_t n) { _items.reserve(n); }
    void Clear() {
        std::vector<Disposable> items;
        items.swap(_items);
        for (auto& d : items) d->Dispose();
        items.clear();
        if (_items.empty()) _items.swap(items);
    }
    void Dispose() override {
        if (_disposed) return;
        _disposed = true;
        Clear();
    }
    bool IsDisposed() const { return _disposed; }
    size_t Count() const { return _items.size(); }

private:
    std::vector<Disposable> _items;
    bool _disposed = false;
};

// d.AddTo(group) spelled as a free function.
inline const Disposable& AddTo(const Disposable& d, CompositeDisposable& group) {
    group.Add(d);
    return d;
}

}  // namespace engine::rx
