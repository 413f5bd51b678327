#pragma once
// The shop's shared enumerations and the catalogue record.
#include <string>
#include <string_view>

namespace skylane {

enum class ResourceType : int { Skin = 0, Jetpack = 1, WinnerAnimation = 2, Coin = 3, Diamond = 4, Shop = 5, Repair = 6, Fuel = 7 };
enum class ShopSection : int { Classical = 0, Special = 1, Crazy = 2 };
enum class ShopItemCurrency : int { Diamonds = 0, Coins = 1, Ads = 2 };
enum class ShopItemState : int { Empty = 0, Used = 1, Available = 2, Unavailable = 3 };

std::string_view ToString(ResourceType v);
std::string_view ToString(ShopSection v);
std::string_view ToString(ShopItemCurrency v);
std::string_view ToString(ShopItemState v);

// One catalogue entry, copied when read. Icons are ids of the UI's vector icons.
struct ShopItem {
    std::string id;  // a SkinName, JetpackType or Win value name
    ResourceType type = ResourceType::Skin;
    int sectionId = 0;  // a ShopSection
    std::string label;
    int coins = 0;     // price; 0 or less: not sold for coins
    int diamonds = 0;  // price; 0 or less: not sold for diamonds
    bool free = false;
    int level = 0;
    std::string icon;
    float boostSpeed = 0.f;  // raw catalogue units: 1 equals a full upgrade
    float boostAcceleration = 0.f;
    float boostCoins = 0.f;

    // Coins win over diamonds; no price at all means a rewarded video.
    ShopItemCurrency Currency() const {
        if (coins > 0) return ShopItemCurrency::Coins;
        if (diamonds > 0) return ShopItemCurrency::Diamonds;
        return ShopItemCurrency::Ads;
    }
    int Price() const { return coins > 0 ? coins : diamonds > 0 ? diamonds : 0; }
};

}  // namespace skylane
