#pragma once
// The pieces of broken obstacles, made when the race is built: inactive objects with a mesh, a
// hull collider and a rigid body, on the debris layer. A break takes the first idle ones and fills
// them in place; each goes back (inactive, not destroyed) when its lifetime is over, at the end of
// that frame just as a delayed destroy would. Only when every piece is flying is one more made
// (and kept). The first pool of a scene is the Instance; a later one removes itself.
// Each piece's own mesh renderer stays off: before the frame is drawn the flying pieces are copied,
// placed, into one mesh per material, so a break costs one or two draw calls instead of one a piece.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace skylane {

class FragmentPool : public engine::Component {
public:
    int size = 96;               // pieces made in advance: three whole breaks in the air at once
    int reserveCorners = 1024;   // room in each piece's arrays (a race's largest pieces have some 650)
    static constexpr int MergedGroups = 4;  // materials drawn merged at once; more get a new group

    // The merged mesh drawing the flying pieces of `material`, if any are flying.
    engine::MeshRenderer* MergedRenderer(const engine::Material* material) const;

    static FragmentPool* Instance() { return _instance.get(); }
    // The Instance, or a new pool on an object of its own when the scene has none.
    static FragmentPool* Shared();

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    // Sends a piece off: named `owner` + "Fragment", at `position` unrotated and still, its mesh and
    // hull refilled from the object-space triangles, drawn with `material`. It returns to the pool
    // `lifetime` seconds of game time later.
    engine::GameObject* Launch(const std::string& owner, const engine::Vector3& position,
                               std::span<const engine::Vector3> vertices, std::span<const engine::Vector3> normals,
                               std::span<const uint32_t> indices, const std::shared_ptr<engine::Material>& material,
                               float mass, float lifetime);

    int Count() const { return (int)_pieces.size(); }
    int FlyingCount() const;
    engine::GameObject* PieceAt(int i) const;

private:
    struct Piece {
        engine::GameObject* go = nullptr;
        std::shared_ptr<engine::Mesh> mesh;
        engine::MeshRenderer* renderer = nullptr;
        double due = 0.0;
        bool flying = false;
    };
    struct Group {
        engine::GameObject* go = nullptr;
        std::shared_ptr<engine::Mesh> mesh;
        engine::MeshRenderer* renderer = nullptr;
        std::vector<engine::Vector3> vertices, normals;
        std::vector<uint32_t> triangles;
        bool used = false;  // holds pieces this frame
    };
    Piece Make();
    Group MakeGroup();
    void ReturnDue();
    void Merge();
    bool MergedPiecesUnchanged();

    std::vector<Piece> _pieces;
    std::vector<Group> _groups;
    // What the merged meshes were last built from. While it stays the same (nothing flying, or
    // every piece at rest) the merged meshes stand as they are.
    struct MergedPiece {
        size_t piece;
        uint32_t transform, mesh;
        const engine::Material* material;
        bool operator==(const MergedPiece&) const = default;
    };
    std::vector<MergedPiece> _merged, _mergeNow;
    bool _mergedOnce = false;
    int _hook = -1, _mergeHook = -1;
    static inline engine::Weak<FragmentPool> _instance;
};

}  // namespace skylane
