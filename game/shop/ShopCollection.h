#pragma once
// The shop catalogue: every skin, jetpack and winner animation with section, price, icon and the
// boosts it grants while equipped, plus the two currency icons. Read-only once loaded; every query
// returns items in display order.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ContentReader.h"
#include "game/shop/ShopTypes.h"

namespace skylane {

class ShopCollection {
public:
    std::string coinSprite;
    std::string diamondSprite;
    std::vector<ShopItem> skins;
    std::vector<ShopItem> jetpacks;
    std::vector<ShopItem> winnerAnimations;

    const std::vector<ShopItem>& GetCollection(ResourceType type) const;
    std::vector<ShopItem> GetSection(int id, ResourceType type) const;
    std::vector<ShopItem> GetByCurrency(ResourceType type, bool includeFree) const;
    const std::string& GetCurrencySprite(ResourceType type) const;

    float GetSpeedBoost(const std::string& skin, const std::string& jetpack, const std::string& winnerAnimation) const;
    float GetAccelerationBoost(const std::string& skin, const std::string& jetpack,
                               const std::string& winnerAnimation) const;
    float GetCoinBoost(const std::string& skin, const std::string& jetpack, const std::string& winnerAnimation) const;

    static float GatherSpeedBoost(const std::string& id, const std::vector<ShopItem>& items);
    static float GatherAccelerationBoost(const std::string& id, const std::vector<ShopItem>& items);
    static float GatherCoinBoost(const std::string& id, const std::vector<ShopItem>& items);

    // Parses and validates a catalogue. Each error names the file, the entry and the field; on any
    // error nothing is returned.
    static std::optional<ShopCollection> FromJsonText(const std::string& text, const std::string& fileName,
                                                      std::vector<std::string>& errors);
    static std::optional<ShopCollection> LoadFile(const std::string& path, std::vector<std::string>& errors);
    // The shipped catalogue (shop/catalogue.json of the content folder).
    static std::string DefaultPath();

    // Bounds of the catalogue (content/README.md).
    static constexpr size_t MaxItems = 200, MaxText = 64;
    static constexpr int MaxPrice = 100000000, MaxLevel = 100000;
    static constexpr float MaxBoost = 1.f;

private:
    static std::optional<ShopCollection> Read(engine::content::Reader& reader);
};

}  // namespace skylane
