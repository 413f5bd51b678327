/*
 * The constructor registers a log sink that appends to lines, and the destructor removes it by id,
 * so a block scope bounds what is captured.
 */
#pragma once
// Collects log lines for the duration of a test.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

struct LogCapture {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    int id;
    LogCapture() {
        // The sink captures this, so a LogCapture must not be copied or moved.
        id = engine::Log::AddSink([this](engine::LogLevel l, const std::string& s) { lines.emplace_back(l, s); });
    }
    ~LogCapture() { engine::Log::RemoveSink(id); }
    std::vector<std::string> Of(engine::LogLevel level) const {
        std::vector<std::string> out;
        for (auto& [l, s] : lines)
            if (l == level) out.push_back(s);
        return out;
    }
    std::vector<std::string> Warnings() const { return Of(engine::LogLevel::Warning); }
    void Clear() { lines.clear(); }
};
