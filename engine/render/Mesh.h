#pragma once
// Triangle meshes: readable and rebuildable on the CPU (the obstacle cutter edits them), uploaded
// to the GPU lazily and again whenever they change. Triangles are clockwise seen from the front.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/physics/Bounds.h"

namespace engine {

// The axis-aligned box around `b` transformed by `m`.
Bounds TransformBounds(const Bounds& b, const Matrix4x4& m);

namespace detail {
struct MeshGpu;
}

class Mesh {
public:
    Mesh();
    explicit Mesh(std::string n);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    // A deep copy of the CPU data (for per-object edits of a shared mesh).
    std::shared_ptr<Mesh> Clone() const;

    std::string name;

    const std::vector<Vector3>& vertices() const { return _vertices; }
    const std::vector<Vector3>& normals() const { return _normals; }
    const std::vector<Vector2>& uv() const { return _uv; }
    const std::vector<Color>& colors() const { return _colors; }
    const std::vector<uint32_t>& triangles() const { return _triangles; }
    int vertexCount() const { return (int)_vertices.size(); }
    int triangleCount() const { return (int)_triangles.size() / 3; }

    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetUVs(std::vector<Vector2> uv);
    void SetColors(std::vector<Color> c);
    // Indices into the vertex arrays, three per triangle. Out-of-range indices are rejected (logged).
    bool SetTriangles(std::vector<uint32_t> t);
    void Clear();
    // Refills positions, normals and triangles in place: the arrays keep their room, so a pooled
    // mesh rebuilt at most its old size allocates nothing. UVs and colours are dropped.
    bool Refill(std::span<const Vector3> vertices, std::span<const Vector3> normals,
                std::span<const uint32_t> triangles);

    // Rewrites positions, normals and triangles in place: `fill(vertices, normals, triangles)` gets
    // the mesh's own arrays (their room kept), so nothing is built elsewhere and copied in. UVs and
    // colours are dropped. False (and no triangles) when the triangles do not index the vertices.
    template <class Fill>
    bool Rewrite(Fill&& fill) {
        _uv.clear();
        _colors.clear();
        fill(_vertices, _normals, _triangles);
        return Rewritten();
    }

    // Smooth normals: each vertex gets the area-weighted average of its triangles' normals.
    void RecalculateNormals();
    void RecalculateBounds();
    // For a caller that found the vertices' box while writing them (it must be theirs exactly).
    void SetBounds(const Bounds& b) { _bounds = b; }
    const Bounds& bounds() const { return _bounds; }

    // Bumped by every change; the GPU copy is refreshed when it differs.
    uint32_t version() const { return _version; }
    void MarkModified() { ++_version; }

    detail::MeshGpu* gpu() const { return _gpu.get(); }
    void SetGpu(std::unique_ptr<detail::MeshGpu> g);

    // A cheaper stand-in with the same bounds, drawn instead when the object is small on screen
    // (see LodGroup); it may have its own coarser one. Clones do not keep it.
    void SetCoarser(std::shared_ptr<Mesh> m) { _coarser = std::move(m); }
    Mesh* coarser() const { return _coarser.get(); }
    // This mesh `level` steps coarser, or the coarsest there is.
    Mesh* AtDetail(int level) {
        Mesh* m = this;
        for (; level > 0 && m->_coarser; --level) m = m->_coarser.get();
        return m;
    }

private:
    bool Rewritten();

    std::vector<Vector3> _vertices, _normals;
    std::vector<Vector2> _uv;
    std::vector<Color> _colors;
    std::vector<uint32_t> _triangles;
    Bounds _bounds;
    uint32_t _version = 1;
    std::unique_ptr<detail::MeshGpu> _gpu;
    std::shared_ptr<Mesh> _coarser;
};

// Procedural shapes centred on the origin, with normals and UVs. Sizes are in metres.
namespace Primitives {
std::shared_ptr<Mesh> Box(const Vector3& size = Vec3::one);
std::shared_ptr<Mesh> RoundedBox(const Vector3& size, float radius, int segments = 3);
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int longitude = 24, int latitude = 16);
// height is the total height, caps included; axis Y.
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.f, int segments = 16);
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.f, int segments = 24);
std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.f, int segments = 24);
// A surface of revolution about Y: profile points are (radius, y) from the bottom up; ends with a
// radius are closed with flat caps.
std::shared_ptr<Mesh> Lathe(std::span<const Vector2> profile, int segments = 24);
// In the XY plane (a ring to fly through faces +Z); majorRadius to the tube's centre.
std::shared_ptr<Mesh> Torus(float majorRadius = 1.f, float minorRadius = 0.25f, int segments = 32, int sides = 12);
// A flat annulus in the XZ plane facing up.
std::shared_ptr<Mesh> Ring(float innerRadius = 0.5f, float outerRadius = 1.f, int segments = 32);
// A hollow cylinder along Y with inner and outer walls and end caps.
std::shared_ptr<Mesh> Tube(float innerRadius = 0.4f, float outerRadius = 0.5f, float height = 1.f, int segments = 24);
// In the XZ plane facing up; UVs span 0..1 (times uvScale).
std::shared_ptr<Mesh> Plane(float width = 10.f, float depth = 10.f, int subdivisions = 1, float uvScale = 1.f);
// A wedge rising along +Z from height 0 at the back to size.y at the front.
std::shared_ptr<Mesh> Ramp(const Vector3& size = Vec3::one);
}  // namespace Primitives

}  // namespace engine
