#pragma once
// Makes the player's racer at the start pose, with its mover and rider body at its grid slot.
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"

namespace skylane {

class RacerPresenter;

class PlayerFactory : public engine::Component {
public:
    engine::Template player;
    bool WantsUpdates() const override { return false; }
    RacerPresenter* Create(engine::Transform* start, const engine::Vector3& position) const;
};

}  // namespace skylane
