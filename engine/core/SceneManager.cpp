/*
 * Maps scene names to builders and swaps scenes in two steps: LoadScene records a request, and
 * ApplyPendingLoad clears the old objects, runs the builder and tells the listeners. A second
 * LoadScene before that replaces the first.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return s;
}
struct SceneState {
    // Keyed by the lower-case name; the pair keeps the registered spelling, which becomes the
    // active scene's name.
    std::map<std::string, std::pair<std::string, SceneManager::Builder>> builders;
    Scene active;
    std::string pending;
    bool hasPending = false;
    std::map<int, std::function<void(const Scene&)>> loaded;
    int nextId = 1;
};
SceneState& S() {
    static SceneState s;
    return s;
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) {
    S().builders[Lower(name)] = {name, std::move(builder)};
}

bool SceneManager::Has(const std::string& name) { return S().builders.count(Lower(name)) > 0; }

void SceneManager::LoadScene(const std::string& name) {
    if (!Has(name)) {
        Log::Error("Scene '{}' couldn't be loaded because it has not been registered", name);
        return;
    }
    S().pending = name;
    S().hasPending = true;
}

const Scene& SceneManager::GetActiveScene() { return S().active; }
bool SceneManager::HasPendingLoad() { return S().hasPending; }

void SceneManager::ApplyPendingLoad() {
    auto& s = S();
    if (!s.hasPending) return;
    // Cleared before any callback runs, so a LoadScene made by the builder or a listener stays
    // pending for the next call.
    s.hasPending = false;
    auto it = s.builders.find(Lower(s.pending));
    if (it == s.builders.end()) return;
    Runtime::DestroyAll(true);
    s.active.name = it->second.first;
    Log::Debug("Scene loaded: {}", s.active.name);
    {
        // The block closes the scope before the listeners run, so the new scene's components have
        // already woken.
        BuildScope scope;
        it->second.second();
    }
    // A copy, so a listener may add or remove listeners while being called.
    auto listeners = s.loaded;
    for (auto& [id, cb] : listeners) cb(s.active);
}

int SceneManager::AddSceneLoaded(std::function<void(const Scene&)> cb) {
    S().loaded[S().nextId] = std::move(cb);
    return S().nextId++;
}
void SceneManager::RemoveSceneLoaded(int id) { S().loaded.erase(id); }

void SceneManager::ResetForTests() {
    S().hasPending = false;
    S().active = Scene{};
}

}  // namespace engine
