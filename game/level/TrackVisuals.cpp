/*
 * Gives a geometry piece its visible form: Dress reads the piece's shape, size and role, takes a
 * material by role and a mesh by shape, and hangs both on a new child. Meshes and the gold
 * material are made on first use and kept in mutable members, so const calls fill the caches and
 * later pieces share them.
 */
#include "game/level/TrackVisuals.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/LevelFactory.h"

namespace skylane {

using engine::Vector3;

std::shared_ptr<engine::Material> TrackVisuals::MaterialFor(PieceRole role) const {
    if (!levelFactory) return nullptr;
    switch (role) {
        case PieceRole::Track: return levelFactory->trackMaterial;
        case PieceRole::Rail:
        case PieceRole::Finish:
        case PieceRole::Platform: return levelFactory->finishMaterial;
        case PieceRole::Tunnel:
        case PieceRole::Pipe:
        case PieceRole::Blocker: return levelFactory->obstacleMaterial;
        case PieceRole::Glow: return levelFactory->glowMaterial;
        case PieceRole::Gold:
            // Gold is created here once instead of coming from levelFactory, so the gold pieces
            // share one material.
            if (!_gold) {
                _gold = std::make_shared<engine::Material>(engine::ShaderKind::Lit, "Gold");
                _gold->SetMainColor(engine::Color::FromHex(0xFFC21A));
                _gold->SetColor(engine::ShaderProps::EmissionColor(), engine::Color::FromHex(0x4A3000));
            }
            return _gold;
    }
    return nullptr;
}

std::shared_ptr<engine::Mesh> TrackVisuals::MeshFor(PieceKind kind, const Vector3& size, Vector3& scale) const {
    namespace P = engine::Primitives;
    auto key = [&](bool sized) {
        // Sizes are keyed in steps of 1/20 unit: 1.49 gives 29.8 and 1.52 gives 30.4, both rounded
        // to 30, so the two share the mesh built for whichever came first.
        auto q = [](float v) { return static_cast<int>(std::lround(v * 20.f)); };
        return sized ? std::make_tuple(static_cast<int>(kind), q(size.x), q(size.y), q(size.z))
                     : std::make_tuple(static_cast<int>(kind), 0, 0, 0);
    };
    const bool sized = kind == PieceKind::Torus || kind == PieceKind::Tube || kind == PieceKind::Capsule;
    // Sized meshes carry their real measurements and must not be scaled again; the others are one
    // unit across, so the size itself is the scale.
    scale = sized ? Vector3(1.f) : size;
    auto& slot = _meshes[key(sized)];
    if (slot) return slot;
    switch (kind) {
        case PieceKind::Box: slot = P::Box(Vector3(1.f)); break;
        case PieceKind::Sphere: slot = P::Sphere(0.5f, 16, 12); break;
        case PieceKind::Cylinder: slot = P::Cylinder(0.5f, 1.f, 16); break;
        case PieceKind::Cone: slot = P::Cone(0.5f, 1.f, 16); break;
        case PieceKind::Capsule: slot = P::Capsule(size.x * 0.5f, size.y, 12); break;
        case PieceKind::Torus: {
            // The ring's outer edge has to meet size.x: with size.x 10 and size.z 2, minor is 1
            // and the ring radius is 5 - 1 = 4, which reaches 4 + 1 = 5 from the centre.
            const float minor = size.z * 0.5f;
            slot = P::Torus(size.x * 0.5f - minor, minor, 32, 8);
            break;
        }
        // Here size.z is the inner diameter, not a thickness as it is for the torus.
        case PieceKind::Tube: slot = P::Tube(size.z * 0.5f, size.x * 0.5f, size.y, 24); break;
    }
    return slot;
}

void TrackVisuals::Dress(engine::GameObject* piece) const {
    const auto* p = piece->GetComponent<BlockPiece>();
    if (!p) return;
    auto material = MaterialFor(p->role);
    if (!material) return;
    Vector3 scale(1.f);
    auto mesh = MeshFor(p->kind, p->size, scale);
    // The renderer sits on a scaled child so that colliders on the piece keep its true size.
    engine::GameObject* view = engine::GameObject::Create("Mesh", piece->transform());
    view->transform()->SetLocalScale(scale);
    view->AddComponent<engine::MeshRenderer>(mesh, material);
}

}  // namespace skylane
