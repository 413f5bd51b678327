#include "game/pickups/FragmentPool.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/pickups/MeshDebris.h"
#include "game/pickups/MeshDestroy.h"

namespace skylane {
using namespace engine;

namespace {
// The order the physics sorts hull points into, so that handing it distinct corners already in
// that order builds the very same hull.
bool FragmentCornerBefore(const Vector3& a, const Vector3& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
}
}  // namespace

FragmentPool* FragmentPool::Shared() {
    if (FragmentPool* pool = _instance.get()) return pool;
    return GameObject::Create("Fragments")->AddComponent<FragmentPool>();
}

void FragmentPool::PrepareRoom(int breakCorners) {
    _breakCorners = std::max(_breakCorners, breakCorners);
    if (FragmentPool* pool = _instance.get()) pool->Reserve();
}

void FragmentPool::Awake() {
    if (FragmentPool* first = _instance.get(); first && first != this) {
        Destroy(gameObject());
        return;
    }
    _instance = this;
    _pieces.reserve((size_t)size * 2 + 8);
    for (int i = 0; i < size; ++i) _pieces.push_back(Make());
    _merged.reserve(_pieces.capacity());
    _mergeNow.reserve(_pieces.capacity());
    _order.reserve(_pieces.capacity());
    _groupOf.reserve(_pieces.capacity());
    // After the frame's destroys, where a delayed destroy of a piece would have run.
    _hook = FrameLoop::AddHook(Phase::EndOfFrame, [this] { ReturnDue(); });
    _groups.reserve(MergedGroups * 2);
    for (int i = 0; i < MergedGroups; ++i) _groups.push_back(MakeGroup());
    Reserve();
    // After the physics has placed the pieces and the game has moved the camera, before drawing.
    _mergeHook = FrameLoop::AddHook(Phase::CameraRig, [this] { Merge(); }, 1000);
}

void FragmentPool::OnDestroy() {
    if (_hook >= 0) FrameLoop::RemoveHook(_hook);
    if (_mergeHook >= 0) FrameLoop::RemoveHook(_mergeHook);
    _hook = _mergeHook = -1;
    if (_instance.get() == this) _instance = nullptr;
}

void FragmentPool::Reserve() {
    const size_t perBreak = (size_t)std::max(_breakCorners, MeshDestroy::BreakCornersFloor);
    const size_t all = perBreak * BreaksInFlight;
    _vertices.reserve(all);
    _normals.reserve(all);
    _triangles.reserve(all);
    _hull.reserve(perBreak);  // a piece's corners before the repeats are dropped
    // A material's merged mesh holds one whole break; more breaks of it in the air at once grow it.
    for (Group& g : _groups)
        g.mesh->Rewrite([perBreak](std::vector<Vector3>& v, std::vector<Vector3>& n, std::vector<uint32_t>& t) {
            v.reserve(perBreak);
            n.reserve(perBreak);
            t.reserve(perBreak);
        });
}

FragmentPool::Piece FragmentPool::Make() {
    Piece p;
    // Named after the room is made: the name is longer than a string holds inline.
    p.go = GameObject::Create("", transform());
    p.go->SetActive(false);
    p.go->name.reserve(64);
    p.go->name = "Fragment(pooled)";
    p.go->SetLayer(MeshDestroy::DebrisLayer());
    std::vector<Vector3> hull;
    hull.reserve((size_t)std::max(hullRoom, 4));
    MeshDebris::AddBody(p.go, std::move(hull), {}, 1.f);
    return p;
}

FragmentPool::Group FragmentPool::MakeGroup() {
    Group g;
    g.go = GameObject::Create("Fragments(merged)", transform());
    g.go->SetActive(false);
    g.go->SetLayer(MeshDestroy::DebrisLayer());
    g.mesh = std::make_shared<Mesh>("Fragments");
    g.renderer = g.go->AddComponent<MeshRenderer>(g.mesh, nullptr);
    return g;
}

bool FragmentPool::MergedPiecesUnchanged() {
    _mergeNow.clear();
    for (size_t i = 0; i < _pieces.size(); ++i) {
        const Piece& p = _pieces[i];
        if (p.flying) _mergeNow.push_back({i, p.go->transform()->version(), p.serial, p.material.get()});
    }
    const bool same = _mergedOnce && _mergeNow == _merged;
    _merged.swap(_mergeNow);
    _mergedOnce = true;
    return same;
}

void FragmentPool::Merge() {
    if (MergedPiecesUnchanged()) return;
    for (Group& g : _groups) {
        g.renderer->sharedMaterial = nullptr;
        g.used = false;
    }
    // Each material takes the first group free or already its own, in piece order.
    _groupOf.assign(_pieces.size(), -1);
    for (size_t i = 0; i < _pieces.size(); ++i) {
        const Piece& p = _pieces[i];
        if (!p.flying) continue;
        size_t k = 0;
        while (k < _groups.size() && _groups[k].used && _groups[k].renderer->sharedMaterial != p.material) ++k;
        if (k == _groups.size()) {
            _groups.push_back(MakeGroup());
            const size_t perBreak = _groups.front().mesh->vertices().capacity();
            _groups.back().mesh->Rewrite([perBreak](auto& v, auto& n, auto& t) {
                v.reserve(perBreak);
                n.reserve(perBreak);
                t.reserve(perBreak);
            });
        }
        Group& g = _groups[k];
        g.renderer->sharedMaterial = p.material;
        g.used = true;
        _groupOf[i] = (int)k;
    }
    for (size_t k = 0; k < _groups.size(); ++k) {
        Group& g = _groups[k];
        Vector3 centre(0.f), lo(0.f), hi(0.f);
        if (g.used) {
            g.mesh->Rewrite([&](std::vector<Vector3>& vertices, std::vector<Vector3>& normals,
                                std::vector<uint32_t>& triangles) {
                vertices.clear();
                normals.clear();
                triangles.clear();
                for (size_t i = 0; i < _pieces.size(); ++i) {
                    if (_groupOf[i] != (int)k) continue;
                    const Piece& p = _pieces[i];
                    // Pieces are rigid: the matrix only turns and moves them, so normals keep their length.
                    const Matrix4x4& m = p.go->transform()->localToWorldMatrix();
                    const size_t at = vertices.size();
                    const uint32_t base = (uint32_t)at;
                    vertices.resize(at + p.count);
                    normals.resize(at + p.count);
                    const Vector3* pv = _vertices.data() + p.first;
                    const Vector3* pn = _normals.data() + p.first;
                    Vector3* wv = vertices.data() + at;
                    Vector3* wn = normals.data() + at;
                    if (at == 0 && p.count > 0) lo = hi = Vector3(m * Vector4(pv[0], 1.f));
                    for (size_t c = 0; c < p.count; ++c) {
                        const Vector3 w(m * Vector4(pv[c], 1.f));
                        wv[c] = w;
                        wn[c] = Vector3(m * Vector4(pn[c], 0.f));
                        centre += w;
                        lo = glm::min(lo, w);
                        hi = glm::max(hi, w);
                    }
                    const size_t t0 = triangles.size();
                    triangles.resize(t0 + p.indices);
                    const uint32_t* pt = _triangles.data() + p.firstIndex;
                    uint32_t* wt = triangles.data() + t0;
                    for (size_t c = 0; c < p.indices; ++c) wt[c] = base + pt[c];
                }
                // Placed at the pieces' centre so that blended pieces sort where they are, not at the origin.
                if (!vertices.empty()) {
                    centre /= (float)vertices.size();
                    for (Vector3& v : vertices) v -= centre;
                }
            });
        }
        const bool any = g.used && !g.mesh->triangles().empty();
        if (any) {
            g.go->transform()->SetPositionAndRotation(centre, Quat::Identity());
            // Moving every corner by the same amount keeps which ones are extreme (rounding is
            // monotonic), so the box is the world box moved, exactly as a recount would give.
            g.mesh->SetBounds(Bounds::FromMinMax(lo - centre, hi - centre));
        }
        if (g.go->activeSelf() != any) g.go->SetActive(any);
    }
}

MeshRenderer* FragmentPool::MergedRenderer(const Material* material) const {
    for (const Group& g : _groups)
        if (g.used && g.renderer->sharedMaterial.get() == material && g.go->activeSelf()) return g.renderer;
    return nullptr;
}

FragmentPool::Shape FragmentPool::ShapeOf(const GameObject* piece) const {
    for (const Piece& p : _pieces)
        if (p.go == piece && p.flying)
            return {{_vertices.data() + p.first, p.count},
                    {_normals.data() + p.first, p.count},
                    {_triangles.data() + p.firstIndex, p.indices},
                    p.material.get()};
    return {};
}

void FragmentPool::Compact() {
    _order.clear();
    for (size_t i = 0; i < _pieces.size(); ++i)
        if (_pieces[i].flying) _order.push_back(i);
    std::sort(_order.begin(), _order.end(), [this](size_t a, size_t b) { return _pieces[a].first < _pieces[b].first; });
    // Front to back, each range moves down (or stays), so no range is overwritten before it moves.
    size_t corners = 0, indices = 0;
    for (size_t i : _order) {
        Piece& p = _pieces[i];
        std::copy_n(_vertices.begin() + (ptrdiff_t)p.first, p.count, _vertices.begin() + (ptrdiff_t)corners);
        std::copy_n(_normals.begin() + (ptrdiff_t)p.first, p.count, _normals.begin() + (ptrdiff_t)corners);
        std::copy_n(_triangles.begin() + (ptrdiff_t)p.firstIndex, p.indices,
                    _triangles.begin() + (ptrdiff_t)indices);
        p.first = corners;
        p.firstIndex = indices;
        corners += p.count;
        indices += p.indices;
    }
    _vertices.resize(corners);
    _normals.resize(corners);
    _triangles.resize(indices);
}

GameObject* FragmentPool::Launch(const std::string& owner, const Vector3& position, std::span<const Vector3> vertices,
                                 std::span<const Vector3> normals, std::span<const uint32_t> indices,
                                 const std::shared_ptr<Material>& material, float mass, float lifetime) {
    Piece* piece = nullptr;
    bool anyFlying = false;
    for (Piece& p : _pieces) {
        anyFlying = anyFlying || p.flying;
        if (!piece && !p.flying) piece = &p;
    }
    if (!piece) {
        _pieces.push_back(Make());
        piece = &_pieces.back();
    }
    // The store is emptied once nothing flies, so a race's breaks reuse the same memory.
    const size_t corners = std::min(vertices.size(), normals.size());
    if (!anyFlying || _vertices.size() + corners > _vertices.capacity() ||
        _triangles.size() + indices.size() > _triangles.capacity())
        Compact();
    piece->first = _vertices.size();
    piece->count = corners;
    piece->firstIndex = _triangles.size();
    piece->indices = 0;
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.begin() + (ptrdiff_t)corners);
    _normals.insert(_normals.end(), normals.begin(), normals.begin() + (ptrdiff_t)corners);
    // Whole triangles within the piece's own corners, as a mesh would take them.
    bool valid = indices.size() % 3 == 0;
    for (size_t k = 0; valid && k < indices.size(); ++k) valid = indices[k] < corners;
    if (valid) {
        _triangles.insert(_triangles.end(), indices.begin(), indices.end());
        piece->indices = indices.size();
    }
    ++piece->serial;

