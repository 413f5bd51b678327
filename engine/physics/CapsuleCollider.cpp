/*
 * Treats a capsule as a world-space segment with a radius around it. WorldDimensions applies the
 * scale, WorldSegment places the segment using it, and both bounds and ClosestPoint combine the
 * two.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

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
    // The axis indexes vector components, so it must stay within 0 to 2.
    axis = std::clamp(axis, 0, 2);
    if (_direction == axis) return;
    _direction = axis;
    ShapeChanged();
}

void CapsuleCollider::WorldDimensions(float& radius, float& halfSegment) const {
    Vector3 s = glm::abs(transform()->lossyScale());
    float along = s[_direction];
    // The modulo picks the two axes other than the capsule's own; the larger scale wins, keeping
    // the cross-section round.
    float across = std::max(s[(_direction + 1) % 3], s[(_direction + 2) % 3]);
    radius = std::abs(_radius) * across;
    float height = std::abs(_height) * along;
    // Radius 0.5 and height 2 at unit scale give 1 - 0.5 = 0.5. A height below twice the radius
    // gives 0, leaving a sphere.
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
    return Bounds::FromMinMax(glm::min(a, b) - Vector3(r), glm::max(a, b) + Vector3(r));
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& point) const {
    Vector3 a, b;
    WorldSegment(a, b);
    float r, half;
    WorldDimensions(r, half);
    Vector3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // A zero-length segment has no direction to project on, so its single point is used.
    float t = len2 > 0.f ? std::clamp(glm::dot(point - a, ab) / len2, 0.f, 1.f) : 0.f;
    Vector3 s = a + ab * t;
    Vector3 d = point - s;
    float len = glm::length(d);
    // Past this test len exceeds a non-negative radius, so the division below cannot be by zero.
    if (len <= r) return point;
    return s + d * (r / len);
}

}  // namespace engine
