#pragma once
// Small helpers shared by the level content loaders: file reading and typed field access that
// report bad content as "file: entry: field: problem" and fall back to the caller's default.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "engine/math/Mathf.h"

namespace skylane::content {

// Root of the content tree: $SKYLANE_CONTENT_DIR when set, else the source tree's content/.
std::string Root();
std::string Path(const std::string& relative);

// Parses a JSON file; logs and returns nothing when it is missing or malformed.
std::optional<nlohmann::json> ReadFile(const std::string& path);

// Where a value came from, for messages.
struct Where {
    std::string file;
    std::string entry;
};

void Report(const Where& where, const std::string& field, const std::string& problem);

// Field readers: absent fields give the default silently unless required; wrong types report.
float Float(const nlohmann::json& obj, const char* field, float def, const Where& w, bool required = false);
int Int(const nlohmann::json& obj, const char* field, int def, const Where& w, bool required = false);
bool Bool(const nlohmann::json& obj, const char* field, bool def, const Where& w);
std::string String(const nlohmann::json& obj, const char* field, const std::string& def, const Where& w,
                   bool required = false);
engine::Vector3 Vec3(const nlohmann::json& obj, const char* field, const engine::Vector3& def, const Where& w,
                     bool required = false);
// Colours are [r, g, b] or [r, g, b, a] floats, or "#RRGGBB" / "#RRGGBBAA".
engine::Color Color(const nlohmann::json& obj, const char* field, const engine::Color& def, const Where& w);

}  // namespace skylane::content
