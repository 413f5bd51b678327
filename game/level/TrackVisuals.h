#pragma once
// Dresses the geometry pieces of the block templates as they are built: each piece gets a
// renderer child with a mesh shared by every piece of its shape and the shared material of its
// role, so a whole track draws in a handful of instanced calls and one style call recolours it.
#include <map>
#include <memory>
#include <tuple>

#include "engine/core/Component.h"
#include "game/level/BlockPiece.h"

namespace engine {
class Material;
class Mesh;
class GameObject;
}  // namespace engine

namespace skylane {

class LevelFactory;
struct PieceDef;

class TrackVisuals : public engine::Component {
public:
    LevelFactory* levelFactory = nullptr;  // whose shared materials the pieces use

    // Adds the renderer for one piece object (its BlockPiece says shape, size and role).
    void Dress(engine::GameObject* piece) const;
    std::shared_ptr<engine::Material> MaterialFor(PieceRole role) const;

    bool WantsUpdates() const override { return false; }

private:
    // Unit meshes scaled by the piece size, except shapes that do not scale (rings, tubes):
    // those are cached per size.
    std::shared_ptr<engine::Mesh> MeshFor(PieceKind kind, const engine::Vector3& size, engine::Vector3& scale) const;
    mutable std::map<std::tuple<int, int, int, int>, std::shared_ptr<engine::Mesh>> _meshes;
    mutable std::shared_ptr<engine::Material> _gold;
};

}  // namespace skylane
