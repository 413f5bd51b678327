/*
 * Keeps a vector private and gives read-only access to it, so its own methods are the path by
 * which elements change. Each mutator changes the vector first and then pushes events through one
 * Subject per kind of change, so observers see the list as it is after the change. Indexes are
 * checked by one helper, which throws before an event is sent.
 */
#pragma once
// A list that reports its changes. Add/Insert send an add event then the new count; Remove sends
// a remove event then the count; setting an element sends only a replace; Move sends a move;
// Clear sends a reset, then a count of 0 only if the list was not empty.
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "engine/rx/Subject.h"

namespace engine::rx {

template <typename T>
struct CollectionAddEvent {
    int Index;
    T Value;
};
template <typename T>
struct CollectionRemoveEvent {
    int Index;
    T Value;
};
template <typename T>
struct CollectionReplaceEvent {
    int Index;
    T OldValue;
    T NewValue;
};
template <typename T>
struct CollectionMoveEvent {
    int OldIndex;
    int NewIndex;
    T Value;
};

template <typename T>
class ReactiveCollection {
public:
    ReactiveCollection() = default;
    explicit ReactiveCollection(std::vector<T> items) : _items(std::move(items)) {}
    ReactiveCollection(const ReactiveCollection&) = delete;
    ReactiveCollection& operator=(const ReactiveCollection&) = delete;

    int Count() const { return (int)_items.size(); }
    const T& operator[](int i) const { return _items.at((size_t)i); }
    const std::vector<T>& Items() const { return _items; }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

    // Appending is an insert at the end index, so it sends the same two events as Insert.
    void Add(const T& v) { Insert(Count(), v); }
    void Insert(int index, const T& v) {
        _items.insert(_items.begin() + CheckIndex(index, true), v);
        _add.OnNext({index, v});
        // Count() is read after the add observers have run, so if one of them changed the list,
        // this reports the newer size.
        _count.OnNext(Count());
    }
    // Removes the first equal element only; with no match it sends no event and returns false.
    bool Remove(const T& v) {
        for (int i = 0; i < Count(); ++i)
            if (_items[(size_t)i] == v) {
                RemoveAt(i);
                return true;
            }
        return false;
    }
    void RemoveAt(int index) {
        // Copied before the erase, because the event must still carry the value once its slot is
        // gone.
        T old = _items.at((size_t)CheckIndex(index, false));
        _items.erase(_items.begin() + index);
        _remove.OnNext({index, old});
        _count.OnNext(Count());
    }
    // Notifies even when the new value equals the old one, unlike ReactiveProperty's SetValue.
    void Set(int index, const T& v) {
        T old = _items.at((size_t)CheckIndex(index, false));
        _items[(size_t)index] = v;
        _replace.OnNext({index, old, v});
    }
    // newIndex is a position in the list as it stands after the element is taken out. With A B C
    // D, Move(0, 2) first leaves B C D, then inserts at 2 and gives B C A D.
    void Move(int oldIndex, int newIndex) {
        T v = _items.at((size_t)CheckIndex(oldIndex, false));
        _items.erase(_items.begin() + oldIndex);
        _items.insert(_items.begin() + CheckIndex(newIndex, true), v);
        _move.OnNext({oldIndex, newIndex, v});
    }
    void Clear() {
        bool had = !_items.empty();
        _items.clear();
        _reset.OnNext(Unit{});
        if (had) _count.OnNext(0);
    }
    int IndexOf(const T& v) const {
        for (int i = 0; i < Count(); ++i)
            if (_items[(size_t)i] == v) return i;
        return -1;
    }
    bool Contains(const T& v) const { return IndexOf(v) >= 0; }

    Disposable ObserveAdd(std::function<void(const CollectionAddEvent<T>&)> fn) {
        return _add.Subscribe(std::move(fn));
    }
    Disposable ObserveRemove(std::function<void(const CollectionRemoveEvent<T>&)> fn) {
        return _remove.Subscribe(std::move(fn));
    }
    Disposable ObserveReplace(std::function<void(const CollectionReplaceEvent<T>&)> fn) {
        return _replace.Subscribe(std::move(fn));
    }
    Disposable ObserveMove(std::function<void(const CollectionMoveEvent<T>&)> fn) {
        return _move.Subscribe(std::move(fn));
    }
    Disposable ObserveReset(std::function<void(const Unit&)> fn) { return _reset.Subscribe(std::move(fn)); }
    Disposable ObserveCountChanged(std::function<void(const int&)> fn, bool notifyCurrentCount = false) {
        // The current count is delivered before subscribing, while fn still holds its target; the
        // next line moves it away.
        if (notifyCurrentCount) fn(Count());
        return _count.Subscribe(std::move(fn));
    }

private:
    // allowEnd separates insert positions from element positions: with 3 items, 0 to 3 pass when
    // it is true and 0 to 2 when it is false.
    int CheckIndex(int i, bool allowEnd) const {
        if (i < 0 || i > Count() || (!allowEnd && i == Count()))
            throw std::out_of_range("ReactiveCollection index");
        return i;
    }
    std::vector<T> _items;
    Subject<CollectionAddEvent<T>> _add;
    Subject<CollectionRemoveEvent<T>> _remove;
    Subject<CollectionReplaceEvent<T>> _replace;
    Subject<CollectionMoveEvent<T>> _move;
    Subject<Unit> _reset;
    Subject<int> _count;
};

}  // namespace engine::rx
