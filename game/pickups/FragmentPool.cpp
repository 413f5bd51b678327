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

FragmentPool* FragmentPool::Shared() {
    if (FragmentPool* pool = _instance.get()) return pool;
    return GameObject::Create("Fragments")->AddComponent<FragmentPool>();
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
    // After the frame's destroys, where a delayed destroy of a piece would have run.
    _hook = FrameLoop::AddHook(Phase::EndOfFrame, [this] { ReturnDue(); });
    _groups.reserve(MergedGroups * 2);
    for (int i = 0; i < MergedGroups; ++i) _groups.push_back(MakeGroup());
    // After the physics has placed the pieces and the game has moved the camera, before drawing.
    _mergeHook = FrameLoop::AddHook(Phase::CameraRig, [this] { Merge(); }, 1000);
}

void FragmentPool::OnDestroy() {
    if (_hook >= 0) FrameLoop::RemoveHook(_hook);
    if (_mergeHook >= 0) FrameLoop::RemoveHook(_mergeHook);
    _hook = _mergeHook = -1;
    if (_instance.get() == this) _instance = nullptr;
}

FragmentPool::Piece FragmentPool::Make() {
    Piece p;
    // Named after the room is made: the name is longer than a string holds inline.
    p.go = GameObject::Create("", transform());
    p.go->SetActive(false);
    p.go->name.reserve(64);
    p.go->name = "Fragment(pooled)";
    p.go->SetLayer(MeshDestroy::DebrisLayer());
    p.mesh = std::make_shared<Mesh>("Fragment");
    const size_t n = (size_t)std::max(reserveCorners, 3);
    auto points = [n] {
        std::vector<Vector3> v;
        v.reserve(n);
        return v;
    };
    auto corners = [n] {
        std::vector<uint32_t> v;
        v.reserve(n);
        return v;
    };
    // Grown once here so that refilling within this size keeps the arrays.
    p.mesh->SetVertices(points());
    p.mesh->SetNormals(points());
    p.mesh->SetTriangles(corners());
    p.renderer = p.go->AddComponent<MeshRenderer>(p.mesh, nullptr);
    p.renderer->SetEnabled(false);  // drawn through its material's merged mesh
    MeshDebris::AddBody(p.go, points(), corners(), 1.f);
    return p;
}

FragmentPool::Group FragmentPool::MakeGroup() {
    Group g;
    g.go = GameObject::Create("Fragments(merged)", transform());
    g.go->SetActive(false);
    g.go->SetLayer(MeshDestroy::DebrisLayer());
    g.mesh = std::make_shared<Mesh>("Fragments");
    // Room for a break of three obstacles' worth of pieces of one material.
    const size_t n = (size_t)std::max(reserveCorners, 3) * 16;
    g.vertices.reserve(n);
    g.normals.reserve(n);
    g.triangles.reserve(n);
    std::vector<Vector3> points, normals;
    std::vector<uint32_t> corners;
    points.reserve(n);
    normals.reserve(n);
    corners.reserve(n);
    g.mesh->SetVertices(std::move(points));
    g.mesh->SetNormals(std::move(normals));
    g.mesh->SetTriangles(std::move(corners));
    g.renderer = g.go->AddComponent<MeshRenderer>(g.mesh, nullptr);
    return g;
}

bool FragmentPool::MergedPiecesUnchanged() {
    _mergeNow.clear();
    for (size_t i = 0; i < _pieces.size(); ++i) {
        const Piece& p = _pieces[i];
        if (p.flying)
            _mergeNow.push_back({i, p.go->transform()->version(), p.mesh->version(), p.renderer->sharedMaterial.get()});
    }
    const bool same = _mergedOnce && _mergeNow == _merged;
    _merged.swap(_mergeNow);
    _mergedOnce = true;
    return same;
}

void FragmentPool::Merge() {
    if (MergedPiecesUnchanged()) return;
    for (Group& g : _groups) {
        g.vertices.clear();
        g.normals.clear();
        g.triangles.clear();
        g.renderer->sharedMaterial = nullptr;
        g.used = false;
    }
    for (Piece& p : _pieces) {
        if (!p.flying) continue;
        Group* group = nullptr;
        for (Group& g : _groups)
            if (!g.used || g.renderer->sharedMaterial == p.renderer->sharedMaterial) {
                group = &g;
                break;
            }
        if (!group) {
            _groups.push_back(MakeGroup());
            group = &_groups.back();
        }
        group->renderer->sharedMaterial = p.renderer->sharedMaterial;
        group->used = true;
        // Pieces are rigid: the matrix only turns and moves them, so normals keep their length.
        const Matrix4x4& m = p.go->transform()->localToWorldMatrix();
        const uint32_t base = (uint32_t)group->vertices.size();
        for (const Vector3& v : p.mesh->vertices()) group->vertices.push_back(Vector3(m * Vector4(v, 1.f)));
        for (const Vector3& n : p.mesh->normals()) group->normals.push_back(Vector3(m * Vector4(n, 0.f)));
        for (uint32_t i : p.mesh->triangles()) group->triangles.push_back(base + i);
    }
    for (Group& g : _groups) {
        const bool any = !g.triangles.empty();
        if (any) {
            // Placed at the pieces' centre so that blended pieces sort where they are, not at the origin.
            Vector3 centre(0.f);
            for (const Vector3& v : g.vertices) centre += v;
            centre /= (float)g.vertices.size();
            for (Vector3& v : g.vertices) v -= centre;
            g.go->transform()->SetPositionAndRotation(centre, Quat::Identity());
            g.mesh->Refill(g.vertices, g.normals, g.triangles);
            g.mesh->RecalculateBounds();
        }
        if (g.go->activeSelf() != any) g.go->SetActive(any);
    }
}

MeshRenderer* FragmentPool::MergedRenderer(const Material* material) const {
    for (const Group& g : _groups)
        if (g.used && g.renderer->sharedMaterial.get() == material && g.go->activeSelf()) return g.renderer;
    return nullptr;
}

GameObject* FragmentPool::Launch(const std::string& owner, const Vector3& position, std::span<const Vector3> vertices,
                                 std::span<const Vector3> normals, std::span<const uint32_t> indices,
                                 const std::shared_ptr<Material>& material, float mass, float lifetime) {
    Piece* piece = nullptr;
    for (Piece& p : _pieces)
        if (!p.flying) {
            piece = &p;
            break;
        }
    if (!piece) {
        _pieces.push_back(Make());
        piece = &_pieces.back();
    }
    GameObject* go = piece->go;
    go->name.assign(owner);
    go->name += "Fragment";
    go->transform()->SetPositionAndRotation(position, Quat::Identity());
    piece->mesh->Refill(vertices, normals, indices);
    piece->mesh->RecalculateBounds();
    piece->renderer->sharedMaterial = material;
    MeshDebris::Refill(go, vertices, indices, mass);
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
            p.renderer->sharedMaterial = nullptr;  // the obstacle's material is not held past its flight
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
