/*
 * Forwards static calls to the single PhysicsWorld instance and holds no state itself. Going
 * through Get() creates the world on first use and makes sure its step and event hooks are
 * registered with the frame loop. The work done here is small: unpacking spans, rejecting a null
 * buffer, picking the sweep mode and pairing a manual step with its callbacks.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

using detail::PhysicsWorld;

Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics::SetGravity(const Vector3& g) { PhysicsWorld::Get().SetGravity(g); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsWorld::Get().queriesHitTriggers = hit; }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::Get().IgnoreLayerCollision(a, b, ignore); }
// The matrix records which layers do collide, so the answer is inverted here.
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !PhysicsWorld::Get().LayersCollide(a, b); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction q) {
    return PhysicsWorld::Get().Raycast(origin, direction, &hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    // A null hit asks for the yes or no answer only; the world then skips filling in details.
    return PhysicsWorld::Get().Raycast(origin, direction, nullptr, maxDistance, layerMask, q);
}

int Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                                RaycastHit* buffer, int bufferSize, int layerMask, QueryTriggerInteraction q) {
    // Without a buffer the result is 0 even if bufferSize is positive; a bufferSize of 0 or less
    // is turned away by the world's sweep.
    if (!buffer) return 0;
    return PhysicsWorld::Get().SphereCast(origin, radius, direction, maxDistance, buffer, bufferSize, layerMask, q,
                                          true);
}

int Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                std::span<RaycastHit> results, float maxDistance, int layerMask,
                                QueryTriggerInteraction q) {
    // An empty span gives capacity 0, and the sweep returns 0 before it touches data().
    return PhysicsWorld::Get().SphereCast(origin, radius, direction, maxDistance, results.data(), (int)results.size(),
                                          layerMask, q, true);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction q) {
    // One slot is enough: hits are sorted by distance before they are written, so the slot gets
    // the nearest.
    return PhysicsWorld::Get().SphereCast(origin, radius, direction, maxDistance, &hit, 1, layerMask, q, false) > 0;
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results, int layerMask,
                                   QueryTriggerInteraction q) {
    return PhysicsWorld::Get().OverlapSphere(position, radius, results.data(), (int)results.size(), layerMask, q);
}

void Physics::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

void Physics::Simulate(float step) {
    auto& w = PhysicsWorld::Get();
    // Step first: the events index contact records that the step has just collected.
    w.Step(step);
    w.DispatchEvents();
}

int Physics::ObjectCount() { return PhysicsWorld::Get().ObjectCount(); }

}  // namespace engine
