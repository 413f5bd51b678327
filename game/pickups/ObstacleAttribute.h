#pragma once
// An obstacle's slow-down values and its breaking rule. A hit by the player breaks it once: with
// the force field always, without it only when maxHits is above 0 (then it also counts as a crash).
// Sits on the obstacle's root; its colliders are the pieces below it.
#include "engine/core/Component.h"
#include "engine/rx/Subject.h"

namespace skylane {

class SimpleMeshExploder;

class ObstacleAttribute : public engine::Component {
public:
    // Raised when the player breaks an obstacle without the force field (a crash).
    static inline engine::rx::Subject<engine::rx::Unit> OnPlayerDamaged;
    // Race counters read by the report: hits by the player, and obstacles broken.
    static inline int HitCount = 0, BrokenCount = 0;

    float backwardDistance = 5.f;  // units a racer is pushed back
    float stopSpeed = 0.5f;        // factor applied to the racer's speed
    int maxHits = 3;               // above 0: a plain hit breaks it; 0 or below: only the force field

    bool WantsUpdates() const override { return false; }

    // Returns true when this hit broke the obstacle.
    bool Damaged(bool isForceField, SimpleMeshExploder* exploder);
    float GetDistance() const { return backwardDistance; }
    float GetStopSpeed() const { return stopSpeed; }
    int CurrentHits() const { return _currentHits; }
    bool IsHitted() const { return _hitted; }

private:
    int _currentHits = 0;
    bool _hitted = false;
};

// A marker on the ring's trigger: flying through it pays the player a trick.
class TrickAttribute : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
};

}  // namespace skylane
