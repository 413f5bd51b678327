#pragma once
// The winners' platform: the middle 40 % of its top is divided into maxPositions × maxPositions
// landing places handed out at random (each once, with a little noise) to the bots that finish;
// the player lands on the special place, 35 % of the depth behind the centre.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace skylane {

class PlatformAttribute : public engine::Component {
public:
    int maxPositions = 5;
    float positionNoise = 3.f;  // units of random spread of a handed-out place

    // The platform of the scene (the last one made).
    static PlatformAttribute* Current() { return _current.get(); }

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    // Builds the places from the platform's collider bounds (Awake does it once).
    void Layout();
    // One free place, at random, removed from the list; throws std::out_of_range when none is left.
    engine::Vector3 GetPlace();
    engine::Vector3 GetSpecialPlace() const { return _specialPosition; }
    const std::vector<engine::Vector3>& Places() const { return _positions; }

private:
    std::vector<engine::Vector3> _positions;
    engine::Vector3 _specialPosition{0.f};
    static inline engine::Weak<PlatformAttribute> _current;
};

}  // namespace skylane
