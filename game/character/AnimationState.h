#pragma once
// A character's animation state: flying or standing, which winner dance, which loser animation.
#include "game/character/AppearanceIds.h"

namespace skylane {

struct AnimationState {
    bool IsGrounded = false;
    Win WinState{};      // 0: none
    Loose LooseState{};  // 0: none
    bool operator==(const AnimationState&) const = default;
};

}  // namespace skylane
