/*
 * Draws the prizes of one chest game from weighted tables. GenerateBox settles the best prize
 * first, then fills the opening order with small currency prizes and slips the best one in at a
 * late, random position. GetBestItem looks for a catalogue item before it draws, because the
 * result decides whether an item may be drawn at all. Without a shop the game still works, with
 * currency prizes and empty icons.
 */
#include "game/progression/ChestController.h"

#include "game/progression/PlayerController.h"
#include "game/shop/ShopCollection.h"

namespace skylane {

WeightTable<ResourceType>& ChestController::BestWeights() {
    static WeightTable<ResourceType> t = {
        {ResourceType::Shop, 0.2f}, {ResourceType::Diamond, 0.3f}, {ResourceType::Coin, 0.5f}};
    return t;
}
const WeightTable<int>& ChestController::DiamondsWeight() {
    // The walk subtracts weights in this order: a draw of 0.45 passes 1000 (0.45 - 0.3 = 0.15) and
    // stops at 800, since 0.15 < 0.2.
    static const WeightTable<int> t = {{1000, 0.3f}, {800, 0.2f}, {500, 0.5f}};
    return t;
}
const WeightTable<int>& ChestController::CoinsWeight() {
    static const WeightTable<int> t = {{10000, 0.1f}, {5000, 0.2f}, {2000, 0.3f}, {1000, 0.4f}};
    return t;
}
const WeightTable<ResourceType>& ChestController::CurrenciesWeight() {
    static const WeightTable<ResourceType> t = {{ResourceType::Diamond, 0.2f}, {ResourceType::Coin, 0.8f}};
    return t;
}
const WeightTable<int>& ChestController::CurrencyValuesWeight() {
    static const WeightTable<int> t = {{50, 0.1f}, {40, 0.1f}, {30, 0.3f}, {25, 0.5f}};
    return t;
}

void ChestController::Initialize(const ShopCollection* shop, PlayerController* player) {
    _shopCollection = shop;
    _playerController = player;
}

std::optional<ShopItem> ChestController::GetShopItem() const {
    if (!_shopCollection) return std::nullopt;
    // Initialize must supply a player whenever it supplies a shop, as the owned lists are read
    // through that pointer.
    auto& ownedJetpacks = _playerController->AvailableJetpacks();
    auto& ownedSkins = _playerController->AvailableSkins();
    std::vector<ShopItem> candidates;
    for (auto& item : _shopCollection->GetByCurrency(ResourceType::Diamond, true)) {
        if (item.type == ResourceType::WinnerAnimation) continue;
        if (ownedJetpacks.Contains(item.id) || ownedSkins.Contains(item.id)) continue;
        candidates.push_back(item);
    }
    if (candidates.empty()) return std::nullopt;
    return candidates[engine::Random::Range(0, (int)candidates.size())];
}

ChestBoxItem ChestController::GetBestItem() const {
    std::optional<ShopItem> item = GetShopItem();
    auto& best = BestWeights();
    // Shop has to go before the draw, because the default case below dereferences item. The other
    // weights need no rescaling: 0.3 and 0.5 total 0.8, so diamonds then come up 37.5% of the
    // time.
    if (!item)
        std::erase_if(best, [](const auto& e) { return e.first == ResourceType::Shop; });
    ResourceType type = GetWeighted(best);
    ChestBoxItem prize;
    switch (type) {
        case ResourceType::Diamond:
            prize.Type = ResourceType::Diamond;
            prize.Count = GetWeighted(DiamondsWeight());
            prize.Sprite = _shopCollection ? _shopCollection->GetCurrencySprite(ResourceType::Diamond) : "";
            break;
        case ResourceType::Coin:
            prize.Type = ResourceType::Coin;
            prize.Count = GetWeighted(CoinsWeight());
            prize.Sprite = _shopCollection ? _shopCollection->GetCurrencySprite(ResourceType::Coin) : "";
            break;
        default:  // Shop: only drawn while an item exists
            prize.Type = item->type;
            prize.Count = 1;
            prize.ID = item->id;
            prize.Sprite = item->icon;
            break;
    }
    return prize;
}

ChestBoxItem ChestController::GetStandardItem() const {
    ChestBoxItem prize;
    prize.Type = GetWeighted(CurrenciesWeight());
    prize.Count = GetWeighted(CurrencyValuesWeight());
    prize.Sprite = _shopCollection ? _shopCollection->GetCurrencySprite(prize.Type) : "";
    return prize;
}

ChestBox ChestController::GenerateBox() const {
    ChestBox box;
    box.MaxPrize = GetBestItem();
    bool placed = false;
    for (int position = 0; position < ChestCount - 1; ++position) {
        if (position < 3 || placed) {
            box.Prizes.push_back(GetStandardItem());
            continue;
        }
        // Draws 1 to 100, so 29 values win. Positions 3 to 7 roll, which leaves about 18% (0.71 to
        // the fifth) for the last chest.
        int n = engine::Random::Range(1, 101);
        if (n <= 29) {
            box.Prizes.push_back(box.MaxPrize);
            placed = true;
        } else {
            box.Prizes.push_back(GetStandardItem());
        }
    }
    if (!placed) box.Prizes.push_back(box.MaxPrize);
    // The loop adds eight prizes. If the best one was among them a ninth is still due; if it was
    // just appended, the box is full.
    if ((int)box.Prizes.size() <= ChestCount - 1) box.Prizes.push_back(GetStandardItem());
    return box;
}

}  // namespace skylane
