/*
 * Builds bots from a racer template and the configuration of their kind, and loads the nickname
 * list they draw on. Awake indexes the authored configurations by type, and Create looks them up
 * there, so it returns nullptr for every kind until Awake has run. The static loaders only fill
 * the caller's vectors and touch no factory.
 */
#include "game/level/EnemyFactory.h"

#include <algorithm>
#include <set>

#include "engine/core/ContentReader.h"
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
    // Clearing first lets Awake rebuild the table, but it also invalidates pointers Configuration
    // handed out earlier. When a type occurs twice, the first entry stays.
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
    // Only the rider body goes to the grid slot; the racer's root keeps the start pose it was
    // instantiated with.
    racer->System()->transform()->SetPosition(position);
    if (auto* ai = racer->Agent()->GetComponent<AIInput>()) ai->config = config;
    return racer;
}

std::vector<std::string> EnemyFactory::GetNames() const {
    std::vector<std::pair<float, std::string>> keyed;
    keyed.reserve(names.size());
    // Shuffles by giving each name a random key and sorting on it. Equal keys keep their authored
    // order, and the member list itself is not changed.
    for (const auto& n : names) keyed.emplace_back(Random::Value(), n);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    out.reserve(keyed.size());
    for (auto& [k, n] : keyed) out.push_back(std::move(n));
    return out;
}

namespace {
// Length in characters (UTF-8 code points; the reader has checked the encoding).
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" counts as
    // one character.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

// Goes through the whole list even after an error, so one run reports every bad name. The caller's
// vector is replaced only when the reader has no errors.
bool EnemyFactory::LoadNames(const std::string& path, std::vector<std::string>& out) {
    content::Reader r(path);
    if (!r.Open()) return false;
    content::Entry top = r.Top("");
    const nlohmann::json* list = top.Array("names", NameCount, true);
    top.End();
    if (!list) return false;
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& e = (*list)[i];
        const std::string entry = top.ElementName("names", i);
        if (!e.is_string() || e.get_ref<const std::string&>().empty()) {
            r.Error(entry, "", "must be a non-empty string");
            continue;
        }
        const std::string& n = e.get_ref<const std::string&>();
        // A code point takes at most 4 bytes, so more than 28 bytes must exceed 7 characters and
        // needs no counting.
        if (n.size() > 4 * MaxNameLength || CodePoints(n) > MaxNameLength)
            r.Error(entry, "", fmt::format("is longer than {} characters", MaxNameLength));
        else if (!seen.insert(n).second)
            r.Error(entry, "", fmt::format("\"{}\" repeats an earlier name", n));
        names.push_back(n);
    }
    if (list->size() != NameCount)
        top.Fail("names", fmt::format("holds {} names, {} are needed", list->size(), NameCount));
    if (r.Ok()) out = std::move(names);
    return r.Ok();
}

bool EnemyFactory::LoadConfigurations(const std::string& directory, std::vector<BotConfiguration>& out) {
    return BotConfiguration::LoadDirectory(directory, out);
}

}  // namespace skylane
