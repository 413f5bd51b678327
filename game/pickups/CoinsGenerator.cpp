/*
 * Places rows of template copies once, in Awake: coins along two curves, road pieces end to end,
 * and pickups zigzagging over three lanes. Settings must therefore be in place before Awake runs,
 * and a missing template leaves the creator without copies.
 */
#include "game/pickups/CoinsGenerator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace skylane {
using namespace engine;

// Keys are expected in ascending time; without any, the result is 0.
float PickupCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.f;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            // Here t lies after a.time and no later than b.time. With keys (0, 0) and (1, 8), t =
            // 0.25 gives u = 0.25 and the value 2.
            const float u = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.f;
            return a.value + (b.value - a.value) * u;
        }
    return keys.back().value;
}

void CoinsGenerator::Awake() {
    if (!coinTemplate) return;
    Transform* t = transform();
    const Vector3 p = t->position(), f = t->forward(), r = t->right(), u = t->up();
    const Quaternion rot = t->rotation();
    if (randomizeCurves) {
        // Only values are redrawn, so keys keep their times and the row can swing to either side.
        for (auto& k : horizontalCurve.keys) k.value = Random::Range(-1.f, 1.f);
        for (auto& k : verticalCurve.keys) k.value = Random::Range(-1.f, 1.f);
    }
    // A single coin has no spread to follow (0 / 0): it takes the start of the curves.
    if (count == 1) Log::Warning("CoinsGenerator: {} has a row of one coin", gameObject()->name);
    // A negative count would turn into a huge size_t, so it is raised to 0 first.
    _coins.reserve((size_t)std::max(count, 0));
    for (int i = 0; i < count; ++i) {
        // With the default settings, coin 2 of 5 has s = 0.5 and stands 40 ahead, 8 right and 8
        // up.
        const float s = count > 1 ? (float)i / (float)(count - 1) : 0.f;
        const Vector3 at = p + f * (forwardOffset * (float)i) +
                           r * (horizontalCurve.Evaluate(s) * maxHorizontal) +
                           u * (verticalCurve.Evaluate(s) * maxVertical);
        if (GameObject* coin = Instantiate(coinTemplate, at, rot)) _coins.push_back(coin);
    }
}

void RoadsCreator::Awake() {
    if (!roadUnit) return;
    for (int i = 0; i < count; ++i) {
        GameObject* piece = Instantiate(roadUnit, transform());
        if (!piece) continue;
        const Quaternion own = piece->transform()->localRotation();
        piece->transform()->SetLocalPosition({0.f, 0.f, (float)i * oneRoadUnitLength});
        piece->transform()->SetLocalRotation(own);
    }
}

void CollectiblesCreator::Awake() {
    if (!collectibles || count < 1) return;
    const float lanes[3] = {xOffest, 0.f, -xOffest};
    for (int i = 0; i < count; ++i) {
        // PingPong runs 0, 1, 2, 1, 0, so the index stays within the three lanes and the middle
        // one comes up every second copy.
        const int lane = (int)Mathf::PingPong((float)i, 2.f);
        const Vector3 local(lanes[lane], templateHeight, (float)i * lengthOfUnit + (float)i * offset);
        GameObject* copy =
            Instantiate(collectibles, transform()->TransformPoint(local), transform()->rotation());
        if (copy) copy->transform()->SetParent(transform(), true);
    }
}

}  // namespace skylane
