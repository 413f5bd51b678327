#include "game/shop/ShopCollection.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "game/character/AppearanceIds.h"

namespace skylane {

const std::vector<ShopItem>& ShopCollection::GetCollection(ResourceType type) const {
    switch (type) {
        case ResourceType::Skin: return skins;
        case ResourceType::Jetpack: return jetpacks;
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
            bool pick = (type == ResourceType::Diamond && item.diamonds >= 1) ||
                        (type == ResourceType::Coin && item.coins >= 1) ||
                        (includeFree && item.coins == 0 && item.diamonds == 0);
            if (pick) out.push_back(item);
        }
    return out;
}

const std::string& ShopCollection::GetCurrencySprite(ResourceType type) const {
    return type == ResourceType::Diamond ? diamondSprite : coinSprite;
}

namespace {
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

using nlohmann::json;

struct Reporter {
    const std::string& file;
    std::vector<std::string>& errors;
    size_t before = errors.size();
    void Add(const std::string& entry, const std::string& field, const std::string& what) {
        std::string line = file + ": " + entry;
        if (!field.empty()) line += ": field \"" + field + "\"";
        errors.push_back(line + ": " + what);
    }
    bool Failed() const { return errors.size() > before; }
};

const std::set<std::string> kItemFields = {"id",     "sectionId",  "label",      "coins",
                                           "diamonds", "free",     "level",      "icon",
                                           "boostSpeed", "boostAcceleration", "boostCoins"};

bool ValidId(ResourceType type, const std::string& id) {
    switch (type) {
        case ResourceType::Skin: return ParseSkinName(id).has_value();
        case ResourceType::Jetpack: return ParseJetpackType(id).has_value();
        default: return ParseWin(id).has_value();
    }
}

void ReadList(const json& root, const char* listName, ResourceType type, std::vector<ShopItem>& out,
              Reporter& rep) {
    auto it = root.find(listName);
    if (it == root.end() || !it->is_array()) {
        rep.Add("root", listName, "missing or not an array");
        return;
    }
    std::set<std::string> seen;
    for (size_t i = 0; i < it->size(); ++i) {
        const json& e = (*it)[i];
        std::string entry = std::string(listName) + "[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            rep.Add(entry, "", "not an object");
            continue;
        }
        ShopItem item;
        item.type = type;
        auto idIt = e.find("id");
        if (idIt == e.end() || !idIt->is_string()) {
            rep.Add(entry, "id", "missing or not a string");
            continue;
        }
        item.id = idIt->get<std::string>();
        entry += " \"" + item.id + "\"";
        if (!ValidId(type, item.id)) rep.Add(entry, "id", "not a known " + std::string(ToString(type)) + " id");
        if (!seen.insert(item.id).second) rep.Add(entry, "id", "duplicate id in " + std::string(listName));

        for (auto f = e.begin(); f != e.end(); ++f)
            if (!kItemFields.count(f.key())) rep.Add(entry, f.key(), "unknown field");

        auto readInt = [&](const char* name, int& dst, bool required, int lo, int hi) {
            auto f = e.find(name);
            if (f == e.end()) {
                if (required) rep.Add(entry, name, "missing");
                return;
            }
            if (!f->is_number_integer() || f->get<long long>() < lo || f->get<long long>() > hi) {
                rep.Add(entry, name, "must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
                return;
            }
            dst = f->get<int>();
        };
        auto readFloat = [&](const char* name, float& dst) {
            auto f = e.find(name);
            if (f == e.end()) return;
            if (!f->is_number() || !std::isfinite(f->get<double>()) || f->get<double>() < 0.0) {
                rep.Add(entry, name, "must be a number >= 0");
                return;
            }
            dst = f->get<float>();
        };
        auto readString = [&](const char* name, std::string& dst, bool required) {
            auto f = e.find(name);
            if (f == e.end()) {
                if (required) rep.Add(entry, name, "missing");
                return;
            }
            if (!f->is_string() || (required && f->get<std::string>().empty())) {
                rep.Add(entry, name, required ? "must be a non-empty string" : "must be a string");
                return;
            }
            dst = f->get<std::string>();
        };

        readInt("sectionId", item.sectionId, true, 0, 2);
        readInt("coins", item.coins, false, 0, 100000000);
        readInt("diamonds", item.diamonds, false, 0, 100000000);
        readInt("level", item.level, false, 0, 100000);
        item.label = item.id;
        readString("label", item.label, false);
        // Winner animations show a live render in the shop, so their icon is optional.
        readString("icon", item.icon, type != ResourceType::WinnerAnimation);
        if (auto f = e.find("free"); f != e.end()) {
            if (f->is_boolean())
                item.free = f->get<bool>();
            else
                rep.Add(entry, "free", "must be true or false");
        }
        readFloat("boostSpeed", item.boostSpeed);
        readFloat("boostAcceleration", item.boostAcceleration);
        readFloat("boostCoins", item.boostCoins);
        out.push_back(std::move(item));
    }
}

}  // namespace

std::optional<ShopCollection> ShopCollection::FromJsonText(const std::string& text, const std::string& fileName,
                                                           std::vector<std::string>& errors) {
    Reporter rep{fileName, errors};
    json root = json::parse(text, nullptr, false, true);
    if (root.is_discarded() || !root.is_object()) {
        rep.Add("root", "", "not a JSON object");
        return std::nullopt;
    }
    for (auto f = root.begin(); f != root.end(); ++f) {
        static const std::set<std::string> known = {"coinSprite", "diamondSprite", "skins", "jetpacks",
                                                    "winnerAnimations"};
        if (!known.count(f.key())) rep.Add("root", f.key(), "unknown field");
    }
    ShopCollection c;
    for (auto [name, dst] : {std::pair{"coinSprite", &c.coinSprite}, std::pair{"diamondSprite", &c.diamondSprite}}) {
        auto f = root.find(name);
        if (f == root.end() || !f->is_string() || f->get<std::string>().empty())
            rep.Add("root", name, "missing or not a non-empty string");
        else
            *dst = f->get<std::string>();
    }
    ReadList(root, "skins", ResourceType::Skin, c.skins, rep);
    ReadList(root, "jetpacks", ResourceType::Jetpack, c.jetpacks, rep);
    ReadList(root, "winnerAnimations", ResourceType::WinnerAnimation, c.winnerAnimations, rep);
    if (rep.Failed()) return std::nullopt;
    return c;
}

std::optional<ShopCollection> ShopCollection::LoadFile(const std::string& path, std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return FromJsonText(ss.str(), path, errors);
}

std::string ShopCollection::DefaultPath() { return std::string(SKYLANE_SOURCE_DIR) + "/content/shop/catalogue.json"; }

}  // namespace skylane
