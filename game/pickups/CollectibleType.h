#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace skylane {

// What a pickup is; each kind raises its own notification when the player takes it.
enum class CollectibleType : int32_t {
    Coin = 0,
    Magneto = 1,
    ForceField = 2,
    SuperSpeed = 3,
    Bomb = 4,
    Key = 5
};

constexpr int CollectibleTypeCount = 6;

std::string_view CollectibleTypeName(CollectibleType t);
std::optional<CollectibleType> CollectibleTypeFromName(std::string_view name);

}  // namespace skylane
