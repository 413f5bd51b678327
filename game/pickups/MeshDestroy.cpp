#include "game/pickups/MeshDestroy.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/pickups/FragmentPool.h"
#include "game/pickups/MeshDebris.h"

namespace skylane {
using namespace engine;

namespace {
constexpr float Eps = 1e-5f;

// The cut's working buffers, kept from one explosion to the next and sized when the race is
// built: breaking an obstacle allocates for the fragment objects it makes, not for the cutting.
// A pass reads its parts as ranges of one corner buffer and writes the next pass's into the other.
struct PartRange {
    size_t first = 0, count = 0;
    int material = 0;
};
struct CutScratch {
    std::vector<Vector3> section, sorted, ring;
    std::vector<Vector3> front, back;  // the two halves of the part being split
    std::vector<Vector3> corners, nextCorners;
    std::vector<PartRange> parts, nextParts;
    std::vector<Vector3> pieceVertices, pieceNormals;  // one fragment in its own space
    std::vector<uint32_t> pieceIndices;
    std::vector<MeshRenderer*> renderers;
    std::vector<std::shared_ptr<Material>> materials;
};
CutScratch& Scratch() {
    static CutScratch s;
    return s;
}

// Where the edge a–b crosses the plane (da, db: signed distances). Computed from the endpoints in
// a fixed order, so the two triangles sharing an edge get the very same point and the halves close.
Vector3 Crossing(const Vector3& a, float da, const Vector3& b, float db) {
    const bool swap = std::tie(a.x, a.y, a.z) > std::tie(b.x, b.y, b.z);
    const Vector3& p = swap ? b : a;
    const Vector3& q = swap ? a : b;
    const float dp = swap ? db : da, dq = swap ? da : db;
    return p + (q - p) * (dp / (dp - dq));
}

// Appends the convex polygon (in order) as a fan of triangles.
void Fan(std::vector<Vector3>& out, const Vector3* poly, int n) {
    for (int i = 1; i + 1 < n; ++i) {
        out.push_back(poly[0]);
        out.push_back(poly[i]);
        out.push_back(poly[i + 1]);
    }
}

// Closes a cut: the section points sorted around their centroid, fanned from it, facing `out`.
void Cap(std::vector<Vector3>& tris, const std::vector<Vector3>& section, const Vector3& planeNormal,
         const Vector3& out) {
    if (section.size() < 3) return;
    std::vector<Vector3>& points = Scratch().sorted;
    points.assign(section.begin(), section.end());
    Vector3 c(0.f);
    for (const Vector3& p : points) c += p;
    c /= (float)points.size();
    const Vector3 u =
        Vec3::Normalize(Vec3::Cross(planeNormal, std::fabs(planeNormal.y) < 0.9f ? Vec3::up : Vec3::right));
    const Vector3 w = Vec3::Cross(planeNormal, u);
    std::sort(points.begin(), points.end(), [&](const Vector3& a, const Vector3& b) {
        return std::atan2(Vec3::Dot(a - c, w), Vec3::Dot(a - c, u)) <
               std::atan2(Vec3::Dot(b - c, w), Vec3::Dot(b - c, u));
    });
    std::vector<Vector3>& ring = Scratch().ring;
    ring.clear();
    for (const Vector3& p : points)
        if (ring.empty() || Vec3::SqrMagnitude(p - ring.back()) > 1e-8f) ring.push_back(p);
    if (ring.size() > 2 && Vec3::SqrMagnitude(ring.front() - ring.back()) <= 1e-8f) ring.pop_back();
    if (ring.size() < 3) return;
    for (size_t i = 0; i < ring.size(); ++i) {
        Vector3 a = c, b = ring[i], d = ring[(i + 1) % ring.size()];
        // Clockwise from the front: Cross(b - a, d - a) must point away from the part.
        if (Vec3::Dot(Vec3::Cross(b - a, d - a), out) < 0.f) std::swap(b, d);
        tris.push_back(a);
        tris.push_back(b);
        tris.push_back(d);
    }
}
Vector3 MinOf(const Vector3* v, size_t n) {
    Vector3 m(1e30f);
    for (size_t i = 0; i < n; ++i) m = Vector3(std::min(m.x, v[i].x), std::min(m.y, v[i].y), std::min(m.z, v[i].z));
    return m;
}

Vector3 MaxOf(const Vector3* v, size_t n) {
    Vector3 m(-1e30f);
    for (size_t i = 0; i < n; ++i) m = Vector3(std::max(m.x, v[i].x), std::max(m.y, v[i].y), std::max(m.z, v[i].z));
    return m;
}

// SplitPart on a plain triangle soup of `size` corners.
bool SplitSoup(const Vector3* v, size_t size, const Vector3& n, float d, std::vector<Vector3>& front,
               std::vector<Vector3>& back) {
    front.clear();
    back.clear();
    std::vector<Vector3>& section = Scratch().section;
    section.clear();
    for (size_t t = 0; t + 2 < size; t += 3) {
        const Vector3 p[3] = {v[t], v[t + 1], v[t + 2]};
        float s[3];
        for (int i = 0; i < 3; ++i) {
            s[i] = Vec3::Dot(n, p[i]) - d;
            if (std::fabs(s[i]) < Eps) s[i] = 0.f;
        }
        // Clip the triangle against each half-space, keeping its winding.
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? 1.f : -1.f;
            Vector3 poly[4];
            int count = 0;
            for (int i = 0; i < 3; ++i) {
                const int j = (i + 1) % 3;
                const float si = s[i] * sign, sj = s[j] * sign;
                if (si >= 0.f) poly[count++] = p[i];
                if ((si > 0.f && sj < 0.f) || (si < 0.f && sj > 0.f)) {
                    const Vector3 x = Crossing(p[i], s[i], p[j], s[j]);
                    poly[count++] = x;
                    if (side == 0) section.push_back(x);
                }
                if (count == 4) break;
            }
            if (count >= 3) Fan(side == 0 ? front : back, poly, count);
        }
        for (int i = 0; i < 3; ++i)
            if (s[i] == 0.f) section.push_back(p[i]);
    }
    if (front.empty() || back.empty()) return false;
    // The front half's cut faces the back side, and the other way round.
    Cap(front, section, n, -n);
    Cap(back, section, n, n);
    return true;
}
}  // namespace

