#pragma once
// Builds a racer: the root with its RacerPresenter; the mover (agent, mover, jet control and the
// input), its move target (a child of the mover, so it shares the mover's heading) and the
// orientation target a little ahead of it; the rider body chasing the move target with the visual
// orientation root carrying the character (both rigs, skinner, jetpack, trails), the pickup,
// collision and finish parts and, on bots, the label root for nickname and place.
#include "engine/core/Runtime.h"
#include "game/race/RacerTuning.h"

namespace skylane {

class RacerPresenter;

struct RacerAssembly {
    static constexpr float OrientationLead = 12.f;  // units the orientation target sits ahead of the move target
    static constexpr float LabelHeight = 2.4f;      // units above the rider body
    // A rider's height as a fraction of the screen's below which its looks are drawn coarser: past
    // some 8 m at a 60 degree view (with the hysteresis band: coarser under 0.16, about 150 pixels
    // of a 960-pixel screen, and back above 0.24). Nearer, the rider looks exactly as authored.
    static constexpr float RiderDetailCoarse = 0.2f;

    // The player's racer (with PlayerInput) or a bot's (with AIInput).
    static engine::GameObject* Build(const RacerTuning& tuning, bool isPlayer, engine::Transform* parent);
    static engine::Template MakeTemplate(const RacerTuning& tuning, bool isPlayer);
    // The pickup, collision and finish parts of a rider body (power-ups and their effects on the player's).
    static void AttachPickupParts(engine::GameObject* rider, engine::Transform* orientationRoot, bool isPlayer);
};

}  // namespace skylane
