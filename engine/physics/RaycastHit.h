#pragma once
#include "engine/math/Mathf.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0.f};   // world
    Vector3 normal{0.f};  // surface normal at the hit, facing the caster
    float distance = 0.f;  // along the cast direction

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

}  // namespace engine
