#include "game/level/LevelData.h"

#include <set>

#include "engine/core/Log.h"
#include "game/level/ContentJson.h"

namespace skylane {

using nlohmann::json;

LevelSetup& LevelData::GetLevel(int32_t stored) {
    if (stored < 0) stored = 0;  // stored numbers count up from 0; a damaged profile starts over
    const int32_t k = Interval();
    if (stored % k == k - 1) {
        bonusLevel.SetLevel(stored);
        bonusLevel.SetSubLevel(k - 1);
        return bonusLevel;
    }
    const int32_t actual = stored - stored / k;
    LevelSetup& level = levels[static_cast<size_t>(actual % static_cast<int32_t>(levels.size()))];
    level.SetLevel(actual);
    level.SetSubLevel(stored % k);
    return level;
}

bool LevelData::IsBonusLevel(int32_t stored) const {
    if (stored < 0) stored = 0;
    const int32_t k = Interval();
    return stored % k == k - 1;
}

int32_t LevelData::GetActualLevel(int32_t stored) const {
    if (stored < 0) stored = 0;
    return stored - stored / Interval();
}

std::string LevelData::DefaultPath() { return content::Path("levels/levels.json"); }

namespace {

bool ReadLevel(const json& j, LevelSetup& out, const content::Where& w) {
    if (!j.is_object()) {
        content::Report(w, "", "expected an object");
        return false;
    }
    out.name = content::String(j, "name", w.entry, w);
    const std::string style = content::String(j, "style", "DarkBlue", w, true);
    if (auto s = LevelStyleFromName(style)) out.style = *s;
    else content::Report(w, "style", "unknown style \"" + style + "\"");
    const std::string type = content::String(j, "type", "Simple", w);
    if (type == "Simple") out.type = LevelType::Simple;
    else if (type == "Bonus") out.type = LevelType::Bonus;
    else content::Report(w, "type", "expected \"Simple\" or \"Bonus\"");

    out.blocks.clear();
    auto blocks = j.find("blocks");
    if (blocks == j.end() || !blocks->is_array() || blocks->empty()) {
        content::Report(w, "blocks", "expected a non-empty array");
        return false;
    }
    for (size_t i = 0; i < blocks->size(); ++i) {
        const json& b = (*blocks)[i];
        content::Where bw{w.file, w.entry + ".blocks[" + std::to_string(i) + "]"};
        const std::string name = content::String(b, "type", "", bw, true);
        auto t = BlockTypeFromName(name);
        if (!t) {
            content::Report(bw, "type", "unknown block type \"" + name + "\"");
            continue;
        }
        int count = content::Int(b, "count", 1, bw);
        if (count < 1) {
            content::Report(bw, "count", "must be at least 1");
            continue;
        }
        out.blocks.push_back({*t, count});
    }

    out.enemies.clear();
    int total = 0;
    if (auto enemies = j.find("enemies"); enemies != j.end()) {
        if (!enemies->is_array()) content::Report(w, "enemies", "expected an array");
        else
            for (size_t i = 0; i < enemies->size(); ++i) {
                const json& e = (*enemies)[i];
                content::Where ew{w.file, w.entry + ".enemies[" + std::to_string(i) + "]"};
                const std::string name = content::String(e, "type", "", ew, true);
                auto kind = ParseBotType(name);
                if (!kind) {
                    content::Report(ew, "type", "unknown bot type \"" + name + "\"");
                    continue;
                }
                int count = content::Int(e, "count", 1, ew);
                if (count < 0) {
                    content::Report(ew, "count", "must not be negative");
                    continue;
                }
                if (total + count > 16) {
                    content::Report(ew, "count", "a level races at most 16 bots; the rest are dropped");
                    count = 16 - total;
                }
                total += count;
                if (count > 0) out.enemies.push_back({*kind, count});
            }
    }
    return true;
}

}  // namespace

bool LevelData::Load(const std::string& path) {
    auto doc = content::ReadFile(path);
    if (!doc) return false;
    const json& j = *doc;
    content::Where root{path, "catalogue"};
    if (!j.is_object()) {
        content::Report(root, "", "expected an object");
        return false;
    }
    int interval = content::Int(j, "bonusLevelInterval", 4, root);
    if (interval < 1) {
        content::Report(root, "bonusLevelInterval", "must be at least 1; using 4");
        interval = 4;
    }
    std::vector<LevelSetup> loaded;
    std::set<std::string> names;
    auto list = j.find("levels");
    if (list == j.end() || !list->is_array()) {
        content::Report(root, "levels", "expected an array");
        return false;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        content::Where w{path, "levels[" + std::to_string(i) + "]"};
        LevelSetup level;
        if (!ReadLevel((*list)[i], level, w)) continue;
        if (!names.insert(level.name).second) content::Report(w, "name", "duplicate level name \"" + level.name + "\"");
        loaded.push_back(std::move(level));
    }
    if (loaded.empty()) {
        content::Report(root, "levels", "the catalogue needs at least one level");
        return false;
    }
    LevelSetup bonus;
    auto b = j.find("bonusLevel");
    if (b == j.end() || !ReadLevel(*b, bonus, {path, "bonusLevel"})) {
        content::Report(root, "bonusLevel", "missing or unusable");
        return false;
    }
    if (!bonus.IsBonus()) engine::Log::Warning("{}: bonusLevel: type: not \"Bonus\"; it races as a regular level", path);
    levels = std::move(loaded);
    bonusLevel = std::move(bonus);
    bonusLevelInterval = interval;
    return true;
}

}  // namespace skylane
