/*
 * Owns every registered GameObject and takes components through their lifecycle, with all lists in
 * one state behind S(). Attaching, enabling and changes of activity lead to Activate and
 * Deactivate, which send the callbacks and keep the update list; while a build is open, objects
 * are only noted, and the outermost EndBuild wakes them. Destroy puts objects in a queue, and
 * ProcessDestroys frees them and closes the gaps in the update list. RunStarts has to come before
 * an update pass, because the passes skip components that have not started.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <deque>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
struct RuntimeState {
    std::vector<std::unique_ptr<GameObject>> objects;
    // Not owned. A component's slot here is its _updateIndex; a slot is set to null rather than
    // erased, so that a pass walking the list keeps its place.
    std::vector<Component*> behaviours;
    std::vector<Component*> pendingStart, startBuffer;
    // Each with its life token taken when queued: an object freed with its whole scene before its
    // turn (a scene load destroys roots directly) is skipped, not read.
    struct Pending {
        Object* obj;
        std::weak_ptr<char> life;
    };
    std::vector<Pending> pendingDestroy, destroyBuffer;
    struct Delayed {
        Object* obj;
        std::weak_ptr<char> life;
        double due;
    };
    std::vector<Delayed> delayed;
    std::vector<GameObject*> pendingBuild;
    // What each (nested) EndBuild is waking; kept, with their room, for the next builds. A deque:
    // a nested build adds a level without moving the lists being walked.
    std::deque<std::vector<GameObject*>> wakeLists;
    int wakeDepth = 0;
    // DestroyAll's list of roots, kept for the next scene load.
    std::vector<std::weak_ptr<char>> unloadRoots;
    // Runs in step with unloadRoots: entry i of both stands for the same root, and the token tells
    // whether the pointer may still be used.
    std::vector<GameObject*> unloadRootPtrs;
    int buildDepth = 0;
    bool hasNulls = false;
    bool rethrow = false;
    // Room for a burst of destroys (an obstacle's fragments, a bot with its parts) during play.
    RuntimeState() {
        pendingDestroy.reserve(256);
        destroyBuffer.reserve(256);
        delayed.reserve(256);
    }
};
// Built on first use, so objects can be created from other static initialisers too.
RuntimeState& S() {
    static RuntimeState s;
    return s;
}

// Runs one callback. An exception derived from std::exception is logged and the caller's loop goes
// on with the next component; with rethrow set it passes through to the caller.
template <typename F>
void Guard(Component* c, const char* what, F&& f) {
    if (S().rethrow) {
        f();
        return;
    }
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error("{} of a component on '{}' threw: {}", what, c->gameObject() ? c->gameObject()->name : "?", e.what());
    }
}
}  // namespace

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string n) : name(std::move(n)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(name));
    GameObject* raw = go.get();
    // The registry takes ownership here; raw stays valid because only the owning pointer moves,
    // not the object.
    Runtime::Register(std::move(go));
    if (parent) raw->_transform.SetParent(parent, false);
    return raw;
}

GameObject* GameObject::Find(const std::string& name) {
    // With duplicate names the first in registry order wins. That order is not creation order once
    // something was destroyed, because removal moves the last object into the gap.
    for (auto& o : S().objects)
        if (!o->_destroyRequested && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    for (auto& o : S().objects)
        if (!o->_destroyRequested && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActivation();
}

void GameObject::SetLayerRecursively(int layer) {
    _layer = layer;
    for (Transform* c : _transform.children()) c->gameObject()->SetLayerRecursively(layer);
}

namespace {
// Starts at 1 and only grows, so 0 never matches a current version.
uint64_t g_componentsVersion = 1;
}  // namespace

uint64_t GameObject::ComponentsVersion() { return g_componentsVersion; }

void GameObject::Attach(std::unique_ptr<Component> c) {
    ++g_componentsVersion;
    _transform.NoteReshaped();
    c->_gameObject = this;
    _components.push_back(std::move(c));
    if (S().buildDepth > 0) {
        Runtime::NoteActivation(this);
        return;
    }
    // Outside a build, Awake and OnEnable run before AddComponent returns, so values the caller
    // sets on the result come too late for them.
    if (activeInHierarchy()) Runtime::Activate(_components.back().get());
}

void GameObject::OnParentChanged() { RefreshActivation(); }

void GameObject::UpdateInHierarchy() {
    const Transform* parent = _transform.parent();
    const bool was = _inHierarchy;
    // Reads the parent's stored flag, so a parent has to be settled before its children. Under a
    // parent that is off, a child with _activeSelf true still gets false.
    _inHierarchy = _activeSelf && (!parent || parent->gameObject()->_inHierarchy);
    // What a watch skipped while it was hidden counts from now.
    if (_inHierarchy && !was && _transform._watch) ++_transform._watch->moved;
    for (Transform* ch : _transform.children()) ch->gameObject()->UpdateInHierarchy();
}

void GameObject::RefreshActivation() {
    // Kept rather than walked up on every ask (renderers, particles and canvases ask every frame).
    // Whatever changes it (SetActive, a new parent) comes through here; the whole subtree is
    // settled before any component hears of it, as a walk up would have answered.
    UpdateInHierarchy();
    ApplyActivation();
}

void GameObject::ApplyActivation() {
    if (S().buildDepth > 0) {
        Runtime::NoteActivation(this);
        for (Transform* ch : _transform.children()) ch->gameObject()->ApplyActivation();
        return;
    }
    // An object waiting to be destroyed counts as inactive, so its components are told to disable
    // and not woken again.
    bool now = activeInHierarchy() && !_destroyRequested;
    // Index loop: callbacks may add components.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_destroyed) continue;
        if (now)
            Runtime::Activate(c);
        else
            Runtime::Deactivate(c);
    }
    _activeInHierarchyCached = now;
    for (size_t i = 0; i < _transform.children().size(); ++i)
        _transform.children()[i]->gameObject()->ApplyActivation();
}

// ---------------------------------------------------------------- Component

void Component::SetEnabled(bool e) {
    if (_enabled == e) return;
    _enabled = e;
    // A component not yet awake only keeps the flag: Activate reads it after Awake, so one
    // disabled beforehand gets Awake without OnEnable.
    if (S().buildDepth > 0 || !_awoken) return;
    if (e && _gameObject->activeInHierarchy())
        Runtime::Activate(this);
    else if (!e)
        Runtime::Deactivate(this);
}

// ---------------------------------------------------------------- Runtime

void Runtime::Register(std::unique_ptr<GameObject> go) {
    go->_registryIndex = (int)S().objects.size();
    S().objects.push_back(std::move(go));
}

void Runtime::NoteActivation(GameObject* go) {
    auto& v = S().pendingBuild;
    // An object noted several times, say for three attached components, is woken once, at its
    // first place in the order.
    if (std::find(v.begin(), v.end(), go) == v.end()) v.push_back(go);
}

void Runtime::Activate(Component* c) {
    if (c->_destroyed || c->_gameObject->_destroyRequested) return;
    if (!c->_awoken) {
        // Set before the call, so that an Awake which leads back here does not run a second time.
        c->_awoken = true;
        Guard(c, "Awake", [&] { c->Awake(); });
        // Awake may have switched its own object off; OnEnable then waits for the next activation.
        if (c->_destroyed || !c->_gameObject->activeInHierarchy()) return;
    }
    if (c->_enabled && !c->_enabledCalled) {
        c->_enabledCalled = true;
        if (c->WantsUpdates()) {
            c->_updateIndex = (int)S().behaviours.size();
            S().behaviours.push_back(c);
            // A component switched off and on again before its Start is queued twice; the _started
            // check in RunStarts passes over the second entry.
            if (!c->_started) S().pendingStart.push_back(c);
        }
        Guard(c, "OnEnable", [&] { c->OnEnable(); });
    }
}

void Runtime::Deactivate(Component* c) {
    // Keeps the callbacks paired: without a delivered OnEnable there is no OnDisable, and repeated
    // calls do nothing.
    if (!c->_enabledCalled) return;
    c->_enabledCalled = false;
    if (c->_updateIndex >= 0) {
        S().behaviours[(size_t)c->_updateIndex] = nullptr;
        c->_updateIndex = -1;
        S().hasNulls = true;
    }
    Guard(c, "OnDisable", [&] { c->OnDisable(); });
}

void Runtime::BeginBuild() { ++S().buildDepth; }

void Runtime::EndBuild() {
    auto& s = S();
    // Only the outermost build wakes anything: going from 2 to 1 returns, going from 1 to 0
    // continues.
    if (--s.buildDepth > 0) return;
    // The depth is already 0 here, so a build made by a callback below wakes its objects at once.
    // It finds wakeDepth one higher and uses the next list, leaving this one undisturbed.
    if ((int)s.wakeLists.size() <= s.wakeDepth) s.wakeLists.emplace_back();
    std::vector<GameObject*>& pending = s.wakeLists[(size_t)s.wakeDepth++];
    pending.swap(s.pendingBuild);  // the build list takes the room this one had
    for (GameObject* go : pending) {
        if (go->_destroyRequested) continue;
        bool now = go->activeInHierarchy();
        for (size_t i = 0; i < go->_components.size(); ++i) {
            Component* c = go->_components[i].get();
            if (c->_destroyed) continue;
            if (now) Activate(c);
        }
        go->_activeInHierarchyCached = now;
    }
    pending.clear();
    --s.wakeDepth;
}

void Runtime::SetRethrow(bool rethrow) { S().rethrow = rethrow; }

void Runtime::RunStarts() {
    auto& s = S();
    // Repeats until nothing is queued, so components activated by a Start get their own Start in
    // the same call.
    while (!s.pendingStart.empty()) {
        s.startBuffer.swap(s.pendingStart);
        s.pendingStart.reserve(s.startBuffer.capacity());  // both lists keep the larger room
        for (Component* c : s.startBuffer) {
            // One that is disabled by now is not lost: its next activation queues it again, as
            // _started is still false.
            if (c->_destroyed || c->_started || !c->_enabledCalled) continue;
            c->_started = true;
            Guard(c, "Start", [&] { c->Start(); });
        }
        s.startBuffer.clear();
    }
}

void Runtime::RunFixedUpdate() {
    auto& b = S().behaviours;
    // The count is fixed at the start: with 10 entries, an eleventh added by a callback waits for
    // the next pass. Indexing also survives the list growing and moving in memory.
    for (size_t i = 0, n = b.size(); i < n; ++i) {
        Component* c = b[i];
        if (c && c->_started) Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
    }
}

void Runtime::RunUpdate() {
    auto& b = S().behaviours;
    for (size_t i = 0, n = b.size(); i < n; ++i) {
        Component* c = b[i];
        // Null is a component disabled since the last clean-up; one not started was activated
        // after RunStarts.
        if (c && c->_started) Guard(c, "Update", [&] { c->Update(); });
    }
}

void Runtime::RunLateUpdate() {
    auto& b = S().behaviours;
    for (size_t i = 0, n = b.size(); i < n; ++i) {
        Component* c = b[i];
        if (c && c->_started) Guard(c, "LateUpdate", [&] { c->LateUpdate(); });
    }
}

void Runtime::Destroy(Object* obj, float delay) {
    if (!obj || obj->_destroyRequested) return;
    if (delay > 0.f) {
        // _destroyRequested stays false until the time comes, so the object behaves as usual and
        // can still be destroyed sooner. A delay of 2 asked at 10.5 is due at 12.5.
        S().delayed.push_back({obj, obj->LifeToken(), Time::TimeD() + delay});
        return;
    }
    obj->_destroyRequested = true;
    S().pendingDestroy.push_back({obj, obj->LifeToken()});
}

void Runtime::DontDestroyOnLoad(GameObject* go) {
    // The flag goes on the root because DestroyAll looks at roots only and takes whole subtrees
    // with them.
    if (go) go->transform()->root()->gameObject()->dontDestroyOnLoad = true;
}

// Sends the last callbacks and marks the component dead, but frees nothing: ProcessDestroys erases
// it from its object, or the object's own end frees it.
void Runtime::DestroyNow(Component* c) {
    if (c->_destroyed) return;
    Deactivate(c);
    if (c->_awoken) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    c->_destroyed = true;
    ++g_componentsVersion;
    if (c->_gameObject) c->_gameObject->_transform.NoteReshaped();
    auto& ps = S().pendingStart;
    // The queue holds bare pointers without life tokens, so the component has to leave it before
    // its memory goes.
    ps.erase(std::remove(ps.begin(), ps.end(), c), ps.end());
    // Deactivate has normally cleared the slot; this catches a component that was switched on
    // again by its own OnDisable or OnDestroy.
    if (c->_updateIndex >= 0) {
        S().behaviours[(size_t)c->_updateIndex] = nullptr;
        c->_updateIndex = -1;
        S().hasNulls = true;
    }
}

void Runtime::DestroyNow(GameObject* go) {
    // Set first, so that Activate refuses this object's components while the callbacks below run.
    go->_destroyRequested = true;
    // Disable the whole subtree first, then destroy it bottom-up. Each child leaves the list as it
    // goes, so the list itself is walked, first child first, without a copy.
    const auto& children = go->_transform.children();
    while (!children.empty()) DestroyNow(children.front()->gameObject());
    for (auto& c : go->_components) DestroyNow(c.get());
    if (go->_transform.parent()) {
        auto& v = go->_transform._parent->_children;
        // For a child this is what shortens the list the parent's loop is walking; without it that
        // loop would not end.
        v.erase(std::remove(v.begin(), v.end(), &go->_transform), v.end());
        go->_transform._parent->NoteReshaped();
        go->_transform._parent = nullptr;
        ++Transform::_hierarchyVersion;
    }
    // Remove from the registry (swap-remove) and free.
    auto& objs = S().objects;
    int idx = go->_registryIndex;
    if (idx >= 0 && idx < (int)objs.size() && objs[(size_t)idx].get() == go) {
        // Held aside so that the destructor runs only after the registry is whole again. Removing
        // index 1 of 5 moves the object at 4 into slot 1 and gives it that index.
        std::unique_ptr<GameObject> dead = std::move(objs[(size_t)idx]);
        if ((size_t)idx != objs.size() - 1) {
            objs[(size_t)idx] = std::move(objs.back());
            objs[(size_t)idx]->_registryIndex = idx;
        }
        objs.pop_back();
        dead.reset();
    }
}

void Runtime::ProcessDestroys() {
    auto& s = S();
    if (!s.delayed.empty()) {
        double now = Time::TimeD();
        for (size_t i = 0; i < s.delayed.size();) {
            auto& d = s.delayed[i];
            // The last entry takes the freed place and i stays, so the moved entry is checked
            // next.
            if (d.life.expired()) {
                s.delayed[i] = s.delayed.back();
                s.delayed.pop_back();
            } else if (d.due <= now) {
                Object* o = d.obj;
                s.delayed[i] = s.delayed.back();
                s.delayed.pop_back();
                // Only queues the object; the loop below destroys it in this same call.
                Destroy(o, 0.f);
            } else {
                ++i;
            }
        }
    }
    // Runs until the queue stays empty, so whatever an OnDestroy asks to destroy goes in the same
    // call.
    while (!s.pendingDestroy.empty()) {
        s.destroyBuffer.swap(s.pendingDestroy);
        s.pendingDestroy.reserve(s.destroyBuffer.capacity());
        for (size_t i = 0; i < s.destroyBuffer.size(); ++i) {
            if (s.destroyBuffer[i].life.expired()) continue;  // went with an earlier one of the batch
            Object* o = s.destroyBuffer[i].obj;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                DestroyNow(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyNow(c);
                auto& comps = c->_gameObject->_components;
                // Erasing the owning pointer is what frees the component, so c must not be used
                // after it.
                comps.erase(std::remove_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; }), comps.end());
            }
        }
        s.destroyBuffer.clear();
    }
    if (s.hasNulls) {
        auto& b = s.behaviours;
        size_t w = 0;
        // Closes the gaps in order: A, null, C becomes A, C, and C's _updateIndex goes from 2 to
        // 1. The indices must follow, as Deactivate clears slots by them.
        for (size_t r = 0; r < b.size(); ++r) {
            if (!b[r]) continue;
            b[w] = b[r];
            b[w]->_updateIndex = (int)w;
            ++w;
        }
        b.resize(w);
        s.hasNulls = false;
    }
}

void Runtime::DestroyAll(bool keepPersistent) {
    auto& objs = S().objects;
    auto& roots = S().unloadRoots;
    auto& rootPtrs = S().unloadRootPtrs;
    roots.clear();
    rootPtrs.clear();
    // Roots are listed before any is destroyed, because each removal reorders objs.
    for (auto& o : objs)
        if (!o->_transform.parent() && !(keepPersistent && o->dontDestroyOnLoad)) {
            roots.push_back(o->LifeToken());
            rootPtrs.push_back(o.get());
        }
    // A callback of an earlier root may have freed this one already.
    for (size_t i = 0; i < rootPtrs.size(); ++i)
        if (!roots[i].expired()) DestroyNow(rootPtrs[i]);
    roots.clear();
    rootPtrs.clear();
    // When persistent objects stay, their waiting destroys stay too; entries of objects freed
    // above are dropped by their expired tokens.
    if (!keepPersistent) {
        S().delayed.clear();
        S().pendingDestroy.clear();
    }
    ProcessDestroys();
}

const std::vector<std::unique_ptr<GameObject>>& Runtime::Objects() { return S().objects; }

size_t Runtime::BehaviourCount() {
    size_t n = 0;
    // Slots emptied since the last clean-up are not counted.
    for (auto* c : S().behaviours) n += c != nullptr;
    return n;
}

GameObject* Instantiate(const Template& t, Transform* parent) {
    BuildScope scope;
    return t(parent);
}

GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    BuildScope scope;
    GameObject* go = t(parent);
    // A template may give null, which is handed on unplaced. The placing happens while the build
    // scope is still open.
    if (go) go->transform()->SetPositionAndRotation(position, rotation);
    return go;
}

}  // namespace engine
