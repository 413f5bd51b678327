#pragma once
// What the first race of a run would make and upload the first time it is built, made ahead (see
// LoadAhead): the race's content, every look's shared part meshes, the pickups' and the scenery's
// shared meshes, and each style's track maps, each drawn once so the driver compiles and uploads
// for them before the race. Meshes a race makes for itself (its track, its labels) stay with it.
#include <vector>

#include "game/services/LoadAhead.h"

namespace skylane {

struct RaceWarmUp {
    // Adds the jobs below to LoadAhead, once per process.
    static void Register();
    static void Jobs(std::vector<LoadAhead::Job>& jobs);
};

}  // namespace skylane
