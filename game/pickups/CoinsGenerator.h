#pragma once
// Strings a row of coins ahead of itself when it is made: coin i of count stands forwardOffset·i
// ahead, shifted sideways by horizontalCurve(t)·maxHorizontal and up by verticalCurve(t)·maxVertical
// (t = i / (count − 1)), with the generator's rotation, in the world rather than under it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace skylane {

// A 0..1 curve through (time, value) keys, straight between keys and flat beyond the ends.
struct PickupCurve {
    struct Key {
        float time = 0.f, value = 1.f;
    };
    std::vector<Key> keys{{0.f, 1.f}, {1.f, 1.f}};
    float Evaluate(float t) const;
};

class CoinsGenerator : public engine::Component {
public:
    engine::Template coinTemplate;
    int count = 5;
    float forwardOffset = 20.f;
    float maxHorizontal = 8.f;
    float maxVertical = 8.f;
    PickupCurve horizontalCurve;
    PickupCurve verticalCurve;
    bool randomizeCurves = false;

    void Awake() override;
    bool WantsUpdates() const override { return false; }
    const std::vector<engine::GameObject*>& Coins() const { return _coins; }

private:
    std::vector<engine::GameObject*> _coins;
};

// Lays count road pieces under itself, oneRoadUnitLength apart along its forward axis.
class RoadsCreator : public engine::Component {
public:
    engine::Template roadUnit;
    float oneRoadUnitLength = 10.f;
    int count = 0;

    void Awake() override;
    bool WantsUpdates() const override { return false; }
};

// A zigzag of copies of one pickup across three lanes (xOffest, 0, −xOffest, 0, …), one every
// lengthOfUnit + offset along the creator's forward axis, at the template's own height.
class CollectiblesCreator : public engine::Component {
public:
    engine::Template collectibles;
    float lengthOfUnit = 10.f;
    float offset = 0.f;
    int count = 0;
    float xOffest = 4.f;
    float templateHeight = 0.f;  // the copies' height above the creator

    void Awake() override;
    bool WantsUpdates() const override { return false; }
};

}  // namespace skylane
