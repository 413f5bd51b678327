/*
 * Holds a mesh's CPU arrays and builds the primitive shapes. The writers bump a version number, by
 * which holders of derived data can tell that the arrays changed, and those that take indices
 * check them against the vertices. Bounds are not updated by the writers, so RecalculateBounds has
 * to follow a change of shape. The primitives collect vertices and triangles in a Builder, mostly
 * through a parametric grid, and its Build hands them to a new mesh in the order the checks need.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/detail/Gpu.h"

namespace engine {

// Transforms the centre as a point and takes absolute matrix entries for the half sizes, which
// gives the axis-aligned box around the turned box without visiting its eight corners. A quarter
// turn about z takes half sizes (2, 1, 0.5) to (1, 2, 0.5). The indexing is m[column][row], and
// the last column, the translation, affects the centre alone.
Bounds TransformBounds(const Bounds& b, const Matrix4x4& m) {
    Vector3 c = Vector3(m * Vector4(b.center, 1.f));
    const Vector3& extents = b.extents;
    Vector3 e{0.f};
    for (int r = 0; r < 3; ++r)
        e[r] = std::fabs(m[0][r]) * extents.x + std::fabs(m[1][r]) * extents.y + std::fabs(m[2][r]) * extents.z;
    // Bounds takes a full size here, hence the doubling of the half sizes.
    return Bounds(c, e * 2.f);
}

Mesh::Mesh() { ++detail::Live().meshes; }
Mesh::Mesh(std::string n) : name(std::move(n)) { ++detail::Live().meshes; }
Mesh::~Mesh() { --detail::Live().meshes; }

void Mesh::SetGpu(std::unique_ptr<detail::MeshGpu> g) { _gpu = std::move(g); }

// Copies the arrays and the bounds but not the GPU objects or the version, so the copy uploads for
// itself and can be changed without touching the source.
std::shared_ptr<Mesh> Mesh::Clone() const {
    auto m = std::make_shared<Mesh>(name);
    m->_vertices = _vertices;
    m->_normals = _normals;
    m->_uv = _uv;
    m->_colors = _colors;
    m->_triangles = _triangles;
    m->_bounds = _bounds;
    return m;
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    _vertices = std::move(v);
    ++_version;
}
void Mesh::SetNormals(std::vector<Vector3> n) {
    _normals = std::move(n);
    ++_version;
}
void Mesh::SetUVs(std::vector<Vector2> uv) {
    _uv = std::move(uv);
    ++_version;
}
void Mesh::SetColors(std::vector<Color> c) {
    _colors = std::move(c);
    ++_version;
}

// Indices are checked against the vertices held now, so SetVertices has to come first. With 4
// vertices, indices 0 to 3 pass and 4 is refused. A refused list leaves the old triangles and the
// version as they were.
bool Mesh::SetTriangles(std::vector<uint32_t> t) {
    if (t.size() % 3 != 0) {
        Log::Error("Mesh '{}': {} indices is not a whole number of triangles", name, t.size());
        return false;
    }
    for (uint32_t i : t)
        if (i >= _vertices.size()) {
            Log::Error("Mesh '{}': index {} out of range ({} vertices)", name, i, _vertices.size());
            return false;
        }
    _triangles = std::move(t);
    ++_version;
    return true;
}

void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _uv.clear();
    _colors.clear();
    _triangles.clear();
    _bounds = {};
    ++_version;
}

// Replaces the shape in one go, reusing the arrays' storage where it is large enough. Both checks
// run before anything is written and compare with the new vertices, so a refusal leaves the mesh
// unchanged. UVs and colours are dropped because they belonged to the old vertices; the bounds
// stay as they were.
bool Mesh::Refill(std::span<const Vector3> vertices, std::span<const Vector3> normals,
                  std::span<const uint32_t> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh '{}': {} indices is not a whole number of triangles", name, triangles.size());
        return false;
    }
    for (uint32_t i : triangles)
        if (i >= vertices.size()) {
            Log::Error("Mesh '{}': index {} out of range ({} vertices)", name, i, vertices.size());
            return false;
        }
    _vertices.assign(vertices.begin(), vertices.end());
    _normals.assign(normals.begin(), normals.end());
    _uv.clear();
    _colors.clear();
    _triangles.assign(triangles.begin(), triangles.end());
    ++_version;
    return true;
}

// Checks arrays that have already been changed in place. There is no earlier state to go back to,
// so the version goes up even on failure, and bad indices are dropped altogether: the mesh then
// has no triangles rather than some that point past the vertices.
bool Mesh::Rewritten() {
    ++_version;
    bool ok = _triangles.size() % 3 == 0;
    if (!ok) Log::Error("Mesh '{}': {} indices is not a whole number of triangles", name, _triangles.size());
    uint32_t top = 0;  // the largest index, found without a branch per index
    for (uint32_t i : _triangles) top = std::max(top, i);
    if (ok && !_triangles.empty() && top >= _vertices.size()) {
        Log::Error("Mesh '{}': index {} out of range ({} vertices)", name, top, _vertices.size());
        ok = false;
    }
    if (!ok) _triangles.clear();
    return ok;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(_vertices.size(), Vector3(0.f));
    for (size_t i = 0; i + 2 < _triangles.size(); i += 3) {
        uint32_t a = _triangles[i], b = _triangles[i + 1], c = _triangles[i + 2];
        // Clockwise front faces: Cross(b - a, c - a) points out (left-handed cross product).
        Vector3 f = Vec3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        // The cross product is left unnormalized on purpose: its length is twice the triangle's
        // area, so a triangle of area 3 pulls a shared vertex's normal three times as hard as one
        // of area 1. Vertices that are duplicated at a seam are not joined, so an edge there stays
        // hard.
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    for (auto& v : n) v = Vec3::Normalize(v);
    _normals = std::move(n);
    ++_version;
}

void Mesh::RecalculateBounds() {
    // An empty mesh gets default bounds, as there is no first vertex to start the minimum and
    // maximum from.
    if (_vertices.empty()) {
        _bounds = {};
        return;
    }
    Vector3 lo = _vertices[0], hi = _vertices[0];
    for (auto& v : _vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    _bounds.SetMinMax(lo, hi);
}

namespace {
// Gathers vertices and triangles for one shape. Triangles refer to vertices by index and read
// their positions and normals at once, so vertices are added first.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> t;
    uint32_t Add(const Vector3& p, const Vector3& normal, const Vector2& tex) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(tex);
        return (uint32_t)v.size() - 1;
    }
    // Winds the triangle so its face normal agrees with the vertex normals (clockwise from the front).
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 f = Vec3::Cross(v[b] - v[a], v[c] - v[a]);
        Vector3 avg = n[a] + n[b] + n[c];
        if (Vec3::SqrMagnitude(f) < 1e-14f) return;  // degenerate (poles, apexes)
        // Swapping two corners reverses the winding. Shapes therefore need only supply outward
        // normals and may list corners in either direction.
        if (Vec3::Dot(f, avg) < 0.f) std::swap(b, c);
        t.insert(t.end(), {a, b, c});
    }
    // Corners go around the outline. The two halves share the a-c diagonal and are wound and
    // tested separately, so where one side shrinks to a point, one half is dropped and the other
    // still closes the surface.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A (cols+1) x (rows+1) vertex grid from fn(u, v, pos, normal).
    template <typename F>
    void Surface(int cols, int rows, F fn) {
        // Indices start from what is already stored, so several surfaces can share one builder.
        uint32_t base = (uint32_t)v.size();
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= cols; ++i) {
                // Both ends are included: on a closed shape the last column repeats the first
                // one's positions with u = 1, so a texture wraps without running backwards across
                // the last strip.
                float u = (float)i / cols, w = (float)j / rows;
                Vector3 p, nn;
                fn(u, w, p, nn);
                Add(p, nn, {u, w});
            }
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                // Row length is cols + 1. With 4 columns and base 0, the cell at i = 1 in the
                // first row uses vertices 1, 2, 7 and 6.
                uint32_t a = base + j * (cols + 1) + i;
                Quad(a, a + 1, a + cols + 2, a + cols + 1);
            }
    }
    // A flat disc (or annulus when inner > 0) at height y facing up (+1) or down (-1).
    void Disc(float inner, float outer, float y, float facing, int segments) {
        Vector3 nn{0.f, facing, 0.f};
        // A full disc is a fan around one centre vertex, with UVs that lay the texture flat across
        // it. An annulus goes through the grid instead, so its u runs around and its v from the
        // inner to the outer edge.
        if (inner <= 0.f) {
            uint32_t c = Add({0, y, 0}, nn, {0.5f, 0.5f});
            uint32_t first = (uint32_t)v.size();
            for (int i = 0; i <= segments; ++i) {
                float a = Mathf::PI * 2.f * i / segments;
                float cx = std::cos(a), cz = std::sin(a);
                Add({cx * outer, y, cz * outer}, nn, {0.5f + cx * 0.5f, 0.5f + cz * 0.5f});
            }
            for (int i = 0; i < segments; ++i) Tri(c, first + i, first + i + 1);
            return;
        }
        Surface(segments, 1, [&](float u, float w, Vector3& p, Vector3& no) {
            float a = Mathf::PI * 2.f * u, r = inner + (outer - inner) * w;
            p = {std::cos(a) * r, y, std::sin(a) * r};
            no = nn;
        });
    }
    // Vertices must be set before triangles, or SetTriangles would refuse every index. The arrays
    // are moved out, so a builder serves for one mesh.
    std::shared_ptr<Mesh> Build(const std::string& name) {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUVs(std::move(uv));
        m->SetTriangles(std::move(t));
        m->RecalculateBounds();
        return m;
    }
};

// Adds 24 vertices, four per face, because corners shared between faces could not keep flat
// normals. Each row of the table is a face's normal, then its u and v directions. For half sizes
// (1, 2, 3) the first face is centred on (1, 0, 0) and its first corner is (1, -2, -3).
void BoxFaces(Builder& b, const Vector3& h) {
    const Vector3 axes[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (auto& f : axes) {
        Vector3 n = f[0], u = f[1], w = f[2];
        Vector3 c = n * h;
        Vector3 du = u * h, dw = w * h;
        uint32_t a = b.Add(c - du - dw, n, {0, 0});
        uint32_t b1 = b.Add(c + du - dw, n, {1, 0});
        uint32_t c1 = b.Add(c + du + dw, n, {1, 1});
        uint32_t d = b.Add(c - du + dw, n, {0, 1});
        b.Quad(a, b1, c1, d);
    }
}
}  // namespace

namespace Primitives {

std::shared_ptr<Mesh> Box(const Vector3& size) {
    Builder b;
    BoxFaces(b, size * 0.5f);
    return b.Build("Box");
}

std::shared_ptr<Mesh> RoundedBox(const Vector3& size, float radius, int segments) {
    Vector3 h = size * 0.5f;
    // A radius above the smallest half size would turn the inner box inside out, so it is cut to
    // that; a negative one becomes zero and gives a plain box.
    float r = std::max(0.f, std::min({radius, h.x, h.y, h.z}));
    segments = std::max(1, segments);
    if (r <= 0.f) return Box(size);
    // Grid coordinates per axis: dense near the edges, where the rounding happens.
    auto coords = [&](float half) {
        std::vector<float> c;
        // With half = 1, r = 0.25 and two segments this gives -1, -0.875, -0.75, 0.75, 0.875, 1:
        // fine steps in the rounded margins and one wide step over the flat middle.
        for (int k = 0; k <= segments; ++k) c.push_back(-half + r * k / segments);
        for (int k = segments; k >= 0; --k) {
            float x = half - r * k / segments;
            // When the radius equals the half size the two margins meet at 0, and the repeated
            // value is skipped to avoid a strip of no width.
            if (x > c.back() + 1e-6f) c.push_back(x);
        }
        return c;
    };
    std::vector<float> cx = coords(h.x), cy = coords(h.y), cz = coords(h.z);
    Vector3 inner = h - Vector3(r);
    Builder b;
    auto face = [&](int axis, float sign) {
        int ua = (axis + 1) % 3, va = (axis + 2) % 3;
        const std::vector<float>* all[3] = {&cx, &cy, &cz};
        const auto& cu = *all[ua];
        const auto& cv = *all[va];
        int cols = (int)cu.size() - 1, rows = (int)cv.size() - 1;
        uint32_t base = (uint32_t)b.v.size();
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= cols; ++i) {
                Vector3 p{0.f};
                p[axis] = sign * h[axis];
                p[ua] = cu[(size_t)i];
                p[va] = cv[(size_t)j];
                // The point on the sharp box is pulled to the nearest point of the inner box, then
                // pushed out by r. With half sizes 1 and r = 0.25, (1, 0.75, 0.75) stays put,
                // while the corner (1, 1, 1) moves to about 0.894 on each axis. Along the face's
                // axis the two differ by r, which is above zero here, so the direction is defined.
                Vector3 in = glm::clamp(p, -inner, inner);
                Vector3 d = Vec3::Normalize(p - in);
                b.Add(in + d * r, d, {(float)i / cols, (float)j / rows});
            }
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                uint32_t a = base + j * (cols + 1) + i;
                b.Quad(a, a + 1, a + cols + 2, a + cols + 1);
            }
    };
    for (int axis = 0; axis < 3; ++axis) {
        face(axis, 1.f);
        face(axis, -1.f);
    }
    return b.Build("RoundedBox");
}

std::shared_ptr<Mesh> Sphere(float radius, int longitude, int latitude) {
    Builder b;
    b.Surface(std::max(3, longitude), std::max(2, latitude), [&](float u, float w, Vector3& p, Vector3& n) {
        float theta = Mathf::PI * 2.f * u, phi = Mathf::PI * w;  // phi from the bottom pole
        // At w = 0 this is (0, -1, 0), at w = 0.5 it lies on the equator and at w = 1 it points
        // up. The pole rows keep a vertex per column, so each has its own u.
        n = {std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
        p = n * radius;
    });
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments) {
    segments = std::max(4, segments);
    // The height includes both caps: radius 0.5 and height 2 give half = 0.5 and a capsule from -1
    // to 1. A height of at most twice the radius leaves no straight part, and the shape is a
    // sphere.
    float half = std::max(0.f, height * 0.5f - radius);
    int hemi = std::max(2, segments / 4);
    int rows = hemi * 2 + 1;
    Builder b;
    b.Surface(segments, rows, [&](float u, float w, Vector3& p, Vector3& n) {
        // Recovers the grid line from w by rounding, as truncating could land one line too low
        // after the division.
        int j = (int)std::lround(w * rows);
        float theta = Mathf::PI * 2.f * u;
        float phi;
        float y0;
        if (j <= hemi) {
            phi = (Mathf::PI * 0.5f) * j / hemi;  // 0 at bottom pole
            y0 = -half;
        } else {
            // The first line of the top cap is at the equator again, as was the last of the bottom
            // cap, so the band between them is a straight wall with level normals.
            phi = Mathf::PI * 0.5f + (Mathf::PI * 0.5f) * (j - hemi - 1) / hemi;
            y0 = half;
        }
        n = {std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
        p = n * radius + Vector3(0.f, y0, 0.f);
    });
    return b.Build("Capsule");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    float h = height * 0.5f;
    Builder b;
    b.Surface(segments, 1, [&](float u, float w, Vector3& p, Vector3& n) {
        float a = Mathf::PI * 2.f * u;
        n = {std::cos(a), 0.f, std::sin(a)};
        p = {n.x * radius, -h + height * w, n.z * radius};
    });
    // The caps bring their own rim vertices, which keeps the edge sharp against the wall's
    // sideways normals.
    b.Disc(0.f, radius, h, 1.f, segments);
    b.Disc(0.f, radius, -h, -1.f, segments);
    return b.Build("Cylinder");
}

// Turns a profile of (radius, height) points around the y axis. The points should run from bottom
// to top: the normals are taken to the right of the direction of travel, and the first point gets
// the downward cap, the last the upward one. Fewer than two points give an empty mesh.
std::shared_ptr<Mesh> Lathe(std::span<const Vector2> profile, int segments) {
    segments = std::max(3, segments);
    if (profile.size() < 2) return std::make_shared<Mesh>("Lathe");
    const int rows = (int)profile.size() - 1;
    Builder b;
    b.Surface(segments, rows, [&](float u, float w, Vector3& p, Vector3& n) {
        int j = std::clamp((int)std::lround(w * rows), 0, rows);
        // Smooth shading: the normal follows the profile's tangent across neighbouring points.
        Vector2 t = profile[(size_t)std::min(j + 1, rows)] - profile[(size_t)std::max(j - 1, 0)];
        // For the profile (1, 0), (1, 2), (0, 3) the tangent at the middle point is (-1, 3), and
        // the normal about (0.95, 0.32), outward and slightly up. If the neighbouring points
        // coincide there is no tangent, and the normal points straight out.
        Vector2 n2 = glm::length(t) > 1e-6f ? glm::normalize(Vector2(t.y, -t.x)) : Vector2(1.f, 0.f);
        float a = Mathf::PI * 2.f * u;
        n = {n2.x * std::cos(a), n2.y, n2.x * std::sin(a)};
        p = {profile[(size_t)j].x * std::cos(a), profile[(size_t)j].y, profile[(size_t)j].x * std::sin(a)};
    });
    // An end that already lies on the axis closes itself and needs no cap.
    if (profile.front().x > 1e-4f) b.Disc(0.f, profile.front().x, profile.front().y, -1.f, segments);
    if (profile.back().x > 1e-4f) b.Disc(0.f, profile.back().x, profile.back().y, 1.f, segments);
    return b.Build("Lathe");
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
    segments = std::max(3, segments);
    float h = height * 0.5f;
    // The normal's rise is radius over height: for radius 1 and height 2 it is 0.5, and (1, 0.5)
    // is at right angles to the side's direction (-1, 2). The lower limit avoids dividing by a
    // zero height.
    float slope = radius / std::max(1e-6f, height);
    Builder b;
    b.Surface(segments, 1, [&](float u, float w, Vector3& p, Vector3& n) {
        float a = Mathf::PI * 2.f * u;
        n = Vec3::Normalize({std::cos(a), slope, std::sin(a)});
        float r = radius * (1.f - w);
        p = {std::cos(a) * r, -h + height * w, std::sin(a) * r};
    });
    b.Disc(0.f, radius, -h, -1.f, segments);
    return b.Build("Cone");
}

std::shared_ptr<Mesh> Torus(float majorRadius, float minorRadius, int segments, int sides) {
    Builder b;
    b.Surface(std::max(3, segments), std::max(3, sides), [&](float u, float w, Vector3& p, Vector3& n) {
        float a = Mathf::PI * 2.f * u, s = Mathf::PI * 2.f * w;
        // The ring lies in the xy plane, with its hole along z, unlike the y-axis shapes above.
        Vector3 radial{std::cos(a), std::sin(a), 0.f};
        n = radial * std::cos(s) + Vector3(0.f, 0.f, std::sin(s));
        p = radial * majorRadius + n * minorRadius;
    });
    return b.Build("Torus");
}

std::shared_ptr<Mesh> Ring(float innerRadius, float outerRadius, int segments) {
    Builder b;
    // Two discs back to back, since a triangle shows one front face; this makes the flat ring
    // visible from above and below.
    b.Disc(innerRadius, outerRadius, 0.f, 1.f, std::max(3, segments));
    b.Disc(innerRadius, outerRadius, 0.f, -1.f, std::max(3, segments));
    return b.Build("Ring");
}

std::shared_ptr<Mesh> Tube(float innerRadius, float outerRadius, float height, int segments) {
    segments = std::max(3, segments);
    float h = height * 0.5f;
    Builder b;
    for (float side : {1.f, -1.f}) {
        // The outer wall's normals point away from the axis and the inner wall's towards it; the
        // winding follows from them.
        float r = side > 0.f ? outerRadius : innerRadius;
        b.Surface(segments, 1, [&](float u, float w, Vector3& p, Vector3& n) {
            float a = Mathf::PI * 2.f * u;
            Vector3 radial{std::cos(a), 0.f, std::sin(a)};
            n = radial * side;
            p = radial * r + Vector3(0.f, -h + height * w, 0.f);
        });
    }
    b.Disc(innerRadius, outerRadius, h, 1.f, segments);
    b.Disc(innerRadius, outerRadius, -h, -1.f, segments);
    return b.Build("Tube");
}

std::shared_ptr<Mesh> Plane(float width, float depth, int subdivisions, float uvScale) {
    int s = std::max(1, subdivisions);
    Builder b;
    b.Surface(s, s, [&](float u, float w, Vector3& p, Vector3& n) {
        p = {(u - 0.5f) * width, 0.f, (w - 0.5f) * depth};
        n = Vec3::up;
    });
    // Scaling the finished UVs repeats the texture uvScale times across the whole plane, whatever
    // the number of subdivisions.
    for (auto& t : b.uv) t *= uvScale;
    return b.Build("Plane");
}

std::shared_ptr<Mesh> Ramp(const Vector3& size) {
    Vector3 h = size * 0.5f;
    // The base sits at y = 0 instead of being centred in height, while x and z are centred.
    float y0 = 0.f, y1 = size.y;
    Builder b;
    auto quad = [&](Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 n) {
        b.Quad(b.Add(p0, n, {0, 0}), b.Add(p1, n, {1, 0}), b.Add(p2, n, {1, 1}), b.Add(p3, n, {0, 1}));
    };
    // bottom, slope, front
    quad({-h.x, y0, -h.z}, {h.x, y0, -h.z}, {h.x, y0, h.z}, {-h.x, y0, h.z}, Vec3::down);
    // At right angles to the slope, which climbs towards +z. For size (2, 1, 4) the slope runs
    // along (0, 1, 4) and the normal along (0, 4, -1), whose dot product is 0.
    Vector3 sn = Vec3::Normalize({0.f, size.z, -size.y});
    quad({-h.x, y0, -h.z}, {h.x, y0, -h.z}, {h.x, y1, h.z}, {-h.x, y1, h.z}, sn);
    quad({-h.x, y0, h.z}, {h.x, y0, h.z}, {h.x, y1, h.z}, {-h.x, y1, h.z}, Vec3::forward);
    // The sides are single triangles, as the ramp has no height at its -z edge.
    for (float sx : {-1.f, 1.f}) {
        Vector3 n{sx, 0.f, 0.f};
        uint32_t a = b.Add({sx * h.x, y0, -h.z}, n, {0, 0});
        uint32_t c = b.Add({sx * h.x, y0, h.z}, n, {1, 0});
        uint32_t d = b.Add({sx * h.x, y1, h.z}, n, {1, 1});
        b.Tri(a, c, d);
    }
    return b.Build("Ramp");
}

}  // namespace Primitives
}  // namespace engine
