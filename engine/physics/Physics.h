#pragma once
// World-wide physics settings and queries. The world steps once per fixed step (after the
// components' FixedUpdate) and dispatches collision and trigger callbacks right after.
// Queries see colliders at their pose of the last step or sync; call SyncTransforms after
// moving colliders by script if a query must see them before the next step.
//
// Callbacks are per collider pair, to every component (disabled ones too) on each collider's
// object and on its body's object when that is a parent. Collisions need a non-kinematic body in
// the pair; triggers need a body on either side. A pair whose bodies both sleep gets no Stay.
// When a collider leaves the world (disabled, deactivated) its partners get Exit on the next
// step; a destroyed collider's partners get none, as it is gone by then.
#include <span>

#include "engine/math/Mathf.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
public:
    static constexpr int DefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = 1e30f;

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Collision matrix: layers a and b stop (or resume) colliding and triggering each other.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    // Closest hit of a ray; false when nothing is hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Sweeps a sphere and writes up to bufferSize hits, nearest first; returns how many.
    // Colliders the sphere overlaps at the start come first, with distance 0, point (0,0,0)
    // and normal -direction. Slots past the count are left as they were.
    static int SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                  float maxDistance, RaycastHit* buffer, int bufferSize,
                                  int layerMask = DefaultRaycastLayers,
                                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static int SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                  std::span<RaycastHit> results, float maxDistance = Infinity,
                                  int layerMask = DefaultRaycastLayers,
                                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Closest hit of a sphere sweep, ignoring colliders it starts inside.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Colliders touching or inside the sphere; writes up to results.size(), returns how many.
    static int OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                     int layerMask = AllLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Pushes script-moved transforms into the world now (the step does it anyway).
    static void SyncTransforms();
    // Runs one physics step and its callbacks by hand (the frame loop does this on its own).
    static void Simulate(float step);

    // Number of bodies and standalone collision objects in the world (diagnostics, tests).
    static int ObjectCount();
};

}  // namespace engine
