/*
 * Connects colliders to the physics world and resolves which body a collider or ray hit belongs
 * to. Enabling adds the collider; disabling, destroying or deleting it removes it. The _proxy
 * pointer marks membership: setters store their value first, then ShapeChanged asks for a rebuild
 * only if a proxy exists.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

using detail::PhysicsWorld;

Collider::~Collider() {
    if (_proxy) PhysicsWorld::Get().RemoveCollider(this);
}

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(this); }
void Collider::OnDisable() { PhysicsWorld::Get().RemoveCollider(this); }
void Collider::OnDestroy() { PhysicsWorld::Get().RemoveCollider(this); }

void Collider::SetIsTrigger(bool t) {
    if (_isTrigger == t) return;
    _isTrigger = t;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& c) {
    if (_center == c) return;
    _center = c;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (_proxy) PhysicsWorld::Get().RebuildCollider(this);
}

Rigidbody* Collider::attachedRigidbody() const { return _proxy && _proxy->body ? _proxy->body->rb : nullptr; }

void Collider::ShapePose(Vector3& position, Quaternion& rotation) const {
    const Transform* t = transform();
    // The centre goes through the full transform, so scale affects the offset although the pose
    // itself carries none.
    position = t->TransformPoint(_center);
    rotation = t->rotation();
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const {
    if (!collider) return nullptr;
    // A hit on a child collider reports the body's transform, not the child's own.
    if (Rigidbody* rb = collider->attachedRigidbody()) return rb->transform();
    return collider->transform();
}

}  // namespace engine
