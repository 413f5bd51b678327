#pragma once
// The race's effect templates: the pickup sparkle, the bomb blast, the dirt thrown by a scrape,
// the two kinds of finish fireworks (one big star burst; four smaller bursts in four colours one
// after another) and the hit flash on a bot that bumped the player. Every effect hides itself
// when it finishes (the hit flash plays again each time it is shown).
#include <vector>

#include "engine/core/Runtime.h"
#include "game/fx/ParticlePool.h"

namespace skylane {

struct FxTemplates {
    static engine::Template PickupSparkle();
    static engine::Template BombBlast();
    static engine::Template Dirt();
    static engine::Template FinishBoomStars();
    static engine::Template FinishBoomFourStars();
    static engine::Template HitEffect();
    // The race's pool entries with their sizes.
    static std::vector<ParticleItem> RacePool();
};

}  // namespace skylane
