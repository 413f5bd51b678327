#pragma once

namespace skylane {

// The three boost upgrades of the menu.
enum class BoostItemType : int { Speed = 0, CoinBonus = 1, Acceleration = 2 };

}  // namespace skylane
