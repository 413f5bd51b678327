#pragma once
// The engine's log: information, warning and error, on spdlog. Tests can capture lines.
#include <spdlog/spdlog.h>

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    template <typename... A>
    static void Info(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
    template <typename... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...)); }
    template <typename... A>
    static void Error(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }

    static void Write(LogLevel level, const std::string& text);
    // A sink that sees every line (tests, on-screen console). Returns an id for RemoveSink.
    static int AddSink(std::function<void(LogLevel, const std::string&)> sink);
    static void RemoveSink(int id);
    // Quiet mode keeps info lines off the console (headless batch runs).
    static void SetConsoleLevel(LogLevel minimum);
};

}  // namespace engine
