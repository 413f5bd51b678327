#pragma once
// A bot kind's driving configuration: the ranges from which each pace phase draws its numbers when
// it begins, so two bots of one kind still differ. Speeds are multiples of the player's maxSpeed,
// "distance" fields under breakaway/challenger ending a phase are progress fractions (0..1), the
// other distances are track units.
#include <string>
#include <vector>

#include "game/ai/BotType.h"

namespace skylane {

struct BreakawayConfig {
    float minSpeedMultiplier = 0.8f;
    float maxSpeedMultiplier = 0.95f;
    float minDistance = 0.2f;  // progress fraction at which the opening ends
    float maxDistance = 0.4f;
};

struct AdaptiveFinishingConfig {
    float minChasingDistance = 50.f;  // lead the player must have over the bot to end the phase
    float maxChasingDistance = 100.f;
    float minSlowSpeedMultiplier = 0.9f;  // factor on the catch-up speed
    float maxSlowSpeedMultiplier = 1.f;
    float minFinishingSpeedMultiplier = 0.9f;  // of the player's maxSpeed, for the last phase
    float maxFinishingSpeedMultiplier = 1.f;
    float minRecalculateDistance = 20.f;  // gap under which the catch-up speed is computed once more
    float maxRecalculateDistance = 40.f;
    bool challenger = false;  // goes on to challenge the player for the lead
};

struct ChallengerConfig {
    float maxChallengeDistance = 0.9f;  // progress fraction by which the challenge ends at the latest
    float minAheadSpeedMultiplier = 1.f;
    float maxAheadSpeedMultiplier = 1.1f;
    float minSlowSpeedMultiplier = 0.8f;
    float maxSlowSpeedMultiplier = 0.9f;
    float minAheadDistance = 20.f;  // lead, in track units, the bot tries to keep
    float maxAheadDistance = 40.f;
    float minFinishingSpeedMultiplier = 0.9f;
    float maxFinishingSpeedMultiplier = 1.f;
};

struct BotConfiguration {
    BotConfiguration() = default;
    // A kind with its opening phase; the other phases keep their defaults.
    BotConfiguration(BotType kind, const BreakawayConfig& opening = {}) : type(kind), breakaway(opening) {}

    BotType type = BotType::Simple;
    double updateMovingMs = 50.0;  // informative: the ticks come from the race loop
    double updateSkillMs = 50.0;
    BreakawayConfig breakaway;
    AdaptiveFinishingConfig adaptiveFinishing;
    ChallengerConfig challenger;

    // One configuration from a JSON file; errors name the file and the field. False on any error.
    static bool LoadFile(const std::string& path, BotConfiguration& out);
    // Every *.json of a directory, in file-name order; all six kinds must be present, each once.
    static bool LoadDirectory(const std::string& directory, std::vector<BotConfiguration>& out);
    static constexpr size_t MaxFiles = 64;
};

}  // namespace skylane
