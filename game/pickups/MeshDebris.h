#pragma once
// The physical side of the pieces that the pickups and the mesh cutter make: kept apart from the
// mesh code so each side sees only its own engine headers.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Mathf.h"

namespace engine {
class GameObject;
}

namespace skylane {

struct MeshDebris {
    // A falling fragment: a convex hull of its vertices (object space) and a rigid body.
    static void AddBody(engine::GameObject* go, std::vector<engine::Vector3> vertices,
                        std::vector<uint32_t> indices, float mass);
    // Readies a pooled fragment for its next flight (while inactive): the hull refilled in place,
    // the body still, of the given mass.
    static void Refill(engine::GameObject* go, std::span<const engine::Vector3> vertices,
                       std::span<const uint32_t> indices, float mass);
    static bool HasBody(const engine::GameObject* go);
    static void Push(engine::GameObject* go, const engine::Vector3& force, const engine::Vector3& at);
    // A pickup: a weightless rigid body with a trigger sphere on the "Pickup" layer.
    static void AddPickupBody(engine::GameObject* go, float triggerRadius);
};

}  // namespace skylane
