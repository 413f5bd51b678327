/*
 * Turns JSON files into typed values in two stages: ReadFile yields a parsed document or nothing,
 * then the field readers look up one key at a time, check its JSON type and convert it. Problems
 * go to the log through Report, labelled with the caller's Where, and do not reach the return
 * value, so a caller that gets its default back cannot tell an absent field from a bad one. The
 * functions share no state of their own, so fields can be read in any order.
 */
#include "game/level/ContentJson.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/ContentReader.h"
#include "engine/core/Log.h"

namespace skylane::content {

using nlohmann::json;

std::string Root() { return engine::content::Root(); }

std::string Path(const std::string& relative) { return engine::content::Path(relative); }

std::optional<json> ReadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        engine::Log::Error("{}: cannot open file", path);
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // Parse errors become an empty result here, so callers need only test the optional. An empty
    // file also ends up here, since an empty string is not valid JSON.
    try {
        return json::parse(ss.str());
    } catch (const json::parse_error& e) {
        engine::Log::Error("{}: malformed JSON: {}", path, e.what());
        return std::nullopt;
    }
}

void Report(const Where& where, const std::string& field, const std::string& problem) {
    engine::Log::Error("{}: {}: {}: {}", where.file, where.entry, field, problem);
}

// A key that holds null counts as present, so it is reported as a wrong type even when the field
// is optional. Whole numbers such as 3 are accepted and converted.
float Float(const json& obj, const char* field, float def, const Where& w, bool required) {
    auto it = obj.find(field);
    if (it == obj.end()) {
        if (required) Report(w, field, "missing");
        return def;
    }
    if (!it->is_number()) {
        Report(w, field, "expected a number");
        return def;
    }
    return it->get<float>();
}

int Int(const json& obj, const char* field, int def, const Where& w, bool required) {
    auto it = obj.find(field);
    if (it == obj.end()) {
        if (required) Report(w, field, "missing");
        return def;
    }
    // Stricter than Float: 3.0 is stored as a floating-point number and is refused, not rounded.
    if (!it->is_number_integer()) {
        Report(w, field, "expected an integer");
        return def;
    }
    return it->get<int>();
}

bool Bool(const json& obj, const char* field, bool def, const Where& w) {
    auto it = obj.find(field);
    if (it == obj.end()) return def;
    if (!it->is_boolean()) {
        Report(w, field, "expected true or false");
        return def;
    }
    return it->get<bool>();
}

std::string String(const json& obj, const char* field, const std::string& def, const Where& w, bool required) {
    auto it = obj.find(field);
    if (it == obj.end()) {
        if (required) Report(w, field, "missing");
        return def;
    }
    if (!it->is_string()) {
        Report(w, field, "expected a string");
        return def;
    }
    return it->get<std::string>();
}

engine::Vector3 Vec3(const json& obj, const char* field, const engine::Vector3& def, const Where& w, bool required) {
    auto it = obj.find(field);
    if (it == obj.end()) {
        if (required) Report(w, field, "missing");
        return def;
    }
    // The array and size tests must come first, because the index reads after them rely on three
    // elements being there.
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number()) {
        Report(w, field, "expected [x, y, z]");
        return def;
    }
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

// Returns 0 to 15, or -1 for a character that is not a hex digit; Color relies on the negative
// value to reject the string.
static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

engine::Color Color(const json& obj, const char* field, const engine::Color& def, const Where& w) {
    auto it = obj.find(field);
    if (it == obj.end()) return def;
    if (it->is_string()) {
        const std::string s = it->get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, so the six-digit form gives an opaque colour.
            float ch[4] = {0, 0, 0, 1};
            bool ok = true;
            // Each step takes two digits after the '#', and i / 2 is the channel. "#FF8000" runs
            // with i = 0, 2, 4 and gives 1, 128/255 (about 0.5) and 0; nine characters add i = 6
            // for alpha.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = HexDigit(s[i + 1]), lo = s.size() > i + 2 ? HexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0) ok = false;
                else ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
            }
            if (ok) return {ch[0], ch[1], ch[2], ch[3]};
        }
        Report(w, field, "expected \"#RRGGBB\" or \"#RRGGBBAA\"");
        return def;
    }
    if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
        float ch[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < it->size(); ++i) {
            if (!(*it)[i].is_number()) {
                Report(w, field, "expected numbers in the colour");
                return def;
            }
            // Array channels are taken as they are, without scaling or clamping, so 1 is full
            // intensity here where the hex form uses FF.
            ch[i] = (*it)[i].get<float>();
        }
        return {ch[0], ch[1], ch[2], ch[3]};
    }
    Report(w, field, "expected a colour");
    return def;
}

}  // namespace skylane::content
