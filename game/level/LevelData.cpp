/*
 * Loads the level catalogue and maps a player's stored level number onto it. Every Interval()-th
 * stored number is the bonus level, and the others walk through the regular levels in order,
 * wrapping round at the end. Load opens the file and hands it to Read, which uses ReadLevel for
 * the regular entries and the bonus entry alike and replaces the members only once everything
 * needed is usable. GetLevel writes the numbers into the stored entry it returns, so that entry is
 * shared between calls.
 */
#include "game/level/LevelData.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/ContentReader.h"

namespace skylane {

using nlohmann::json;

// The reference points into this object: a later call that lands on the same entry overwrites its
// level and sublevel, and a successful Read replaces the entries.
LevelSetup& LevelData::GetLevel(int32_t stored) {
    if (stored < 0) stored = 0;  // stored numbers count up from 0; a damaged profile starts over
    const int32_t k = Interval();
    if (levels.empty()) {  // nothing loaded: callers refuse to race, but never divide by zero here
        bonusLevel.SetLevel(stored);
        bonusLevel.SetSubLevel(stored % k);
        return bonusLevel;
    }
    // The last number of each group of k is the bonus: with k = 4 these are 3, 7, 11.
    if (stored % k == k - 1) {
        bonusLevel.SetLevel(stored);
        bonusLevel.SetSubLevel(k - 1);
        return bonusLevel;
    }
    // Subtracts the bonus levels already passed so that the regular levels stay consecutive. With
    // k = 4, stored 2, 4 and 8 give 2, 3 and 6. With five levels loaded, 6 wraps to index 1, while
    // SetLevel still gets 6.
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

// A bonus number gives the same result as the regular level after it: with k = 4, both 3 and 4
// give 3.
int32_t LevelData::GetActualLevel(int32_t stored) const {
    if (stored < 0) stored = 0;
    return stored - stored / Interval();
}

std::string LevelData::DefaultPath() { return engine::content::Path("levels/levels.json"); }

namespace {

namespace content = engine::content;

// Fills one level and returns false only when no block run survives; a bad style, type or bot
// entry does not reject it.
bool ReadLevel(content::Entry& e, LevelSetup& out) {
    out.name = e.String("name", LevelData::MaxNameLength, e.Name());
    out.style = e.Enum<LevelStyle>("style", LevelStyleFromName, "DarkBlue, CadmiumGreen, BonusLevel, Season2 ... Season7")
                    .value_or(LevelStyle::DarkBlue);
    out.type = e.Enum<LevelType>(
                    "type",
                    [](const std::string& s) -> std::optional<LevelType> {
                        if (s == "Simple") return LevelType::Simple;
                        if (s == "Bonus") return LevelType::Bonus;
                        return std::nullopt;
                    },
                    "Simple, Bonus", LevelType::Simple)
                   .value_or(LevelType::Simple);

    out.blocks.clear();
    // The count is compared afterwards so that an empty result is reported as empty only if
    // reading the array raised no error of its own.
    const int before = e.File().ErrorCount();
    std::vector<content::Entry> blocks = e.Objects("blocks", LevelData::MaxBlockEntries, true, 1);
    if (blocks.empty() && e.File().ErrorCount() == before) e.Fail("blocks", "must not be empty");
    int total = 0;
    for (content::Entry& b : blocks) {
        const int errors = b.File().ErrorCount();
        auto t = b.Enum<BlockType>("type", BlockTypeFromName, "the block types");
        const int count = b.Int("count", 1, LevelData::MaxBlockCount, 1);
        b.End();
        if (!t || b.File().ErrorCount() != errors) continue;
        // A run that would pass the limit is dropped whole and leaves the total as it was, so a
        // shorter run after it can still fit.
        if (total + count > LevelData::MaxTrackBlocks) {
            b.Fail("count", fmt::format("the track would exceed {} blocks", LevelData::MaxTrackBlocks));
            continue;
        }
        total += count;
        out.blocks.push_back({*t, count});
    }

    out.enemies.clear();
    int bots = 0;
    for (content::Entry& b : e.Objects("enemies", LevelData::MaxBots, false)) {
        const int errors = b.File().ErrorCount();
        auto kind = b.Enum<BotType>("type", ParseBotType, "the bot types");
        int count = b.Int("count", 0, LevelData::MaxBots, 1);
        b.End();
        if (!kind || b.File().ErrorCount() != errors) continue;
        if (bots + count > LevelData::MaxBots) {
            b.Fail("count", "a level races at most 16 bots; the rest are dropped");
            // Bots are cut to fit, unlike blocks: with a limit of 16, 12 bots followed by 6 keep 4
            // of the second kind. Once the grid is full, the count becomes 0 and no row is added.
            count = LevelData::MaxBots - bots;
        }
        bots += count;
        if (count > 0) out.enemies.push_back({*kind, count});
    }
    e.End();
    return !out.blocks.empty();
}

}  // namespace

bool LevelData::Load(const std::string& path, std::vector<std::string>* errors) {
    content::Reader r(path);
    const bool ok = r.Open() && Read(r);
    // Messages are appended, also after a successful load, because Read can succeed with some
    // entries reported and skipped.
    if (errors) errors->insert(errors->end(), r.Errors().begin(), r.Errors().end());
    return ok;
}

bool LevelData::Read(engine::content::Reader& r) {
    content::Entry root = r.Top("catalogue");
    if (!root.Valid()) return false;
    const int interval = root.Int("bonusLevelInterval", 1, MaxInterval, 4);  // 4 when bad, reported
    std::vector<LevelSetup> loaded;
    std::set<std::string> names;
    const int before = r.ErrorCount();
    std::vector<content::Entry> list = root.Objects("levels", MaxLevels);
    if (list.empty() && r.ErrorCount() == before) root.Fail("levels", "the catalogue needs at least one level");
    for (content::Entry& e : list) {
        LevelSetup level;
        // A skipped level leaves no gap: later levels move up one index, which changes the stored
        // numbers GetLevel maps to them.
        if (!ReadLevel(e, level)) continue;
        // A repeated name is reported, but the level still enters the list.
        if (!names.insert(level.name).second) e.Fail("name", "duplicate level name \"" + level.name + "\"");
        loaded.push_back(std::move(level));
    }
    if (loaded.empty()) {
        if (!list.empty()) root.Fail("levels", "the catalogue needs at least one usable level");
        return false;
    }
    LevelSetup bonus;
    auto b = root.Object("bonusLevel");
    // The bonus entry is mandatory: without a usable one the whole load fails, however many
    // regular levels were read.
    if (!b || !ReadLevel(*b, bonus)) {
        if (b) root.Fail("bonusLevel", "unusable");
        return false;
    }
    if (!bonus.IsBonus()) b->Warn("type", "not \"Bonus\"; it races as a regular level");
    root.End();
    // The members change only after the last failure exit, so a failed load keeps the previous
    // catalogue.
    levels = std::move(loaded);
    bonusLevel = std::move(bonus);
    bonusLevelInterval = interval;
    return true;
}

}  // namespace skylane
