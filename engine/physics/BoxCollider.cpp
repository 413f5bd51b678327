/*
 * Answers world-space queries for a box by pairing the pose from ShapePose, which carries no
 * scale, with WorldHalfExtents, which does.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

void BoxCollider::SetSize(const Vector3& s) {
    if (_size == s) return;
    _size = s;
    ShapeChanged();
}

// The absolute value keeps mirrored scales from producing negative half sizes, which the clamp in
// ClosestPoint relies on.
Vector3 BoxCollider::WorldHalfExtents() const { return glm::abs(_size * transform()->lossyScale()) * 0.5f; }

Bounds BoxCollider::bounds() const {
    Vector3 p;
    Quaternion q;
    ShapePose(p, q);
    glm::mat3 r = glm::mat3_cast(q);
    Vector3 h = WorldHalfExtents();
    Vector3 e(0.f);
    // Each rotated axis adds its reach along the world axes: unit half sizes turned 45 degrees
    // about Z reach about 1.414 in x and y.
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

}  // namespace engine