Vector3 MeshPart::Min() const { return MinOf(vertices.data(), vertices.size()); }

Vector3 MeshPart::Max() const { return MaxOf(vertices.data(), vertices.size()); }

bool SplitPart(const MeshPart& part, const Vector3& n, float d, MeshPart& front, MeshPart& back) {
    front.material = back.material = part.material;
    return SplitSoup(part.vertices.data(), part.vertices.size(), n, d, front.vertices, back.vertices);
}

int MeshDestroy::DebrisLayer() { return 1; }  // "TransparentFX": drawn, but racers fly through

void MeshDestroy::PrepareScratch(int corners) {
    CutScratch& s = Scratch();
    const size_t n = (size_t)std::max(corners, 0);
    // Five passes of cuts and caps leave many times the obstacle's own corners, most of all for
    // small meshes (a box of 36 ends near 10000, a 300-corner obstacle has reached 12500): a floor,
    // and a factor for large ones (1824 corners have reached 14400).
    const size_t all = std::max(n * 10, (size_t)BreakCornersFloor);
    for (auto* v : {&s.corners, &s.nextCorners}) v->reserve(all);
    for (auto* v : {&s.front, &s.back, &s.section, &s.sorted, &s.ring}) v->reserve(std::max(n * 2, (size_t)2048));
    for (auto* v : {&s.parts, &s.nextParts}) v->reserve(2 * (size_t)MaxFragments);
    for (auto* v : {&s.pieceVertices, &s.pieceNormals}) v->reserve(std::max(n * 2, (size_t)2048));
    s.pieceIndices.reserve(std::max(n * 2, (size_t)2048));
    s.renderers.reserve(16);
    s.materials.reserve(16);
    // Every fragment of a break comes out of those corners: the pool keeps room for them in flight.
    FragmentPool::PrepareRoom((int)all);
}

int MeshDestroy::DestroyMesh() {
    return Break(gameObject(), {CutCascades, ExplodeForce, FragmentMass}, &_fragments);
}

