/*
 * Turns a configured word into the logging choice by exact, case-sensitive match; any other word
 * gives nullopt, on which SoundContent::Load keeps its default.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace skylane {

// When the sound manager's warning logger exists.
enum class LoggingType : int32_t { None = 0, LogOnlyInEditor = 1, LogAlways = 2 };

inline std::optional<LoggingType> ParseLoggingType(std::string_view s) {
    if (s == "None") return LoggingType::None;
    if (s == "LogOnlyInEditor") return LoggingType::LogOnlyInEditor;
    if (s == "LogAlways") return LoggingType::LogAlways;
    return std::nullopt;
}

}  // namespace skylane
