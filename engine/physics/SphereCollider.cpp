/*
 * Derives a sphere collider's world radius, bounds and closest point from its transform on each
 * call, so only a new radius has to be announced through ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

void SphereCollider::SetRadius(float r) {
    if (_radius == r) return;
    _radius = r;
    ShapeChanged();
}

float SphereCollider::WorldRadius() const {
    // Mirrored scales count by size: radius 0.5 at scale (1, -3, 2) gives 1.5.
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
    // Points inside come back unchanged, which also keeps a zero len out of the division below.
    if (len <= r) return point;
    return c + d * (r / len);
}

}  // namespace engine
