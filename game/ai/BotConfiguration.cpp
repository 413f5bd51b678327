#include "game/ai/BotConfiguration.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Log.h"

namespace skylane {
using engine::Log;
using nlohmann::json;

namespace {

enum class Bound { NonNegative, Positive, Fraction };

struct FloatField {
    const char* name;
    float* value;
    Bound bound;
};

struct Section {
    const std::string& file;
    const char* name;  // "" for the top level
    const json& j;
    bool ok = true;

    std::string Where(const char* field) const {
        return *name ? fmt::format("{}.{}", name, field) : std::string(field);
    }
    void Fail(const char* field, const std::string& what) {
        Log::Error("{}: field '{}' {}", file, Where(field), what);
        ok = false;
    }
    void Number(const char* field, double& out, Bound bound) {
        auto it = j.find(field);
        if (it == j.end()) return Fail(field, "is missing");
        if (!it->is_number()) return Fail(field, "must be a number");
        double v = it->get<double>();
        if (!std::isfinite(v)) return Fail(field, "must be finite");
        if (bound == Bound::NonNegative && v < 0.0) return Fail(field, fmt::format("is {}, must not be negative", v));
        if (bound == Bound::Positive && v <= 0.0) return Fail(field, fmt::format("is {}, must be above 0", v));
        if (bound == Bound::Fraction && (v < 0.0 || v > 1.0))
            return Fail(field, fmt::format("is {}, must be a progress fraction from 0 to 1", v));
        out = v;
    }
    void Floats(std::initializer_list<FloatField> fields) {
        for (const FloatField& f : fields) {
            double v = *f.value;
            Number(f.name, v, f.bound);
            *f.value = (float)v;
        }
    }
    void Pair(const char* minName, float minValue, const char* maxName, float maxValue) {
        if (minValue > maxValue)
            Fail(minName, fmt::format("is {}, above '{}' ({})", minValue, Where(maxName), maxValue));
    }
    void Flag(const char* field, bool& out) {
        auto it = j.find(field);
        if (it == j.end()) return Fail(field, "is missing");
        if (!it->is_boolean()) return Fail(field, "must be true or false");
        out = it->get<bool>();
    }
    void OnlyKnown(std::initializer_list<const char*> known) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!it.key().empty() && it.key()[0] == '_') continue;  // notes for authors
            if (std::find_if(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }) == known.end())
                Fail(it.key().c_str(), "is not a known field");
        }
    }
};

const json* Object(const std::string& file, const json& parent, const char* name, bool& ok) {
    auto it = parent.find(name);
    if (it == parent.end() || !it->is_object()) {
        Log::Error("{}: field '{}' must be an object", file, name);
        ok = false;
        return nullptr;
    }
    return &*it;
}

}  // namespace

