#pragma once
// Makes the bots: the bot racer template at the start pose with its rider body moved to its grid
// slot, driven by the configuration of its kind. Also holds the 16 nicknames.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "game/ai/BotConfiguration.h"

namespace skylane {

class RacerPresenter;

class EnemyFactory : public engine::Component {
public:
    engine::Template racerTemplate;
    std::vector<BotConfiguration> configurations;
    std::vector<std::string> names;

    void Awake() override;
    bool WantsUpdates() const override { return false; }

    // A new bot, or nullptr when the kind has no configuration.
    RacerPresenter* Create(BotType type, engine::Transform* start, const engine::Vector3& position) const;
    // The nicknames in a fresh random order.
    std::vector<std::string> GetNames() const;
    const BotConfiguration* Configuration(BotType type) const;

    // content/nicknames.json: {"names": [16 distinct names of at most 7 characters]}.
    static bool LoadNames(const std::string& path, std::vector<std::string>& out);
    // content/racers/bot_configurations.json: {"configurations": [{"type": "...", "breakaway": {...}}]}.
    static bool LoadConfigurations(const std::string& path, std::vector<BotConfiguration>& out);
    static constexpr size_t NameCount = 16;
    static constexpr size_t MaxNameLength = 7;

private:
    std::map<BotType, BotConfiguration> _configurations;
};

}  // namespace skylane
