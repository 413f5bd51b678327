#pragma once
// Breaks an obstacle's meshes into closed fragments. Each of CutCascades passes splits every part
// in two along a plane of random direction through a random point of the part's bounds (grown by
// 0.5); the open cut of each half is closed with a cap. Parts start as the obstacle's renderer
// meshes (convex primitives, so every part stays convex and its cut is one convex polygon), and
// splitting stops at MaxFragments. Every fragment becomes an object of its own with a rigid body
// and a hull collider (taken from the FragmentPool), is pushed by ExplodeForce times its offset
// from the obstacle, and goes back to the pool DebrisLifetime seconds later; the obstacle itself
// is destroyed at once.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace engine {
class Material;
}

namespace skylane {

// A triangle soup in world space: three vertices per triangle, winding as the renderer draws it.
struct MeshPart {
    std::vector<engine::Vector3> vertices;
    int material = 0;  // index into the obstacle's materials
    engine::Vector3 Min() const;
    engine::Vector3 Max() const;
};

// Splits a part by the plane dot(n, x) = d. Each non-empty side gets the clipped triangles and a
// cap over the cut; false when the plane misses the part (one side would be empty).
bool SplitPart(const MeshPart& part, const engine::Vector3& n, float d, MeshPart& front, MeshPart& back);

struct BreakSettings {
    int cutCascades = 5;
    float explodeForce = 0.f;
    float fragmentMass = 1.f;
};

class MeshDestroy : public engine::Component {
public:
    static constexpr int MaxFragments = 32;
    static constexpr int BreakCornersFloor = 16384;  // room for a break's corners in all, however small
    static constexpr float DebrisLifetime = 2.f;
    int CutCascades = 5;
    float ExplodeForce = 0.f;
    float FragmentMass = 1.f;

    bool WantsUpdates() const override { return false; }
    // Cuts the meshes under this object into fragments and destroys the object; returns how many.
    int DestroyMesh();
    const std::vector<engine::GameObject*>& Fragments() const { return _fragments; }
    // The same for any object, without a component on it; the fragments are listed when asked.
    static int Break(engine::GameObject* target, const BreakSettings& settings,
                     std::vector<engine::GameObject*>* fragments = nullptr);

    // Sizes the cut's shared working buffers for obstacles of up to this many triangle corners in
    // all, so that cutting them allocates nothing (the exploder calls it when the race is built).
    static void PrepareScratch(int corners);

    // Layer the fragments fly on (kept out of the racers' way).
    static int DebrisLayer();

private:
    std::vector<engine::GameObject*> _fragments;
};

}  // namespace skylane
