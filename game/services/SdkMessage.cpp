#include "game/services/SdkMessage.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>

#include "game/services/SDKMessageCodes.h"

namespace skylane {
namespace {
// The "type" field as a whole number: a JSON integer, or a text of decimal digits.
bool ReadType(const nlohmann::json& field, int64_t& out) {
    if (field.is_number_unsigned()) {
        const auto u = field.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT32_MAX)) return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    if (field.is_number_integer()) {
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
}  // namespace

const char* SdkMessage::Parse(std::string_view text, SdkMessage& out) {
    if (text.size() > MaxBytes) return "too long";
    // A NUL would end the text on the Java side: whatever follows it is not part of the message.
    if (text.find('\0') != std::string_view::npos) return "not JSON";
    // No exceptions: a damaged message is an expected input, not a failure of the game.
    const nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) return "not JSON";
    if (!parsed.is_object()) return "not an object";
    const auto type = parsed.find("type");
    const auto msg = parsed.find("msg");
    if (type == parsed.end()) return "no type";
    if (msg == parsed.end()) return "no msg";
    if (!msg->is_string()) return "msg is not a text";
    int64_t code = 0;
    if (!ReadType(*type, code)) return "type is not a whole number";
    if (!IsFromAndroidCode(code)) return "unknown type";
    out.type = static_cast<int>(code);
    out.msg = msg->get_ref<const std::string&>();
    return nullptr;
}

}  // namespace skylane
