/*
 * Keeps a set of reusable fragment objects and lends them out for timed flights. Awake builds the
 * idle pieces and hooks ReturnDue to the end of the frame; Launch fills a piece and stamps its due
 * time, and ReturnDue makes it idle again once that time has come. Pieces are never removed from
 * the list, so it only grows.
 */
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
        // This pool has made no pieces and added no hook yet, so OnDestroy has nothing of its own
        // to undo.
        Destroy(gameObject());
        return;
    }
    _instance = this;
    // Room for growth beyond the starting set: a size of 96 reserves 200 entries, so extra pieces
    // up to that count do not move the array.
    _pieces.reserve((size_t)size * 2 + 8);
    for (int i = 0; i < size; ++i) _pieces.push_back(Make());
    // After the frame's destroys, where a delayed destroy of a piece would have run.
    _hook = FrameLoop::AddHook(Phase::EndOfFrame, [this] { ReturnDue(); });
}

void FragmentPool::OnDestroy() {
    // The hook's lambda captures this pool, so it must not outlast it.
    if (_hook >= 0) FrameLoop::RemoveHook(_hook);
    _hook = -1;
    if (_instance.get() == this) _instance = nullptr;
}

FragmentPool::Piece FragmentPool::Make() {
    Piece p;
    p.go = GameObject::Create("Fragment(pooled)", transform());
    p.go->SetActive(false);
    // Launch writes the name in place, so names within 64 characters need no new allocation.
    p.go->name.reserve(64);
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
    // The mass is provisional; Launch sets the real one through MeshDebris::Refill.
    MeshDebris::AddBody(p.go, points(), corners(), 1.f);
    return p;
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
        // Taken after the push, which may reallocate the array and invalidate earlier pointers.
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
    // Activated last, once placement, mesh, hull and due time belong to the new flight.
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
