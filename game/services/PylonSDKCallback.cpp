#include "game/services/PylonSDKCallback.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/NativeBridge.h"
#include "game/services/PylonSDKInterface.h"
#include "game/services/SDKMessageCodes.h"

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

// The "type" field as a whole number: a JSON integer, or a text of decimal digits.
bool ReadType(const nlohmann::json& field, int64_t& out) {
    if (field.is_number_integer()) {
        if (field.is_number_unsigned()) {
            const auto u = field.get<uint64_t>();
            if (u > static_cast<uint64_t>(INT32_MAX)) return false;
            out = static_cast<int64_t>(u);
            return true;
        }
        out = field.get<int64_t>();
        return true;
    }
    if (!field.is_string()) return false;
    const std::string& text = field.get_ref<const std::string&>();
    if (text.empty()) return false;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
}

// Calls a slot through a copy: a handler may assign the slot again (a new video request) while it runs.
template <typename F, typename... A>
bool Call(const F& slot, A&&... args) {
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
    _receiverId = engine::NativeBridge::AddReceiver(gameObject()->name, [this](const std::string& method, const std::string& message) {
        if (method == "recieveMessageFromAndroid")
            recieveMessageFromAndroid(message);
        else
            Log::Warning("[SDK] {} has no method \"{}\"", ObjectName, Excerpt(method));
    });
}

void PylonSDKCallback::OnDestroy() {
    engine::NativeBridge::RemoveReceiver(_receiverId);
    if (Current().get() == this) Current().reset();
}

PylonSDKInterface& PylonSDKCallback::Sdk() { return _sdk ? *_sdk : PylonSDKInterface::Instance(); }

void PylonSDKCallback::recieveMessageFromAndroid(const std::string& message) {
    if (message.size() > MaxMessageBytes) return Reject(message, "too long");
    // No exceptions: a damaged message is an expected input, not a failure of the game.
    nlohmann::json parsed = nlohmann::json::parse(message, nullptr, false);
    if (parsed.is_discarded()) return Reject(message, "not JSON");
    if (!parsed.is_object()) return Reject(message, "not an object");
    auto type = parsed.find("type");
    auto msg = parsed.find("msg");
    if (type == parsed.end()) return Reject(message, "no type");
    if (msg == parsed.end()) return Reject(message, "no msg");
    if (!msg->is_string()) return Reject(message, "msg is not a text");
    int64_t code = 0;
    if (!ReadType(*type, code)) return Reject(message, "type is not a whole number");
    if (!IsFromAndroidCode(code)) return Reject(message, "unknown type");
    Dowork(static_cast<int>(code), msg->get_ref<const std::string&>());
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
        case FromAndroid::Exit:
        default:
            break;
    }
}

}  // namespace skylane
