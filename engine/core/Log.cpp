#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

#include <map>
#include <mutex>

// Read by the leak checker of sanitizer builds (unused otherwise); here because every program links
// the log. The GL driver and the D-Bus client that SDL's video init loads keep a few allocations
// until exit, and the Vorbis decoder under libsndfile drops its codec setup when a damaged stream
// fails to open: none of them ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus\nleak:swrast_dri\nleak:libvorbis.so\n";
}

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::map<int, std::function<void(LogLevel, const std::string&)>> sinks;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Info;
    std::shared_ptr<spdlog::logger> logger;
    LogState() {
        logger = spdlog::stderr_color_mt("skylane");
        logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        logger->set_level(spdlog::level::trace);  // our own console level filters
    }
};
// Never destroyed: stores and services still log from static destructors at exit.
LogState& State() {
    static LogState* s = new LogState;
    return *s;
}
}  // namespace

bool Log::Wanted(LogLevel level) {
    auto& s = State();
    if (static_cast<int>(level) >= static_cast<int>(s.consoleLevel)) return true;
    std::lock_guard lock(s.mutex);
    return !s.sinks.empty();
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::map<int, std::function<void(LogLevel, const std::string&)>> sinks;
    {
        std::lock_guard lock(s.mutex);
        // Copied so that a sink may add or remove sinks; only tests and consoles have any.
        if (!s.sinks.empty()) sinks = s.sinks;
    }
    if (static_cast<int>(level) >= static_cast<int>(s.consoleLevel)) {
        switch (level) {
            case LogLevel::Debug: s.logger->debug(text); break;
            case LogLevel::Info: s.logger->info(text); break;
            case LogLevel::Warning: s.logger->warn(text); break;
            case LogLevel::Error: s.logger->error(text); break;
        }
    }
    if (sinks.empty()) return;
    const std::string line(text);
    for (auto& [id, sink] : sinks) sink(level, line);
}

int Log::AddSink(std::function<void(LogLevel, const std::string&)> sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks[s.nextId] = std::move(sink);
    return s.nextId++;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::SetConsoleLevel(LogLevel minimum) { State().consoleLevel = minimum; }

}  // namespace engine
