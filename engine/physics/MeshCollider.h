#pragma once
// A collider from a triangle list in the object's local space. Convex: the hull of the vertices
// (needed on moving bodies). Not convex: the exact triangles, for static track geometry.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    ColliderShape shapeType() const override { return ColliderShape::Mesh; }

    void SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
    // The same, copied into the collider's own arrays so a reused collider keeps their room.
    void AssignMesh(std::span<const Vector3> vertices, std::span<const uint32_t> indices);
    const std::vector<Vector3>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }
    bool convex() const { return _convex; }
    void SetConvex(bool c);

    Bounds bounds() const override;
    // Convex: the closest point of the hull. Not convex: the closest point on the triangles.
    Vector3 ClosestPoint(const Vector3& p) const override;

private:
    std::vector<Vector3> _vertices;
    std::vector<uint32_t> _indices;
    bool _convex = false;
};

}  // namespace engine
