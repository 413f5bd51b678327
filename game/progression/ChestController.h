#pragma once
// Prizes of the nine-chest bonus game. One box per game: a best prize (an unowned catalogue skin or
// jetpack, or a large amount of diamonds or coins) and nine prizes in opening order. The best prize
// never sits in the first three chests opened: from position 3 on it is placed with probability
// 0.29 per position, and at position 8 if it has not been placed by then.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "game/shop/ShopTypes.h"

namespace skylane {

class ShopCollection;
class PlayerController;

struct ChestBoxItem {
    std::string ID;  // catalogue id of a skin or jetpack; empty for currency
    ResourceType Type = ResourceType::Coin;
    int Count = 0;       // amount of coins or diamonds; 1 for an item
    std::string Sprite;  // icon id: the currency icon or the item's icon

    bool operator==(const ChestBoxItem&) const = default;
};

struct ChestBox {
    ChestBoxItem MaxPrize;
    std::vector<ChestBoxItem> Prizes;  // opening order, exactly ChestCount entries
};

// Key → weight, walked in this order; weights need not sum to 1.
template <typename K>
using WeightTable = std::vector<std::pair<K, float>>;

class ChestController {
public:
    static constexpr int ChestCount = 9;

    // Process-wide tables. BestWeights loses Shop for good once no catalogue item qualifies.
    static WeightTable<ResourceType>& BestWeights();
    static const WeightTable<int>& DiamondsWeight();
    static const WeightTable<int>& CoinsWeight();
    static const WeightTable<ResourceType>& CurrenciesWeight();
    static const WeightTable<int>& CurrencyValuesWeight();

    void Initialize(const ShopCollection* shop, PlayerController* player);
    ChestBox GenerateBox() const;

    template <typename K>
    static K GetWeighted(const WeightTable<K>& table) {
        float total = 0.f;
        for (auto& e : table) total += e.second;
        return GetWeightedAt(table, engine::Random::Range(0.f, total));
    }
    // The walk for a given draw r in [0, total]; r at the very end falls back to the first key.
    template <typename K>
    static K GetWeightedAt(const WeightTable<K>& table, float r) {
        for (auto& e : table) {
            if (r < e.second) return e.first;
            r = r - e.second;
        }
        return table.front().first;
    }

    ChestBoxItem GetBestItem() const;
    ChestBoxItem GetStandardItem() const;
    // An unowned diamond-priced or unpriced skin or jetpack, at random; none when there is none.
    std::optional<ShopItem> GetShopItem() const;

private:
    const ShopCollection* _shopCollection = nullptr;
    PlayerController* _playerController = nullptr;
};

}  // namespace skylane
