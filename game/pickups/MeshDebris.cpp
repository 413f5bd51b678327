/*
 * Gives fragments and pickups their colliders and rigid bodies; AddBody sets a fragment up once,
 * and Refill reuses those same components for later flights.
 */
#include "game/pickups/MeshDebris.h"

#include "engine/core/GameObject.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace skylane {
using namespace engine;

void MeshDebris::AddBody(GameObject* go, std::vector<Vector3> vertices, std::vector<uint32_t> indices,
                         float mass) {
    auto* hull = go->AddComponent<MeshCollider>();
    hull->SetConvex(true);
    hull->SetMesh(std::move(vertices), std::move(indices));
    go->AddComponent<Rigidbody>()->SetMass(mass);
}

void MeshDebris::Refill(GameObject* go, std::span<const Vector3> vertices, std::span<const uint32_t> indices,
                        float mass) {
    if (auto* hull = go->GetComponent<MeshCollider>()) hull->AssignMesh(vertices, indices);
    if (auto* body = go->GetComponent<Rigidbody>()) {
        body->SetMass(mass);
        // A reused body would otherwise start with the motion left from its last flight.
        body->SetVelocity(Vec3::zero);
        body->SetAngularVelocity(Vec3::zero);
    }
}

bool MeshDebris::HasBody(const GameObject* go) { return go && go->GetComponent<Rigidbody>(); }

// Does nothing without a body, but go itself must not be null. A force whose line misses the
// centre of mass also spins the piece.
void MeshDebris::Push(GameObject* go, const Vector3& force, const Vector3& at) {
    if (auto* body = go->GetComponent<Rigidbody>()) body->AddForceAtPosition(force, at);
}

// A Collectible looks up its Rigidbody once, in Awake, so the body must exist by then for the
// magnet flight to move it.
void MeshDebris::AddPickupBody(GameObject* go, float triggerRadius) {
    go->SetLayer(LayerMask::NameToLayer("Pickup"));
    auto* body = go->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(0.2f);
    auto* trigger = go->AddComponent<SphereCollider>();
    trigger->SetRadius(triggerRadius);
    trigger->SetIsTrigger(true);
}

}  // namespace skylane
