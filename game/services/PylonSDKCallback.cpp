/*
 * Carries the native SDK's answers from the engine's native bridge into the callback slots of
 * PylonSDKInterface. Awake registers a bridge receiver under the scene object's name; a message
 * for the one method it knows is parsed, and Dowork picks the slot by type code. Creation, lookup
 * and teardown share one weak pointer to the current component, so holding it does not keep the
 * component alive. Nothing is queued: an answer that finds its slot empty is lost, so a slot has
 * to be assigned before the request that leads to its answer.
 */
#include "game/services/PylonSDKCallback.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/NativeBridge.h"
#include "game/services/PylonSDKInterface.h"
#include "game/services/SDKMessageCodes.h"
#include "game/services/SdkMessage.h"

namespace skylane {
using engine::Log;

namespace {
engine::Weak<PylonSDKCallback>& Current() {
    static engine::Weak<PylonSDKCallback> instance;
    return instance;
}

// A short printable excerpt of a rejected message for the log.
std::string Excerpt(const std::string& s) {
    constexpr std::size_t Max = 48;
    std::string out;
    for (std::size_t i = 0; i < s.size() && i < Max; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (s.size() > Max) out += "...";
    return out;
}

void Reject(const std::string& message, const char* reason) {
    Log::Warning("[SDK] message ignored ({}): {} bytes \"{}\"", reason, message.size(), Excerpt(message));
}

// Calls a slot through a copy: a handler may assign the slot again (a new video request) while it runs.
template <typename F, typename... A>
bool Call(const F& slot, A&&... args) {
    // Calling an empty std::function would throw std::bad_function_call. The false return also
    // tells Dowork that nobody received the answer.
    if (!slot) return false;
    F copy = slot;
    copy(std::forward<A>(args)...);
    return true;
}
}  // namespace

PylonSDKCallback* PylonSDKCallback::InitCallback() {
    if (PylonSDKCallback* existing = Current().get()) return existing;
    auto* go = engine::GameObject::Create(ObjectName);
    auto* receiver = go->AddComponent<PylonSDKCallback>();
    engine::Runtime::DontDestroyOnLoad(go);
    return receiver;
}

PylonSDKCallback* PylonSDKCallback::Instance() { return Current().get(); }

void PylonSDKCallback::Awake() {
    if (!Current().get()) Current() = this;
    // The lambda captures this, so the registration must not outlive the component; OnDestroy
    // removes it by the id kept here. The method name is compared as text, so its spelling has to
    // change together with the native side's.
    _receiverId = engine::NativeBridge::AddReceiver(gameObject()->name, [this](const std::string& method, const std::string& message) {
        if (method == "recieveMessageFromAndroid")
            recieveMessageFromAndroid(message);
        else
            Log::Warning("[SDK] {} has no method \"{}\"", ObjectName, Excerpt(method));
    });
}

void PylonSDKCallback::OnDestroy() {
    engine::NativeBridge::RemoveReceiver(_receiverId);
    // A second component never took over the pointer in Awake, so its destruction must leave the
    // current one in place.
    if (Current().get() == this) Current().reset();
}

// Resolved again for each message, so an implementation installed later through SetInstance gets
// the next answer.
PylonSDKInterface& PylonSDKCallback::Sdk() { return _sdk ? *_sdk : PylonSDKInterface::Instance(); }

void PylonSDKCallback::recieveMessageFromAndroid(const std::string& message) {
    SdkMessage parsed;
    // Parse returns null on success and otherwise the reason for the refusal; parsed is used only
    // after a null.
    if (const char* reason = SdkMessage::Parse(message, parsed)) return Reject(message, reason);
    Dowork(parsed.type, parsed.msg);
}

void PylonSDKCallback::Dowork(int type, const std::string& msg) {
    PylonSDKInterface& sdk = Sdk();
    switch (static_cast<FromAndroid>(type)) {
        case FromAndroid::InitSDKSuccessful:
            Log::Info("[SDK] channel SDK initialised");
            Call(sdk.OnInitSDKSuccessful);
            break;
        case FromAndroid::InitSDKFail:
            Log::Info("[SDK] channel SDK initialisation failed");
            Call(sdk.OnInitSDKFail);
            break;
        case FromAndroid::LoginSuccess:
            Log::Info("[SDK] channel login succeeded");
            // The flag is set after the handler has returned, so the handler itself still sees the
            // earlier value. SDKManager::Login reads it to skip a repeated login.
            if (Call(sdk.OnLoginSuccess)) IsLogin = true;
            break;
        case FromAndroid::LoginFail:
            Log::Info("[SDK] channel login failed");
            Call(sdk.OnLoginFail);
            break;
        case FromAndroid::onResult:
            Call(sdk.OnRewardVideo, msg);
            break;
        case FromAndroid::onResourceResult:
            Call(sdk.OnResourceResult, msg);
            break;
        case FromAndroid::LogOut:
            Call(sdk.OnLoginOut);
            break;
        case FromAndroid::onSwitchAccount:
            Call(sdk.OnSwitchAccount);
            break;
        case FromAndroid::getGameArchive:
            Log::Info("msg::::::::::存档{}", msg);
            Call(sdk.OnGetGameArchive, 12, msg);
            break;
        // Exit and codes without a case end here, with no slot called and no log line.
        case FromAndroid::Exit:
        default:
            break;
    }
}

}  // namespace skylane
