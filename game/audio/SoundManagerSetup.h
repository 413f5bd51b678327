/*
 * Plain settings with defaults: a default-constructed setup has a pool size of 10, lets the pool
 * grow and lists no sounds.
 */
#pragma once
#include <vector>

#include "game/audio/LoggingType.h"
#include "game/audio/SoundEntity.h"

namespace skylane {

// The manager's authored settings.
struct SoundManagerSetup {
    int initialPoolSize = 10;
    bool canGrowPool = true;
    LoggingType loggingType = LoggingType::LogOnlyInEditor;
    bool checkUnassignedSounds = true;
    std::vector<SoundEntity> soundList;
};

}  // namespace skylane
