/*
 * Tests lanes with sphere casts along the centre line's heading: IsFree answers for one lane, and
 * FreeLane uses it to search a fixed grid when the wanted lane is blocked.
 */
#include "game/race/LaneFinder.h"

#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace skylane {
using namespace engine;

bool LaneFinder::IsFree(const Transform* centreLine, const Vector2& lane) {
    static const int mask = LayerMask::GetMask("Obstacles");
    // The cast starts 2 units behind the mover, so its 70 units of reach end 68 units ahead of it.
    Vector3 origin = centreLine->position() + centreLine->right() * lane.x + centreLine->up() * lane.y -
                     centreLine->forward() * 2.f;
    RaycastHit hit;
    return !Physics::SphereCast(origin, ProbeRadius, centreLine->forward(), hit, Reach, mask,
                                QueryTriggerInteraction::Ignore);
}

Vector2 LaneFinder::FreeLane(const Transform* centreLine, const Vector2& wanted, bool* blocked) {
    if (IsFree(centreLine, wanted)) {
        if (blocked) *blocked = false;
        return wanted;
    }
    if (blocked) *blocked = true;
    static const float xs[] = {-7.f, -5.f, -3.f, -1.f, 1.f, 3.f, 5.f, 7.f};
    static const float ys[] = {-3.f, -1.f, 1.f, 3.f};
    // Stays the result when no grid lane is free; `blocked` is then true as well.
    Vector2 best = wanted;
    float bestDistance = 1e30f;
    for (float x : xs)
        for (float y : ys) {
            Vector2 lane{x, y};
            float d = (lane.x - wanted.x) * (lane.x - wanted.x) + (lane.y - wanted.y) * (lane.y - wanted.y);
            // Comparing distances first saves casts. Equal distances keep the earlier lane: for a
            // wanted (0, 0), a free (-1, -1) wins over (1, 1).
            if (d >= bestDistance || !IsFree(centreLine, lane)) continue;
            best = lane;
            bestDistance = d;
        }
    return best;
}

}  // namespace skylane
