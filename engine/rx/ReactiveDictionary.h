#pragma once
// A map that reports its changes. A new key sends an add event then the new count; setting an
// existing key sends only a replace; Remove sends a remove event then the count (nothing when the
// key is absent); Clear sends a reset, then a count of 0 only if the map was not empty.
// Keys iterate in sorted order, so anything walking the map is deterministic.
#include <map>
#include <stdexcept>

#include "engine/rx/Subject.h"

namespace engine::rx {

template <typename K, typename V>
struct DictionaryAddEvent {
    K Key;
    V Value;
};
template <typename K, typename V>
struct DictionaryRemoveEvent {
    K Key;
    V Value;
};
template <typename K, typename V>
struct DictionaryReplaceEvent {
    K Key;
    V OldValue;
    V NewValue;
};

template <typename K, typename V>
class ReactiveDictionary {
public:
    ReactiveDictionary() = default;
    ReactiveDictionary(const ReactiveDictionary&) = delete;
    ReactiveDictionary& operator=(const ReactiveDictionary&) = delete;

    int Count() const { return (int)_map.size(); }
    bool ContainsKey(const K& k) const { return _map.count(k) > 0; }
    const V& at(const K& k) const { return _map.at(k); }
    bool TryGetValue(const K& k, V& out) const {
        auto it = _map.find(k);
        if (it == _map.end()) return false;
        out = it->second;
        return true;
    }
    const std::map<K, V>& Items() const { return _map; }
    auto begin() const { return _map.begin(); }
    auto end() const { return _map.end(); }

    // Throws when the key is already there, like a plain dictionary's Add.
    void Add(const K& k, const V& v) {
        if (ContainsKey(k)) throw std::invalid_argument("ReactiveDictionary: key already present");
        _map.emplace(k, v);
        _add.OnNext({k, v});
        _count.OnNext(Count());
    }
    // The indexer's setter: adds a new key or replaces an existing value.
    void Set(const K& k, const V& v) {
        auto it = _map.find(k);
        if (it == _map.end()) {
            Add(k, v);
            return;
        }
        V old = it->second;
        it->second = v;
        _replace.OnNext({k, old, v});
    }
    bool Remove(const K& k) {
        auto it = _map.find(k);
        if (it == _map.end()) return false;
        V old = it->second;
        _map.erase(it);
        _remove.OnNext({k, old});
        _count.OnNext(Count());
        return true;
    }
    void Clear() {
        bool had = !_map.empty();
        _map.clear();
        _reset.OnNext(Unit{});
        if (had) _count.OnNext(0);
    }

    Disposable ObserveAdd(std::function<void(const DictionaryAddEvent<K, V>&)> fn) {
        return _add.Subscribe(std::move(fn));
    }
    Disposable ObserveRemove(std::function<void(const DictionaryRemoveEvent<K, V>&)> fn) {
        return _remove.Subscribe(std::move(fn));
    }
    Disposable ObserveReplace(std::function<void(const DictionaryReplaceEvent<K, V>&)> fn) {
        return _replace.Subscribe(std::move(fn));
    }
    Disposable ObserveReset(std::function<void(const Unit&)> fn) { return _reset.Subscribe(std::move(fn)); }
    Disposable ObserveCountChanged(std::function<void(const int&)> fn, bool notifyCurrentCount = false) {
        if (notifyCurrentCount) fn(Count());
        return _count.Subscribe(std::move(fn));
    }

private:
    std::map<K, V> _map;
    Subject<DictionaryAddEvent<K, V>> _add;
    Subject<DictionaryRemoveEvent<K, V>> _remove;
    Subject<DictionaryReplaceEvent<K, V>> _replace;
    Subject<Unit> _reset;
    Subject<int> _count;
};

}  // namespace engine::rx
