#include "game/level/EnemyFactory.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/ai/AIInput.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"

namespace skylane {
using namespace engine;

void EnemyFactory::Awake() {
    _configurations.clear();
    for (const auto& c : configurations)
        if (!_configurations.emplace(c.type, c).second)
            Log::Error("EnemyFactory: a second configuration for {} is refused", BotTypeName(c.type));
}

const BotConfiguration* EnemyFactory::Configuration(BotType type) const {
    auto it = _configurations.find(type);
    return it == _configurations.end() ? nullptr : &it->second;
}

RacerPresenter* EnemyFactory::Create(BotType type, Transform* start, const Vector3& position) const {
    const BotConfiguration* config = Configuration(type);
    if (!config || !racerTemplate) return nullptr;
    GameObject* go = Instantiate(racerTemplate, start->position(), start->rotation());
    auto* racer = go->GetComponent<RacerPresenter>();
    racer->System()->transform()->SetPosition(position);
    if (auto* ai = racer->Agent()->GetComponent<AIInput>()) ai->config = config;
    return racer;
}

std::vector<std::string> EnemyFactory::GetNames() const {
    std::vector<std::pair<float, std::string>> keyed;
    keyed.reserve(names.size());
    for (const auto& n : names) keyed.emplace_back(Random::Value(), n);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    out.reserve(keyed.size());
    for (auto& [k, n] : keyed) out.push_back(std::move(n));
    return out;
}

namespace {
bool ReadJson(const std::string& path, nlohmann::json& j) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("{}: cannot open file", path);
        return false;
    }
    try {
        j = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        Log::Error("{}: not valid JSON: {}", path, e.what());
        return false;
    }
    return true;
}
// Length in characters (UTF-8 code points).
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

bool EnemyFactory::LoadNames(const std::string& path, std::vector<std::string>& out) {
    nlohmann::json j;
    if (!ReadJson(path, j)) return false;
    auto it = j.find("names");
    if (it == j.end() || !it->is_array()) {
        Log::Error("{}: field 'names' must be an array of strings", path);
        return false;
    }
    std::vector<std::string> names;
    std::set<std::string> seen;
    bool ok = true;
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& e = (*it)[i];
        if (!e.is_string() || e.get<std::string>().empty()) {
            Log::Error("{}: names[{}] must be a non-empty string", path, i);
            ok = false;
            continue;
        }
        std::string n = e.get<std::string>();
        if (CodePoints(n) > MaxNameLength) {
            Log::Error("{}: names[{}] \"{}\" is longer than {} characters", path, i, n, MaxNameLength);
            ok = false;
        }
        if (!seen.insert(n).second) {
            Log::Error("{}: names[{}] \"{}\" repeats an earlier name", path, i, n);
            ok = false;
        }
        names.push_back(n);
    }
    if (names.size() != NameCount) {
        Log::Error("{}: field 'names' holds {} names, {} are needed", path, names.size(), NameCount);
        ok = false;
    }
    if (ok) out = std::move(names);
    return ok;
}

bool EnemyFactory::LoadConfigurations(const std::string& path, std::vector<BotConfiguration>& out) {
    nlohmann::json j;
    if (!ReadJson(path, j)) return false;
    auto it = j.find("configurations");
    if (it == j.end() || !it->is_array()) {
        Log::Error("{}: field 'configurations' must be an array", path);
        return false;
    }
    std::vector<BotConfiguration> configs;
    bool ok = true;
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& e = (*it)[i];
        BotConfiguration c;
        auto type = e.is_object() && e.contains("type") && e["type"].is_string()
                        ? ParseBotType(e["type"].get<std::string>())
                        : std::nullopt;
        if (!type) {
            Log::Error("{}: configurations[{}] field 'type' must name a bot kind", path, i);
            ok = false;
            continue;
        }
        c.type = *type;
        const auto b = e.find("breakaway");
        if (b == e.end() || !b->is_object()) {
            Log::Error("{}: configurations[{}] ({}) field 'breakaway' is missing", path, i, BotTypeName(c.type));
            ok = false;
            continue;
        }
        struct Field { const char* name; float* value; };
        const Field fields[] = {{"minSpeedMultiplier", &c.breakaway.minSpeedMultiplier},
                                {"maxSpeedMultiplier", &c.breakaway.maxSpeedMultiplier},
                                {"minDistance", &c.breakaway.minDistance},
                                {"maxDistance", &c.breakaway.maxDistance}};
        for (const Field& f : fields) {
            auto v = b->find(f.name);
            if (v == b->end() || !v->is_number() || v->get<float>() < 0.f) {
                Log::Error("{}: configurations[{}] ({}) field 'breakaway.{}' must be a non-negative number", path, i,
                           BotTypeName(c.type), f.name);
                ok = false;
            } else {
                *f.value = v->get<float>();
            }
        }
        configs.push_back(c);
    }
    if (ok) out = std::move(configs);
    return ok;
}

}  // namespace skylane
