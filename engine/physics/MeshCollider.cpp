/*
 * Holds a triangle mesh and answers bounds and closest-point queries for it in world space.
 * Replacing the mesh or switching convexity goes through ShapeChanged, so a collider in the world
 * is rebuilt. ClosestPoint takes one of two paths: a convex mesh is handed to Bullet as a hull,
 * and any other is searched triangle by triangle.
 */
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

using detail::FromBt;
using detail::ToBt;

namespace {
// Closest point on triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    // The point lies behind a along both edges, so the corner itself is nearest. The tests for b
    // and c work the same way.
    if (d1 <= 0.f && d2 <= 0.f) return a;
    Vector3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.f && d4 <= d3) return b;
    // vc, vb and va are the unnormalised weights of c, b and a. One at or below zero puts the
    // point on or beyond the edge opposite that corner.
    float vc = d1 * d4 - d3 * d2;
    // d1 and d3 measure the point along ab from each end: d1 = 1 and d3 = -3 give 1 / 4 of the way
    // from a to b.
    if (vc <= 0.f && d1 >= 0.f && d3 <= 0.f) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.f && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.f && d2 >= 0.f && d6 <= 0.f) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0.f && (d4 - d3) >= 0.f && (d5 - d6) >= 0.f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Reached only when the point projects inside the face; dividing by the sum makes the weights
    // add up to 1.
    float denom = 1.f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}
}  // namespace

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    // Runs after both arrays are replaced, so a rebuild never sees new vertices with old indices.
    ShapeChanged();
}

void MeshCollider::AssignMesh(std::span<const Vector3> vertices, std::span<const uint32_t> indices) {
    _vertices.assign(vertices.begin(), vertices.end());
    _indices.assign(indices.begin(), indices.end());
    ShapeChanged();
}

void MeshCollider::SetConvex(bool c) {
    if (_convex == c) return;
    _convex = c;
    ShapeChanged();
}

Bounds MeshCollider::bounds() const {
    Bounds b;
    if (_vertices.empty()) {
        // Without vertices the box has zero size and sits at the transformed centre.
        b.center = transform()->TransformPoint(center());
        return b;
    }
    const Transform* t = transform();
    // Starts inside out so that the first vertex sets both corners.
    Vector3 mn(std::numeric_limits<float>::max()), mx(-std::numeric_limits<float>::max());
    for (const Vector3& v : _vertices) {
        // Covers every vertex, including those no triangle uses. The offset is added before the
        // transform, so it is scaled and rotated too.
        Vector3 w = t->TransformPoint(v + center());
        mn = glm::min(mn, w);
        mx = glm::max(mx, w);
    }
    return Bounds::FromMinMax(mn, mx);
}

Vector3 MeshCollider::ClosestPoint(const Vector3& point) const {
    if (_vertices.empty()) return point;
    const Transform* t = transform();
    if (_convex) {
        btConvexHullShape hull;
        Vector3 s = t->lossyScale();
        // Scale is baked into the points because the pose from ShapePose has none. Passing false
        // puts off the bounding box update, which then runs once after the loop.
        for (const Vector3& v : _vertices) hull.addPoint(ToBt(v * s), false);
        hull.recalcLocalAabb();
        // A zero margin keeps the hull from being inflated beyond its vertices.
        hull.setMargin(0.f);
        Vector3 p;
        Quaternion q;
        ShapePose(p, q);
        btTransform pose(ToBt(q), ToBt(p));
        btGjkEpaSolver2::sResults res;
        btScalar d = btGjkEpaSolver2::SignedDistance(ToBt(point), 0.f, &hull, pose, res);
        // Zero or negative distance means the point touches the hull or is inside it.
        if (d <= 0.f) return point;
        return FromBt(res.witnesses[0]);
    }
    // Remains the answer when no usable triangle is found.
    Vector3 best = point;
    float bestD = std::numeric_limits<float>::max();
    // Writing i + 2 < size drops an incomplete last triple and, unlike size - 2, cannot wrap
    // around on an empty list.
    for (size_t i = 0; i + 2 < _indices.size(); i += 3) {
        // Triangles that refer to vertices outside the array are skipped.
        if (_indices[i] >= _vertices.size() || _indices[i + 1] >= _vertices.size() || _indices[i + 2] >= _vertices.size())
            continue;
        Vector3 a = t->TransformPoint(_vertices[_indices[i]] + center());
        Vector3 b = t->TransformPoint(_vertices[_indices[i + 1]] + center());
        Vector3 c = t->TransformPoint(_vertices[_indices[i + 2]] + center());
        Vector3 cp = ClosestOnTriangle(point, a, b, c);
        float d = glm::dot(cp - point, cp - point);
        // Squared distances are enough for ranking; on a tie the earlier triangle is kept.
        if (d < bestD) {
            bestD = d;
            best = cp;
        }
    }
    return best;
}

}  // namespace engine
