#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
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
    position = t->TransformPoint(_center);
    rotation = t->rotation();
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const {
    if (!collider) return nullptr;
    if (Rigidbody* rb = collider->attachedRigidbody()) return rb->transform();
    return collider->transform();
}

// ------------------------------------------------------------------ box

void BoxCollider::SetSize(const Vector3& s) {
    if (_size == s) return;
    _size = s;
    ShapeChanged();
}

Vector3 BoxCollider::WorldHalfExtents() const { return glm::abs(_size * transform()->lossyScale()) * 0.5f; }

Bounds BoxCollider::bounds() const {
    Vector3 p;
    Quaternion q;
    ShapePose(p, q);
    glm::mat3 r = glm::mat3_cast(q);
    Vector3 h = WorldHalfExtents();
    Vector3 e(0.f);
    for (int col = 0; col < 3; ++col) e += glm::abs(r[col]) * h[col];
    Bounds b;
    b.center = p;
    b.extents = e;
    return b;
}

Vector3 BoxCollider::ClosestPoint(const Vector3& point) const {
    Vector3 p;
    Quaternion q;
    ShapePose(p, q);
    Vector3 h = WorldHalfExtents();
    Vector3 local = Quat::Rotate(Quat::Inverse(q), point - p);
    if (std::abs(local.x) <= h.x && std::abs(local.y) <= h.y && std::abs(local.z) <= h.z) return point;
    return p + Quat::Rotate(q, glm::clamp(local, -h, h));
}

// ------------------------------------------------------------------ sphere

void SphereCollider::SetRadius(float r) {
    if (_radius == r) return;
    _radius = r;
    ShapeChanged();
}

float SphereCollider::WorldRadius() const {
    Vector3 s = glm::abs(transform()->lossyScale());
    return std::abs(_radius) * std::max({s.x, s.y, s.z});
}

Bounds SphereCollider::bounds() const {
    Bounds b;
    b.center = transform()->TransformPoint(center());
    b.extents = Vector3(WorldRadius());
    return b;
}

Vector3 SphereCollider::ClosestPoint(const Vector3& point) const {
    Vector3 c = transform()->TransformPoint(center());
    float r = WorldRadius();
    Vector3 d = point - c;
    float len = glm::length(d);
    if (len <= r) return point;
    return c + d * (r / len);
}

// ------------------------------------------------------------------ capsule

void CapsuleCollider::SetRadius(float r) {
    if (_radius == r) return;
    _radius = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    if (_height == h) return;
    _height = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    axis = std::clamp(axis, 0, 2);
    if (_direction == axis) return;
    _direction = axis;
    ShapeChanged();
}

void CapsuleCollider::WorldDimensions(float& radius, float& halfSegment) const {
    Vector3 s = glm::abs(transform()->lossyScale());
    float along = s[_direction];
    float across = std::max(s[(_direction + 1) % 3], s[(_direction + 2) % 3]);
    radius = std::abs(_radius) * across;
    float height = std::abs(_height) * along;
    halfSegment = std::max(0.f, height * 0.5f - radius);
}

void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b) const {
    Vector3 p;
    Quaternion q;
    ShapePose(p, q);
    float r, half;
    WorldDimensions(r, half);
    Vector3 axis(0.f);
    axis[_direction] = 1.f;
    Vector3 d = Quat::Rotate(q, axis) * half;
    a = p - d;
    b = p + d;
}

Bounds CapsuleCollider::bounds() const {
    Vector3 a, b;
    WorldSegment(a, b);
    float r, half;
    WorldDimensions(r, half);
    Bounds out;
    out.SetMinMax(glm::min(a, b) - Vector3(r), glm::max(a, b) + Vector3(r));
    return out;
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& point) const {
    Vector3 a, b;
    WorldSegment(a, b);
    float r, half;
    WorldDimensions(r, half);
    Vector3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.f ? std::clamp(glm::dot(point - a, ab) / len2, 0.f, 1.f) : 0.f;
    Vector3 s = a + ab * t;
    Vector3 d = point - s;
    float len = glm::length(d);
    if (len <= r) return point;
    return s + d * (r / len);
}

}  // namespace engine
