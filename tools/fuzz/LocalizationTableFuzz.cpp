// libFuzzer target for the language table reader: any bytes must parse or be refused with a
// position inside the text, never crash; a table that parses keeps its invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/localization/LocalizationTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    skylane::LocalizationTable t = skylane::LocalizationTable::Parse(text);
    if (!t.ok) {
        if (t.error.line < 1 || t.error.column < 1 || t.error.message.empty()) std::abort();
        if (!t.languages.empty()) std::abort();
        return 0;
    }
    bool chinese = false;
    for (const auto& [code, phrases] : t.languages) {
        if (code.empty()) std::abort();
        chinese |= code == "zh-cn";
        if (phrases.size() != t.languages.front().second.size()) std::abort();
    }
    if (!chinese) std::abort();
    return 0;
}
