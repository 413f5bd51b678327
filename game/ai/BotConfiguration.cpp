/*
 * Reads bot configurations from JSON, passing limits along with each number, and hands a result
 * over only when the whole load succeeded. LoadFile fills a local configuration section by section
 * and lets the reader's final state decide. LoadDirectory runs it over the sorted files of a
 * folder and then requires one configuration for each kind. On failure both leave the caller's
 * output untouched.
 */
#include "game/ai/BotConfiguration.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/core/ContentReader.h"
#include "engine/core/Log.h"

namespace skylane {
using engine::Log;
using nlohmann::json;

namespace {

namespace content = engine::content;

// Speed multipliers are of the player's maxSpeed, fractions are of the track, distances in units.
enum class Bound { Multiplier, Fraction, Distance, AheadDistance, Milliseconds };

// One row of a section's table: the JSON name, where the number goes and which limits apply. The
// pointer aims into the configuration being filled, so a row must not outlive it.
struct FloatField {
    const char* name;
    float* value;
    Bound bound;
};

// Picks the limits by kind of quantity, so a field's row names only its Bound. A multiplier starts
// at 0.01 and therefore cannot be zero, while a plain distance can.
double Read(content::Entry& e, const char* name, Bound bound) {
    switch (bound) {
        case Bound::Multiplier: return e.Number(name, 0.01, 5.0);
        case Bound::Fraction: return e.Number(name, 0.0, 1.0);
        case Bound::Distance: return e.Number(name, 0.0, 10000.0);
        // The ahead distance divides the lead: zero would leave the slow-down undefined.
        case Bound::AheadDistance: return e.Number(name, 0.01, 10000.0);
        case Bound::Milliseconds: return e.Number(name, 1.0, 10000.0);
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return 0.0;
}

// Goes through all rows without stopping at a bad one, so a single load covers the whole section.
// Numbers are read as double and narrowed to float here.
void Floats(content::Entry& e, std::initializer_list<FloatField> fields) {
    for (const FloatField& f : fields) *f.value = static_cast<float>(Read(e, f.name, f.bound));
}

}  // namespace

bool BotConfiguration::LoadFile(const std::string& path, BotConfiguration& out) {
    content::Reader r(path);
    if (!r.Open()) return false;
    content::Entry top = r.Top("");
    if (!top.Valid()) return false;
    // Starts from the defaults in the header; a section for which Object yields nothing keeps
    // them.
    BotConfiguration c;
    if (auto type = top.Enum<BotType>("type", ParseBotType,
                                      "Simple, SlowSimpleBot, MiddleSimpleBot, LeaderChallengerBot, LeaderSimpleBot, "
                                      "SlowChallengerBot"))
        c.type = *type;
    c.updateMovingMs = Read(top, "updateMovingMs", Bound::Milliseconds);
    c.updateSkillMs = Read(top, "updateSkillMs", Bound::Milliseconds);

    if (auto s = top.Object("breakaway")) {
        BreakawayConfig& v = c.breakaway;
        Floats(*s, {{"minSpeedMultiplier", &v.minSpeedMultiplier, Bound::Multiplier},
                    {"maxSpeedMultiplier", &v.maxSpeedMultiplier, Bound::Multiplier},
                    {"minDistance", &v.minDistance, Bound::Fraction},
                    {"maxDistance", &v.maxDistance, Bound::Fraction}});
        // Pairs are compared only while the section is Ok, so their order is not judged on a field
        // that failed to read.
        if (s->Ok()) {
            s->MinMax("minSpeedMultiplier", v.minSpeedMultiplier, "maxSpeedMultiplier", v.maxSpeedMultiplier);
            s->MinMax("minDistance", v.minDistance, "maxDistance", v.maxDistance);
        }
        s->End();
    }
    if (auto s = top.Object("adaptiveFinishing")) {
        AdaptiveFinishingConfig& v = c.adaptiveFinishing;
        Floats(*s, {{"minChasingDistance", &v.minChasingDistance, Bound::Distance},
                    {"maxChasingDistance", &v.maxChasingDistance, Bound::Distance},
                    {"minSlowSpeedMultiplier", &v.minSlowSpeedMultiplier, Bound::Multiplier},
                    {"maxSlowSpeedMultiplier", &v.maxSlowSpeedMultiplier, Bound::Multiplier},
                    {"minFinishingSpeedMultiplier", &v.minFinishingSpeedMultiplier, Bound::Multiplier},
                    {"maxFinishingSpeedMultiplier", &v.maxFinishingSpeedMultiplier, Bound::Multiplier},
                    {"minRecalculateDistance", &v.minRecalculateDistance, Bound::Distance},
                    {"maxRecalculateDistance", &v.maxRecalculateDistance, Bound::Distance}});
        // The one field here that is not a float, so it is read outside the table.
        v.challenger = s->Bool("challenger");
        if (s->Ok()) {
            s->MinMax("minChasingDistance", v.minChasingDistance, "maxChasingDistance", v.maxChasingDistance);
            s->MinMax("minSlowSpeedMultiplier", v.minSlowSpeedMultiplier, "maxSlowSpeedMultiplier",
                      v.maxSlowSpeedMultiplier);
            s->MinMax("minFinishingSpeedMultiplier", v.minFinishingSpeedMultiplier, "maxFinishingSpeedMultiplier",
                      v.maxFinishingSpeedMultiplier);
            s->MinMax("minRecalculateDistance", v.minRecalculateDistance, "maxRecalculateDistance",
                      v.maxRecalculateDistance);
        }
        s->End();
    }
    if (auto s = top.Object("challenger")) {
        ChallengerConfig& v = c.challenger;
        // maxChallengeDistance has no minimum beside it and so takes no part in the MinMax checks
        // below.
        Floats(*s, {{"maxChallengeDistance", &v.maxChallengeDistance, Bound::Fraction},
                    {"minAheadSpeedMultiplier", &v.minAheadSpeedMultiplier, Bound::Multiplier},
                    {"maxAheadSpeedMultiplier", &v.maxAheadSpeedMultiplier, Bound::Multiplier},
                    {"minSlowSpeedMultiplier", &v.minSlowSpeedMultiplier, Bound::Multiplier},
                    {"maxSlowSpeedMultiplier", &v.maxSlowSpeedMultiplier, Bound::Multiplier},
                    {"minAheadDistance", &v.minAheadDistance, Bound::AheadDistance},
                    {"maxAheadDistance", &v.maxAheadDistance, Bound::AheadDistance},
                    {"minFinishingSpeedMultiplier", &v.minFinishingSpeedMultiplier, Bound::Multiplier},
                    {"maxFinishingSpeedMultiplier", &v.maxFinishingSpeedMultiplier, Bound::Multiplier}});
        if (s->Ok()) {
            s->MinMax("minAheadSpeedMultiplier", v.minAheadSpeedMultiplier, "maxAheadSpeedMultiplier",
                      v.maxAheadSpeedMultiplier);
            s->MinMax("minSlowSpeedMultiplier", v.minSlowSpeedMultiplier, "maxSlowSpeedMultiplier",
                      v.maxSlowSpeedMultiplier);
            s->MinMax("minAheadDistance", v.minAheadDistance, "maxAheadDistance", v.maxAheadDistance);
            s->MinMax("minFinishingSpeedMultiplier", v.minFinishingSpeedMultiplier, "maxFinishingSpeedMultiplier",
                      v.maxFinishingSpeedMultiplier);
        }
        s->End();
    }
    top.End();
    // The copy comes last because an error in any section must keep the partly filled
    // configuration from reaching the caller.
    if (r.Ok()) out = c;
    return r.Ok();
}

bool BotConfiguration::LoadDirectory(const std::string& directory, std::vector<BotConfiguration>& out) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overload does not throw; a missing path simply answers false and takes the
    // same exit as a plain file.
    if (!fs::is_directory(directory, ec)) {
        Log::Error("{}: not a directory of bot configurations", directory);
        return false;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(directory, ec)) {
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        // Tested while listing, so a huge folder is given up at the 65th JSON file instead of
        // being read to its end. Other files do not count.
        if (files.size() > MaxFiles) {
            Log::Error("{}: more than {} files; not a folder of bot configurations", directory, MaxFiles);
            return false;
        }
    }
    // Directory iteration has no specified order. Sorting makes the result repeatable and settles
    // which of two files for one kind is accepted.
    std::sort(files.begin(), files.end());
    std::vector<BotConfiguration> configs;
    std::set<BotType> seen;
    bool ok = true;
    for (const fs::path& f : files) {
        BotConfiguration c;
        // Carries on after a bad file so that one run reports the errors of them all. The kind of
        // a failed file never enters seen, so it can also be reported as absent below.
        if (!LoadFile(f.string(), c)) {
            ok = false;
            continue;
        }
        // insert gives second == false when the kind is already there: if a.json and b.json both
        // say Simple, a.json is taken and b.json is reported.
        if (!seen.insert(c.type).second) {
            Log::Error("{}: type: a second configuration for {}", f.string(), BotTypeName(c.type));
            ok = false;
            continue;
        }
        configs.push_back(c);
    }
    // Walks the values 0 to 5 by cast, which relies on BotType being numbered without gaps.
    for (int i = 0; i < BotTypeCount; ++i)
        if (!seen.count((BotType)i)) {
            Log::Error("{}: no configuration for {}", directory, BotTypeName((BotType)i));
            ok = false;
        }
    if (ok) out = std::move(configs);
    return ok;
}

}  // namespace skylane
