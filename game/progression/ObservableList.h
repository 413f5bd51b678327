/*
 * Stores an added value before sending two notices, first its index and value, then the new count,
 * so subscribers already find it in the list. Nothing is ever removed, so an index stays valid.
 */
#pragma once
// A list of values that tells subscribers about additions (the owned-items lists of the player).
#include <vector>

#include "engine/rx/Subject.h"

namespace skylane {

template <typename T>
class ObservableList {
public:
    struct AddEvent {
        size_t index;
        T value;
    };

    void Add(const T& v) {
        _items.push_back(v);
        _onAdd.OnNext(AddEvent{_items.size() - 1, v});
        _onCount.OnNext(_items.size());
    }
    // Compares one by one with ==. Add does not call this, so duplicates are kept unless the
    // caller checks first.
    bool Contains(const T& v) const {
        for (auto& e : _items)
            if (e == v) return true;
        return false;
    }
    size_t Count() const { return _items.size(); }
    // Unchecked: i must be below Count().
    const T& operator[](size_t i) const { return _items[i]; }
    const std::vector<T>& Items() const { return _items; }
    // Adding during iteration can invalidate these iterators.
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

    engine::rx::Disposable ObserveAdd(std::function<void(const AddEvent&)> fn) { return _onAdd.Subscribe(std::move(fn)); }
    engine::rx::Disposable ObserveCountChanged(std::function<void(const size_t&)> fn) {
        return _onCount.Subscribe(std::move(fn));
    }

private:
    std::vector<T> _items;
    engine::rx::Subject<AddEvent> _onAdd;
    engine::rx::Subject<size_t> _onCount;
};

}  // namespace skylane