    GameObject* go = piece->go;
    go->name.assign(owner);
    go->name += "Fragment";
    go->transform()->SetPositionAndRotation(position, Quat::Identity());
    piece->material = material;
    // The hull needs each corner once: the cut repeats every corner for each triangle it is on.
    _hull.assign(vertices.begin(), vertices.end());
    std::sort(_hull.begin(), _hull.end(), FragmentCornerBefore);
    _hull.erase(std::unique(_hull.begin(), _hull.end()), _hull.end());
    MeshDebris::Refill(go, _hull, {}, mass);
    piece->due = Time::TimeD() + lifetime;
    piece->flying = true;
    go->SetActive(true);
    return go;
}

void FragmentPool::ReturnDue() {
    const double now = Time::TimeD();
    for (Piece& p : _pieces)
        if (p.flying && p.due <= now) {
            p.flying = false;
            p.go->SetActive(false);
            p.material = nullptr;  // the obstacle's material is not held past its flight
        }
}

int FragmentPool::FlyingCount() const {
    int n = 0;
    for (const Piece& p : _pieces) n += p.flying ? 1 : 0;
    return n;
}

GameObject* FragmentPool::PieceAt(int i) const {
    return i >= 0 && i < (int)_pieces.size() ? _pieces[(size_t)i].go : nullptr;
}

}  // namespace skylane
