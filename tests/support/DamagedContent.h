#pragma once
// Damaged copies of shipped content for loader tests: one value replaced by raw JSON text (so
// numbers no double holds, like 1e400, can be written), a key removed or a key added.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ContentReader.h"
#include "engine/core/Log.h"

namespace damaged {

struct Damage {
    const char* pointer;  // JSON pointer of the value to replace (or add)
    std::string raw;      // raw JSON text put there; empty: the key is removed
    const char* message;  // what the first error must contain after "<file>: "
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string Apply(const std::string& original, const Damage& d) {
    nlohmann::json j = nlohmann::json::parse(original);
    const nlohmann::json::json_pointer p(d.pointer);
    if (d.raw.empty()) {
        j[p.parent_pointer()].erase(p.back());
        return j.dump(1);
    }
    const std::string mark = "@@damage@@";
    j[p] = mark;
    std::string text = j.dump(1);
    const std::string quoted = nlohmann::json(mark).dump();
    text.replace(text.find(quoted), quoted.size(), d.raw);
    return text;
}

// Writes text into a fresh file under the test temp folder and returns its path.
inline std::string Write(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

// Every error line logged while it lives.
struct Errors {
    Errors()
        : id(engine::Log::AddSink([this](engine::LogLevel l, const std::string& s) {
              if (l == engine::LogLevel::Error) lines.push_back(s);
          })) {}
    ~Errors() { engine::Log::RemoveSink(id); }
    // An error that starts with "<file>: " and holds the message.
    bool Has(const std::string& file, const std::string& message) const {
        for (const auto& l : lines)
            if (l.rfind(file + ": ", 0) == 0 && l.find(message) != std::string::npos) return true;
        return false;
    }
    std::string All() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
    std::vector<std::string> lines;
    int id;
};

// A JSON array of n copies of one element, as raw text.
inline std::string Repeat(const std::string& element, int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + element;
    return s + "]";
}

}  // namespace damaged
