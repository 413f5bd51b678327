#pragma once
// A listener list for UI callbacks. Listeners added or removed during Invoke take effect for
// the next Invoke.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class UiEvent {
public:
    using Fn = std::function<void(Args...)>;
    int AddListener(Fn fn) {
        _items.push_back({_next, std::move(fn)});
        return _next++;
    }
    void RemoveListener(int id) { std::erase_if(_items, [id](const Item& i) { return i.id == id; }); }
    void RemoveAllListeners() { _items.clear(); }
    int ListenerCount() const { return (int)_items.size(); }
    void Invoke(Args... args) {
        auto copy = _items;
        for (auto& i : copy) i.fn(args...);
    }

private:
    struct Item {
        int id;
        Fn fn;
    };
    std::vector<Item> _items;
    int _next = 1;
};

}  // namespace engine
