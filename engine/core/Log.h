#pragma once
// The engine's log: information, warning and error, on spdlog. Tests can capture lines.
#include <spdlog/spdlog.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Debug lines (frequent lookups and traces) reach the console only when asked for.
enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    template <typename... A>
    static void Debug(fmt::format_string<A...> f, A&&... a) { Format(LogLevel::Debug, f, std::forward<A>(a)...); }
    template <typename... A>
    static void Info(fmt::format_string<A...> f, A&&... a) { Format(LogLevel::Info, f, std::forward<A>(a)...); }
    template <typename... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) { Format(LogLevel::Warning, f, std::forward<A>(a)...); }
    template <typename... A>
    static void Error(fmt::format_string<A...> f, A&&... a) { Format(LogLevel::Error, f, std::forward<A>(a)...); }

    static void Write(LogLevel level, std::string_view text);
    // Whether a line of this level reaches the console or a sink.
    static bool Wanted(LogLevel level);
    // A sink that sees every line (tests, on-screen console). Returns an id for RemoveSink.
    static int AddSink(std::function<void(LogLevel, const std::string&)> sink);
    static void RemoveSink(int id);
    // Quiet mode keeps info lines off the console (headless batch runs).
    static void SetConsoleLevel(LogLevel minimum);

private:
    // Lines are formatted on the stack (gameplay logs during the race must not allocate), and not
    // at all when nobody would see them.
    template <typename... A>
    static void Format(LogLevel level, fmt::format_string<A...> f, A&&... a) {
        if (!Wanted(level)) return;
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), f, std::forward<A>(a)...);
        Write(level, std::string_view(line.data(), line.size()));
    }
};

}  // namespace engine
