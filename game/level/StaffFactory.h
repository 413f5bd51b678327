#pragma once
// Makes the race's staff objects; today that is the crown holder.
#include "engine/core/Component.h"
#include <functional>

#include "engine/core/Runtime.h"

namespace skylane {

class StaffFactory : public engine::Component {
public:
    engine::Template crownHolder;

    // A new crown holder at the world origin with no rotation (nullptr without a template).
    engine::GameObject* CreateCrown() const;

    // The built-in crown holder: the riders' crown model with a sound object.
    static engine::Template DefaultCrownHolder();

    bool WantsUpdates() const override { return false; }
};

}  // namespace skylane
