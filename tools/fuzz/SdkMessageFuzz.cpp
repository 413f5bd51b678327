// Fuzz target: a message of the native SDK as it reaches the receiver. Whatever the bytes, reading
// must end in a FromAndroid code with its text or a refusal with a reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/services/SDKMessageCodes.h"
#include "game/services/SdkMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    skylane::SdkMessage message;
    const char* reason = skylane::SdkMessage::Parse(text, message);
    if (!reason && !skylane::IsFromAndroidCode(message.type)) std::abort();  // accepted an unknown code
    if (!reason && message.msg.size() > text.size()) std::abort();
    return 0;
}
