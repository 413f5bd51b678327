/*
 * Keeps one registered FirebaseTool and forwards advertisement requests to the Advertising
 * component on the same object. Instance returns the registered tool or builds an object with both
 * components, and Awake does the registering. ShowAd then runs the reward and closed callbacks
 * before it returns.
 */
#include "game/services/FirebaseTool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/services/Advertising.h"

namespace skylane {
namespace {
engine::Weak<FirebaseTool>& Registered() {
    static engine::Weak<FirebaseTool> instance;
    return instance;
}
}  // namespace

FirebaseTool* FirebaseTool::Instance() {
    if (FirebaseTool* tool = Registered().get()) return tool;
    auto* go = engine::GameObject::Create("FirebaseTool");
    // Added before FirebaseTool, whose Awake looks for this component on the object.
    go->AddComponent<Advertising>();
    return go->AddComponent<FirebaseTool>();
}

void FirebaseTool::Awake() {
    FirebaseTool* existing = Registered().get();
    if (existing && existing != this) {
        // A second tool takes its whole object with it, not just the component; the first one
        // stays registered.
        engine::Runtime::Destroy(gameObject());
        return;
    }
    Registered() = this;
    // Taken here as well as at Start: a tool created on demand is used in the same frame.
    _adMobAdvertising = GetComponent<Advertising>();
}

void FirebaseTool::Start() {
    // A duplicate turned away in Awake must not be made persistent.
    if (Registered().get() != this) return;
    _adMobAdvertising = GetComponent<Advertising>();
    engine::Runtime::DontDestroyOnLoad(gameObject());
}

void FirebaseTool::OnDestroy() {
    // Only the registered tool clears the entry, so the end of a duplicate leaves the first one
    // reachable.
    if (Registered().get() == this) Registered().reset();
}

void FirebaseTool::LaunchReview(const std::function<void()>& onComplete, const std::function<void()>& onSuccess) {
    if (onComplete) onComplete();
    if (onSuccess) onSuccess();
}

bool FirebaseTool::ShowAd(const std::string& unit, const std::function<void()>& closedCallback,
                          const std::function<void()>& showFailedCallback,
                          const std::function<void()>& rewardCallback) {
    // Without the component no callback runs; false is the caller's only sign.
    if (!_adMobAdvertising) return false;
    return _adMobAdvertising->ShowAdMobAd(unit, closedCallback, showFailedCallback, rewardCallback);
}

bool Advertising::ShowAdMobAd(const std::string&, const std::function<void()>& closedCallback,
                              const std::function<void()>&, const std::function<void()>& rewardCallback) {
    // The reward comes before the close, so a closed handler already sees what was granted.
    if (rewardCallback) rewardCallback();
    if (closedCallback) closedCallback();
    return true;
}

}  // namespace skylane
