/*
 * Registers a log sink for the lifetime of one object, so that a test can count lines by text or
 * level.
 */
#pragma once
// Collects the log lines written while it lives.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace svctest {

struct LogCapture {
    LogCapture() {
        // The sink captures this object's address, so the capture must stay in place until its
        // destructor removes the sink.
        _id = engine::Log::AddSink([this](engine::LogLevel level, const std::string& line) {
            lines.push_back({level, line});
        });
    }
    ~LogCapture() { engine::Log::RemoveSink(_id); }
    int Count(const std::string& text) const {
        return (int)std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.second == text; });
    }
    // An empty part matches every line, which counts the whole level.
    int CountContaining(engine::LogLevel level, const std::string& part) const {
        return (int)std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
            return l.first == level && l.second.find(part) != std::string::npos;
        });
    }
    std::vector<std::pair<engine::LogLevel, std::string>> lines;

private:
    int _id = 0;
};

}  // namespace svctest
