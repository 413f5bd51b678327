/*
 * Gives the shop enumerations their text names. The returned views point at string literals, so
 * they stay valid for the whole run and need no copy.
 */
#include "game/shop/ShopTypes.h"

namespace skylane {

std::string_view ToString(ResourceType v) {
    switch (v) {
        case ResourceType::Skin: return "Skin";
        case ResourceType::Jetpack: return "Jetpack";
        case ResourceType::WinnerAnimation: return "WinnerAnimation";
        case ResourceType::Coin: return "Coin";
        case ResourceType::Diamond: return "Diamond";
        case ResourceType::Shop: return "Shop";
        case ResourceType::Repair: return "Repair";
        case ResourceType::Fuel: return "Fuel";
    }
    // Reached only by a number outside the enumeration, such as 8 cast to ResourceType. The switch
    // has no default label, so a compiler can warn when a new value is not handled.
    return {};
}
// Items keep their section as a plain int, so it must be cast first; 3 would give an empty name.
std::string_view ToString(ShopSection v) {
    switch (v) {
        case ShopSection::Classical: return "Classical";
        case ShopSection::Special: return "Special";
        case ShopSection::Crazy: return "Crazy";
    }
    return {};
}
std::string_view ToString(ShopItemCurrency v) {
    switch (v) {
        case ShopItemCurrency::Diamonds: return "Diamonds";
        case ShopItemCurrency::Coins: return "Coins";
        case ShopItemCurrency::Ads: return "Ads";
    }
    return {};
}
std::string_view ToString(ShopItemState v) {
    switch (v) {
        case ShopItemState::Empty: return "Empty";
        case ShopItemState::Used: return "Used";
        case ShopItemState::Available: return "Available";
        case ShopItemState::Unavailable: return "Unavailable";
    }
    return {};
}

}  // namespace skylane