int MeshDestroy::Break(GameObject* target, const BreakSettings& settings, std::vector<GameObject*>* fragments) {
    if (fragments) fragments->clear();
    if (!target) return 0;
    FragmentPool* pool = FragmentPool::Shared();
    CutScratch& scratch = Scratch();
    std::vector<MeshRenderer*>& renderers = scratch.renderers;
    std::vector<std::shared_ptr<Material>>& materials = scratch.materials;
    renderers.clear();
    materials.clear();
    target->GetComponentsInChildren(renderers, true);
    scratch.corners.clear();
    scratch.parts.clear();
    for (MeshRenderer* r : renderers) {
        if (!r->sharedMesh || !r->gameObject()->activeInHierarchy()) continue;
        const Mesh& mesh = *r->sharedMesh;
        Transform* t = r->transform();
        PartRange part;
        auto it = std::find(materials.begin(), materials.end(), r->sharedMaterial);
        part.material = (int)(it - materials.begin());
        if (it == materials.end()) materials.push_back(r->sharedMaterial);
        const auto& tri = mesh.triangles();
        part.first = scratch.corners.size();
        part.count = tri.size();
        for (uint32_t i : tri) scratch.corners.push_back(t->TransformPoint(mesh.vertices()[i]));
        if (part.count > 0) scratch.parts.push_back(part);
    }
    const Vector3 origin = target->transform()->position();
    for (int pass = 0; pass < settings.cutCascades && (int)scratch.parts.size() < MaxFragments; ++pass) {
        const std::vector<Vector3>& corners = scratch.corners;
        const std::vector<PartRange>& parts = scratch.parts;
        std::vector<Vector3>& out = scratch.nextCorners;
        std::vector<PartRange>& next = scratch.nextParts;
        out.clear();
        next.clear();
        auto keep = [&](const Vector3* v, size_t count, int material) {
            next.push_back({out.size(), count, material});
            out.insert(out.end(), v, v + count);
        };
        for (size_t i = 0; i < parts.size(); ++i) {
            const Vector3* v = corners.data() + parts[i].first;
            const size_t count = parts[i].count;
            // Parts not yet cut this pass still count toward the limit.
            if ((int)(next.size() + (parts.size() - i)) >= MaxFragments) {
                keep(v, count, parts[i].material);
                continue;
            }
            const Vector3 lo = MinOf(v, count) - Vector3(0.25f), hi = MaxOf(v, count) + Vector3(0.25f);
            const Vector3 point(Random::Range(lo.x, hi.x), Random::Range(lo.y, hi.y),
                                Random::Range(lo.z, hi.z));
            const Vector3 dir = Random::OnUnitSphere();
            if (SplitSoup(v, count, dir, Vec3::Dot(dir, point), scratch.front, scratch.back)) {
                keep(scratch.front.data(), scratch.front.size(), parts[i].material);
                keep(scratch.back.data(), scratch.back.size(), parts[i].material);
            } else {
                keep(v, count, parts[i].material);
            }
        }
        std::swap(scratch.corners, scratch.nextCorners);
        std::swap(scratch.parts, scratch.nextParts);
    }
    int made = 0;
    for (const PartRange& part : scratch.parts) {
        const Vector3* pv = scratch.corners.data() + part.first;
        const Vector3 lo = MinOf(pv, part.count), hi = MaxOf(pv, part.count);
        const Vector3 centre = (lo + hi) * 0.5f;
        std::vector<Vector3>& verts = scratch.pieceVertices;
        std::vector<Vector3>& normals = scratch.pieceNormals;
        std::vector<uint32_t>& indices = scratch.pieceIndices;
        verts.clear();
        normals.clear();
        indices.clear();
        for (size_t t = 0; t + 2 < part.count; t += 3) {
            const Vector3 f = Vec3::Normalize(Vec3::Cross(pv[t + 1] - pv[t], pv[t + 2] - pv[t]));
            for (int k = 0; k < 3; ++k) {
                indices.push_back((uint32_t)verts.size());
                verts.push_back(pv[t + (size_t)k] - centre);
                normals.push_back(f);
            }
        }
        GameObject* go = pool->Launch(target->name, centre, verts, normals, indices,
                                      materials[(size_t)part.material], settings.fragmentMass, DebrisLifetime);
        MeshDebris::Push(go, (centre - origin) * settings.explodeForce, origin);
        if (fragments) fragments->push_back(go);
        ++made;
    }
    renderers.clear();
    materials.clear();  // the obstacle's materials are not held past its explosion
    Destroy(target);
    return made;
}

}  // namespace skylane