bool BotConfiguration::LoadFile(const std::string& path, BotConfiguration& out) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("{}: cannot open file", path);
        return false;
    }
    json root;
    try {
        root = json::parse(in);
    } catch (const std::exception& e) {
        Log::Error("{}: not valid JSON: {}", path, e.what());
        return false;
    }
    if (!root.is_object()) {
        Log::Error("{}: the file must hold one object", path);
        return false;
    }
    BotConfiguration c;
    bool ok = true;
    Section top{path, "", root};
    top.OnlyKnown({"type", "updateMovingMs", "updateSkillMs", "breakaway", "adaptiveFinishing", "challenger"});
    auto type = root.contains("type") && root["type"].is_string() ? ParseBotType(root["type"].get<std::string>())
                                                                   : std::nullopt;
    if (!type)
        top.Fail("type", "must name a bot kind (Simple, SlowSimpleBot, MiddleSimpleBot, LeaderChallengerBot, "
                         "LeaderSimpleBot, SlowChallengerBot)");
    else
        c.type = *type;
    top.Number("updateMovingMs", c.updateMovingMs, Bound::Positive);
    top.Number("updateSkillMs", c.updateSkillMs, Bound::Positive);
    ok = top.ok;

    if (const json* b = Object(path, root, "breakaway", ok)) {
        BreakawayConfig& v = c.breakaway;
        Section s{path, "breakaway", *b};
        s.OnlyKnown({"minSpeedMultiplier", "maxSpeedMultiplier", "minDistance", "maxDistance"});
        s.Floats({{"minSpeedMultiplier", &v.minSpeedMultiplier, Bound::Positive},
                  {"maxSpeedMultiplier", &v.maxSpeedMultiplier, Bound::Positive},
                  {"minDistance", &v.minDistance, Bound::Fraction},
                  {"maxDistance", &v.maxDistance, Bound::Fraction}});
        if (s.ok) {
            s.Pair("minSpeedMultiplier", v.minSpeedMultiplier, "maxSpeedMultiplier", v.maxSpeedMultiplier);
            s.Pair("minDistance", v.minDistance, "maxDistance", v.maxDistance);
        }
        ok = ok && s.ok;
    }
    if (const json* a = Object(path, root, "adaptiveFinishing", ok)) {
        AdaptiveFinishingConfig& v = c.adaptiveFinishing;
        Section s{path, "adaptiveFinishing", *a};
        s.OnlyKnown({"minChasingDistance", "maxChasingDistance", "minSlowSpeedMultiplier", "maxSlowSpeedMultiplier",
                     "minFinishingSpeedMultiplier", "maxFinishingSpeedMultiplier", "minRecalculateDistance",
                     "maxRecalculateDistance", "challenger"});
        s.Floats({{"minChasingDistance", &v.minChasingDistance, Bound::NonNegative},
                  {"maxChasingDistance", &v.maxChasingDistance, Bound::NonNegative},
                  {"minSlowSpeedMultiplier", &v.minSlowSpeedMultiplier, Bound::Positive},
                  {"maxSlowSpeedMultiplier", &v.maxSlowSpeedMultiplier, Bound::Positive},
                  {"minFinishingSpeedMultiplier", &v.minFinishingSpeedMultiplier, Bound::Positive},
                  {"maxFinishingSpeedMultiplier", &v.maxFinishingSpeedMultiplier, Bound::Positive},
                  {"minRecalculateDistance", &v.minRecalculateDistance, Bound::NonNegative},
                  {"maxRecalculateDistance", &v.maxRecalculateDistance, Bound::NonNegative}});
        s.Flag("challenger", v.challenger);
        if (s.ok) {
            s.Pair("minChasingDistance", v.minChasingDistance, "maxChasingDistance", v.maxChasingDistance);
            s.Pair("minSlowSpeedMultiplier", v.minSlowSpeedMultiplier, "maxSlowSpeedMultiplier",
                   v.maxSlowSpeedMultiplier);
            s.Pair("minFinishingSpeedMultiplier", v.minFinishingSpeedMultiplier, "maxFinishingSpeedMultiplier",
                   v.maxFinishingSpeedMultiplier);
            s.Pair("minRecalculateDistance", v.minRecalculateDistance, "maxRecalculateDistance",
                   v.maxRecalculateDistance);
        }
        ok = ok && s.ok;
    }
    if (const json* ch = Object(path, root, "challenger", ok)) {
        ChallengerConfig& v = c.challenger;
        Section s{path, "challenger", *ch};
        s.OnlyKnown({"maxChallengeDistance", "minAheadSpeedMultiplier", "maxAheadSpeedMultiplier",
                     "minSlowSpeedMultiplier", "maxSlowSpeedMultiplier", "minAheadDistance", "maxAheadDistance",
                     "minFinishingSpeedMultiplier", "maxFinishingSpeedMultiplier"});
        s.Floats({{"maxChallengeDistance", &v.maxChallengeDistance, Bound::Fraction},
                  {"minAheadSpeedMultiplier", &v.minAheadSpeedMultiplier, Bound::Positive},
                  {"maxAheadSpeedMultiplier", &v.maxAheadSpeedMultiplier, Bound::Positive},
                  {"minSlowSpeedMultiplier", &v.minSlowSpeedMultiplier, Bound::Positive},
                  {"maxSlowSpeedMultiplier", &v.maxSlowSpeedMultiplier, Bound::Positive},
                  // The ahead distance divides the lead: zero would leave the slow-down undefined.
                  {"minAheadDistance", &v.minAheadDistance, Bound::Positive},
                  {"maxAheadDistance", &v.maxAheadDistance, Bound::Positive},
                  {"minFinishingSpeedMultiplier", &v.minFinishingSpeedMultiplier, Bound::Positive},
                  {"maxFinishingSpeedMultiplier", &v.maxFinishingSpeedMultiplier, Bound::Positive}});
        if (s.ok) {
            s.Pair("minAheadSpeedMultiplier", v.minAheadSpeedMultiplier, "maxAheadSpeedMultiplier",
                   v.maxAheadSpeedMultiplier);
            s.Pair("minSlowSpeedMultiplier", v.minSlowSpeedMultiplier, "maxSlowSpeedMultiplier",
                   v.maxSlowSpeedMultiplier);
            s.Pair("minAheadDistance", v.minAheadDistance, "maxAheadDistance", v.maxAheadDistance);
            s.Pair("minFinishingSpeedMultiplier", v.minFinishingSpeedMultiplier, "maxFinishingSpeedMultiplier",
                   v.maxFinishingSpeedMultiplier);
        }
        ok = ok && s.ok;
    }
    if (ok) out = c;
    return ok;
}

bool BotConfiguration::LoadDirectory(const std::string& directory, std::vector<BotConfiguration>& out) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(directory, ec)) {
        Log::Error("{}: not a directory of bot configurations", directory);
        return false;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(directory, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<BotConfiguration> configs;
    std::set<BotType> seen;
    bool ok = true;
    for (const fs::path& f : files) {
        BotConfiguration c;
        if (!LoadFile(f.string(), c)) {
            ok = false;
            continue;
        }
        if (!seen.insert(c.type).second) {
            Log::Error("{}: field 'type': a second configuration for {}", f.string(), BotTypeName(c.type));
            ok = false;
            continue;
        }
        configs.push_back(c);
    }
    for (int i = 0; i < BotTypeCount; ++i)
        if (!seen.count((BotType)i)) {
            Log::Error("{}: no configuration for {}", directory, BotTypeName((BotType)i));
            ok = false;
        }
    if (ok) out = std::move(configs);
    return ok;
}

}  // namespace skylane
