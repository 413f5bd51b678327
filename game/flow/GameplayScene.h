#pragma once
// The race scene as an editor scene would hold it: the race camera with its virtual camera rig,
// the sun, the factories object, the world root with its builder, and the UI container with the
// screens. The level's style colours the sky and the fog when the world builds.
#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/AutoplayPolicy.h"

namespace skylane {

struct GameplaySceneOptions {
    bool autoplay = false;  // the built-in player drives the player's racer
    AutoplaySkill skill = AutoplaySkill::Good;
    uint32_t autoplaySeed = 1;
    bool autoplayCollectOnly = false;  // the built-in player only collects the prize (replays)
};

void BuildGameplayScene(const GameplaySceneOptions& options);
// The bots' nicknames; the first call reads the tuning, bot and shop content the race scene builds
// from (once per run).
const std::vector<std::string>& RaceNicknames();

}  // namespace skylane
