#pragma once
// What a collision callback receives. Seen from the receiver: `collider`, `gameObject` and
// `rigidbody` are the other side; contact normals point from the other collider toward the receiver.
#include <vector>

#include "engine/math/Mathf.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point{0.f};   // world
    Vector3 normal{0.f};  // unit, from the other collider toward this one
    float separation = 0.f;  // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // null for a static collider
    Transform* transform = nullptr;
    std::vector<ContactPoint> contacts;  // empty on exit
    Vector3 relativeVelocity{0.f};       // other's velocity minus the receiver's, before the step
    Vector3 impulse{0.f};                // total impulse the solver applied to the receiver this step

    int contactCount() const { return (int)contacts.size(); }
    const ContactPoint& GetContact(int i) const { return contacts[(size_t)i]; }
};

}  // namespace engine
