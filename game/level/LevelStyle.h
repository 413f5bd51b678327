/*
 * Names the styles and kinds of level and converts styles to and from text. The style values index
 * the name table directly, so they must run from 0 without gaps and in the table's order.
 */
#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace skylane {

// Visual styles of a level (stored in content by number).
enum class LevelStyle : int {
    DarkBlue = 0,
    CadmiumGreen = 1,
    BonusLevel = 2,
    Season2 = 3,
    Season3 = 4,
    Season4 = 5,
    Season5 = 6,
    Season6 = 7,
    Season7 = 8,
};
// Must grow with the enum: it sizes the table and bounds both conversions.
inline constexpr int LevelStyleCount = 9;

enum class LevelType : int { Simple = 0, Bonus = 1 };

namespace detail {
inline constexpr std::array<std::string_view, LevelStyleCount> LevelStyleNames = {
    "DarkBlue", "CadmiumGreen", "BonusLevel", "Season2", "Season3", "Season4", "Season5", "Season6", "Season7"};
}

constexpr std::string_view LevelStyleName(LevelStyle s) {
    int i = static_cast<int>(s);
    return (i >= 0 && i < LevelStyleCount) ? detail::LevelStyleNames[static_cast<size_t>(i)] : std::string_view{};
}
// The match is exact and case-sensitive: "Season2" is found at index 3, its enum value.
constexpr std::optional<LevelStyle> LevelStyleFromName(std::string_view name) {
    for (int i = 0; i < LevelStyleCount; ++i)
        if (detail::LevelStyleNames[static_cast<size_t>(i)] == name) return static_cast<LevelStyle>(i);
    return std::nullopt;
}

}  // namespace skylane
