#pragma once
// A hot stream of values: subscribers are called in subscription order on every OnNext.
// Subscribing or disposing inside a callback is safe.
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/rx/Disposable.h"

namespace engine::rx {

template <typename T>
class Subject {
public:
    using Observer = std::function<void(const T&)>;

    Subject() : _state(std::make_shared<State>()) {}
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    ~Subject() { OnCompleted(); }

    Disposable Subscribe(Observer fn) {
        auto st = _state;
        int id = st->nextId++;
        st->observers.push_back({id, std::move(fn)});
        std::weak_ptr<State> weak = st;
        return MakeDisposable([weak, id] {
            if (auto s = weak.lock()) {
                for (auto& o : s->observers)
                    if (o.id == id) o.alive = false;
                s->dirty = true;
                if (s->depth == 0) s->Compact();
            }
        });
    }

    void OnNext(const T& v) {
        auto st = _state;  // keep alive if the owner dies in a callback
        if (st->completed) return;
        ++st->depth;
        for (size_t i = 0, n = st->observers.size(); i < n && i < st->observers.size(); ++i) {
            // Called in place: subscribing during the call appends without moving the others,
            // and nothing is removed before the outermost call returns.
            Entry& e = st->observers[i];
            if (e.alive) e.fn(v);
        }
        if (--st->depth == 0 && st->dirty) st->Compact();
    }

    void OnCompleted() {
        if (!_state) return;
        _state->completed = true;
        if (_state->depth > 0) {
            // Inside a callback: the running observer must outlive its call.
            for (auto& o : _state->observers) o.alive = false;
            _state->dirty = true;
            return;
        }
        _state->observers.clear();
    }

    bool HasObservers() const {
        for (auto& o : _state->observers)
            if (o.alive) return true;
        return false;
    }

private:
    struct Entry {
        int id;
        Observer fn;
        bool alive = true;
    };
    struct State {
        std::deque<Entry> observers;  // stable while appended to
        int nextId = 1;
        int depth = 0;
        bool dirty = false;
        bool completed = false;
        void Compact() {
            std::erase_if(observers, [](const Entry& e) { return !e.alive; });
            dirty = false;
        }
    };
    std::shared_ptr<State> _state;
};

// A parameterless notification (a signal).
struct Unit {
    bool operator==(const Unit&) const { return true; }
};

}  // namespace engine::rx
