/*
 * Loads the shop catalogue and answers questions about it. FromJsonText and LoadFile both hand a
 * content reader to Read, which fills the three item lists through ReadList and gives a catalogue
 * only if the reader reports no error. Once loaded, the queries filter the lists by section or
 * price and add up the boosts of a worn outfit. Lists keep the order of the file, and the filtered
 * results are copies.
 */
#include "game/shop/ShopCollection.h"

#include <set>

#include "engine/core/ContentReader.h"
#include "game/character/AppearanceIds.h"

namespace skylane {

const std::vector<ShopItem>& ShopCollection::GetCollection(ResourceType type) const {
    switch (type) {
        case ResourceType::Skin: return skins;
        case ResourceType::Jetpack: return jetpacks;
        // Any type other than Skin and Jetpack lands here, currencies included.
        default: return winnerAnimations;
    }
}

std::vector<ShopItem> ShopCollection::GetSection(int id, ResourceType type) const {
    std::vector<ShopItem> out;
    for (auto& item : GetCollection(type))
        if (item.sectionId == id) out.push_back(item);
    return out;
}

std::vector<ShopItem> ShopCollection::GetByCurrency(ResourceType type, bool includeFree) const {
    std::vector<ShopItem> out;
    // Jetpacks first: the chest prizes draw from this order.
    for (const auto* list : {&jetpacks, &skins, &winnerAnimations})
        for (auto& item : *list) {
            // An item is taken once even if several conditions hold. One priced at 500 coins and 0
            // diamonds is picked for Coin but not for Diamond; one with both prices at 0 is picked
            // only through includeFree. That test looks at the prices, not at the item's free
            // field.
            bool pick = (type == ResourceType::Diamond && item.diamonds >= 1) ||
                        (type == ResourceType::Coin && item.coins >= 1) ||
                        (includeFree && item.coins == 0 && item.diamonds == 0);
            if (pick) out.push_back(item);
        }
    return out;
}

const std::string& ShopCollection::GetCurrencySprite(ResourceType type) const {
    // Every type but Diamond gets the coin sprite.
    return type == ResourceType::Diamond ? diamondSprite : coinSprite;
}

namespace {
// Returns the chosen boost field of the first item with this id. An id that is not in the list
// gives 0, so an empty slot or unknown look adds nothing to the totals.
template <typename Field>
float Gather(const std::string& id, const std::vector<ShopItem>& items, Field field) {
    for (auto& item : items)
        if (item.id == id) return item.*field;
    return 0.f;
}
}  // namespace

float ShopCollection::GatherSpeedBoost(const std::string& id, const std::vector<ShopItem>& items) {
    return Gather(id, items, &ShopItem::boostSpeed);
}
float ShopCollection::GatherAccelerationBoost(const std::string& id, const std::vector<ShopItem>& items) {
    return Gather(id, items, &ShopItem::boostAcceleration);
}
float ShopCollection::GatherCoinBoost(const std::string& id, const std::vector<ShopItem>& items) {
    return Gather(id, items, &ShopItem::boostCoins);
}

float ShopCollection::GetSpeedBoost(const std::string& skin, const std::string& jetpack,
                                    const std::string& winnerAnimation) const {
    float s = GatherSpeedBoost(skin, skins);
    float j = GatherSpeedBoost(jetpack, jetpacks);
    float w = GatherSpeedBoost(winnerAnimation, winnerAnimations);
    // The boosts are added, not multiplied: 2 from the skin, 3 from the jetpack and 0 for an
    // animation that is not listed make 5.
    return (s + j) + w;
}
float ShopCollection::GetAccelerationBoost(const std::string& skin, const std::string& jetpack,
                                           const std::string& winnerAnimation) const {
    float s = GatherAccelerationBoost(skin, skins);
    float j = GatherAccelerationBoost(jetpack, jetpacks);
    float w = GatherAccelerationBoost(winnerAnimation, winnerAnimations);
    return (s + j) + w;
}
float ShopCollection::GetCoinBoost(const std::string& skin, const std::string& jetpack,
                                   const std::string& winnerAnimation) const {
    float s = GatherCoinBoost(skin, skins);
    float j = GatherCoinBoost(jetpack, jetpacks);
    float w = GatherCoinBoost(winnerAnimation, winnerAnimations);
    return (s + j) + w;
}

// ---- loading

namespace {

namespace content = engine::content;

// The catalogue may only name looks the character code can parse, so a new look has to be known
// there before it can be listed.
bool ValidId(ResourceType type, const std::string& id) {
    switch (type) {
        case ResourceType::Skin: return ParseSkinName(id).has_value();
        case ResourceType::Jetpack: return ParseJetpackType(id).has_value();
        default: return ParseWin(id).has_value();
    }
}

void ReadList(content::Entry& root, const char* listName, ResourceType type, std::vector<ShopItem>& out) {
    // One set per list: an id may not repeat within a list, but the same text in another list is
    // no duplicate.
    std::set<std::string> seen;
    for (content::Entry& e : root.Objects(listName, ShopCollection::MaxItems)) {
        ShopItem item;
        item.type = type;
        item.id = e.String("id", ShopCollection::MaxText);
        // Without an id the entry is left out and its remaining fields are not read.
        if (item.id.empty()) continue;
        if (!ValidId(type, item.id))
            e.Fail("id", "\"" + item.id + "\" is not a known " + std::string(ToString(type)) + " id");
        else if (!seen.insert(item.id).second)
            e.Fail("id", "duplicate id \"" + item.id + "\" in " + listName);
        // No fallback is passed here, whereas the prices, level and boosts hand in the ShopItem's
        // own default.
        item.sectionId = e.Int("sectionId", 0, 2);
        item.coins = e.Int("coins", 0, ShopCollection::MaxPrice, item.coins);
        item.diamonds = e.Int("diamonds", 0, ShopCollection::MaxPrice, item.diamonds);
        item.level = e.Int("level", 0, ShopCollection::MaxLevel, item.level);
        // An item without a label shows its id instead.
        item.label = e.String("label", ShopCollection::MaxText, item.id);
        // Winner animations show a live render in the shop, so their icon is optional.
        item.icon = e.String("icon", ShopCollection::MaxText,
                             type == ResourceType::WinnerAnimation ? std::optional<std::string>("") : std::nullopt);
        item.free = e.Bool("free", item.free);
        item.boostSpeed = e.Float("boostSpeed", 0.f, ShopCollection::MaxBoost, item.boostSpeed);
        item.boostAcceleration = e.Float("boostAcceleration", 0.f, ShopCollection::MaxBoost, item.boostAcceleration);
        item.boostCoins = e.Float("boostCoins", 0.f, ShopCollection::MaxBoost, item.boostCoins);
        e.End();
        // An item reported above is still added; that does no harm, since Read gives up the whole
        // catalogue when the reader is not Ok.
        out.push_back(std::move(item));
    }
}

}  // namespace

std::optional<ShopCollection> ShopCollection::FromJsonText(const std::string& text, const std::string& fileName,
                                                           std::vector<std::string>& errors) {
    content::Reader r(fileName);
    // Read runs only on text that parsed; otherwise there is no catalogue and the reader's errors
    // tell why.
    std::optional<ShopCollection> result = r.Parse(text) ? Read(r) : std::nullopt;
    // Appended on success and failure alike, after whatever the caller's list already holds, so
    // one list can collect the errors of several files.
    errors.insert(errors.end(), r.Errors().begin(), r.Errors().end());
    return result;
}

std::optional<ShopCollection> ShopCollection::Read(engine::content::Reader& r) {
    content::Entry root = r.Top("catalogue");
    if (!root.Valid()) return std::nullopt;
    ShopCollection c;
    c.coinSprite = root.String("coinSprite", MaxText);
    c.diamondSprite = root.String("diamondSprite", MaxText);
    ReadList(root, "skins", ResourceType::Skin, c.skins);
    ReadList(root, "jetpacks", ResourceType::Jetpack, c.jetpacks);
    ReadList(root, "winnerAnimations", ResourceType::WinnerAnimation, c.winnerAnimations);
    root.End();
    // Asked only after all three lists are read, so one attempt gathers the errors of each list,
    // and a partly valid catalogue is never returned.
    if (!r.Ok()) return std::nullopt;
    return c;
}

std::optional<ShopCollection> ShopCollection::LoadFile(const std::string& path, std::vector<std::string>& errors) {
    // The path also serves as the reader's name, where FromJsonText passes the fileName it was
    // given.
    content::Reader r(path);
    std::optional<ShopCollection> result = r.Open() ? Read(r) : std::nullopt;
    errors.insert(errors.end(), r.Errors().begin(), r.Errors().end());
    return result;
}

std::string ShopCollection::DefaultPath() { return content::Path("shop/catalogue.json"); }

}  // namespace skylane
