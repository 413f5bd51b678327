#pragma once
// Reading one message of the native SDK: a JSON object {"type": <FromAndroid code>, "msg": <text>}.
// The text comes from outside the game, so everything else is refused with a reason: a message
// longer than MaxBytes or holding a NUL, not JSON, not an object, a field missing, "msg" not a text,
// "type" not a whole number (a JSON integer or a text of decimal digits) or not a FromAndroid code.
#include <cstddef>
#include <string>
#include <string_view>

namespace skylane {

struct SdkMessage {
    static constexpr std::size_t MaxBytes = 64 * 1024;

    int type = 0;
    std::string msg;

    // Null on success, otherwise why the message was refused (a fixed text).
    static const char* Parse(std::string_view text, SdkMessage& out);
};

}  // namespace skylane
