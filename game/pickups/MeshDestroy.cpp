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
#include "game/pickups/MeshDebris.h"

namespace skylane {
using namespace engine;

namespace {
constexpr float Eps = 1e-5f;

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
void Cap(std::vector<Vector3>& tris, std::vector<Vector3> points, const Vector3& planeNormal,
         const Vector3& out) {
    if (points.size() < 3) return;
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
    std::vector<Vector3> ring;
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
}  // namespace

Vector3 MeshPart::Min() const {
    Vector3 m(1e30f);
    for (const Vector3& v : vertices) m = Vector3(std::min(m.x, v.x), std::min(m.y, v.y), std::min(m.z, v.z));
    return m;
}

Vector3 MeshPart::Max() const {
    Vector3 m(-1e30f);
    for (const Vector3& v : vertices) m = Vector3(std::max(m.x, v.x), std::max(m.y, v.y), std::max(m.z, v.z));
    return m;
}

bool SplitPart(const MeshPart& part, const Vector3& n, float d, MeshPart& front, MeshPart& back) {
    front.vertices.clear();
    back.vertices.clear();
    front.material = back.material = part.material;
    std::vector<Vector3> section;
    const auto& v = part.vertices;
    for (size_t t = 0; t + 2 < v.size(); t += 3) {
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
            if (count >= 3) Fan(side == 0 ? front.vertices : back.vertices, poly, count);
        }
        for (int i = 0; i < 3; ++i)
            if (s[i] == 0.f) section.push_back(p[i]);
    }
    if (front.vertices.empty() || back.vertices.empty()) return false;
    // The front half's cut faces the back side, and the other way round.
    Cap(front.vertices, section, n, -n);
    Cap(back.vertices, section, n, n);
    return true;
}

int MeshDestroy::DebrisLayer() { return 1; }  // "TransparentFX": drawn, but racers fly through

int MeshDestroy::DestroyMesh() {
    _fragments.clear();
    std::vector<MeshRenderer*> renderers;
    gameObject()->GetComponentsInChildren(renderers, true);
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<MeshPart> parts;
    for (MeshRenderer* r : renderers) {
        if (!r->sharedMesh || !r->gameObject()->activeInHierarchy()) continue;
        const Mesh& mesh = *r->sharedMesh;
        Transform* t = r->transform();
        MeshPart part;
        auto it = std::find(materials.begin(), materials.end(), r->sharedMaterial);
        part.material = (int)(it - materials.begin());
        if (it == materials.end()) materials.push_back(r->sharedMaterial);
        const auto& tri = mesh.triangles();
        part.vertices.reserve(tri.size());
        for (uint32_t i : tri) part.vertices.push_back(t->TransformPoint(mesh.vertices()[i]));
        if (!part.vertices.empty()) parts.push_back(std::move(part));
    }
    const Vector3 origin = transform()->position();
    for (int pass = 0; pass < CutCascades && (int)parts.size() < MaxFragments; ++pass) {
        std::vector<MeshPart> next;
        next.reserve(parts.size() * 2);
        for (size_t i = 0; i < parts.size(); ++i) {
            // Parts not yet cut this pass still count toward the limit.
            if ((int)(next.size() + (parts.size() - i)) >= MaxFragments) {
                next.push_back(std::move(parts[i]));
                continue;
            }
            const Vector3 lo = parts[i].Min() - Vector3(0.25f), hi = parts[i].Max() + Vector3(0.25f);
            const Vector3 point(Random::Range(lo.x, hi.x), Random::Range(lo.y, hi.y),
                                Random::Range(lo.z, hi.z));
            const Vector3 dir = Random::OnUnitSphere();
            MeshPart a, b;
            if (SplitPart(parts[i], dir, Vec3::Dot(dir, point), a, b)) {
                next.push_back(std::move(a));
                next.push_back(std::move(b));
            } else {
                next.push_back(std::move(parts[i]));
            }
        }
        parts = std::move(next);
    }
    for (MeshPart& part : parts) {
        const Vector3 lo = part.Min(), hi = part.Max();
        const Vector3 centre = (lo + hi) * 0.5f;
        std::vector<Vector3> verts, normals;
        std::vector<uint32_t> indices;
        verts.reserve(part.vertices.size());
        normals.reserve(part.vertices.size());
        for (size_t t = 0; t + 2 < part.vertices.size(); t += 3) {
            const Vector3 f = Vec3::Normalize(Vec3::Cross(part.vertices[t + 1] - part.vertices[t],
                                                          part.vertices[t + 2] - part.vertices[t]));
            for (int k = 0; k < 3; ++k) {
                indices.push_back((uint32_t)verts.size());
                verts.push_back(part.vertices[t + (size_t)k] - centre);
                normals.push_back(f);
            }
        }
        auto mesh = std::make_shared<Mesh>("Fragment");
        mesh->SetVertices(verts);
        mesh->SetNormals(std::move(normals));
        mesh->SetTriangles(indices);
        mesh->RecalculateBounds();
        GameObject* go;
        {
            BuildScope scope;
            go = GameObject::Create(gameObject()->name + "Fragment");
            go->SetLayer(DebrisLayer());
            go->transform()->SetPosition(centre);
            go->AddComponent<MeshRenderer>(mesh, materials[(size_t)part.material]);
            MeshDebris::AddBody(go, std::move(verts), std::move(indices), FragmentMass);
        }
        MeshDebris::Push(go, (centre - origin) * ExplodeForce, origin);
        Destroy(go, DebrisLifetime);
        _fragments.push_back(go);
    }
    Destroy(gameObject());
    return (int)_fragments.size();
}

}  // namespace skylane
