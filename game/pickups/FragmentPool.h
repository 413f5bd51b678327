#pragma once
// The pieces of broken obstacles, made when the race is built: inactive objects with a mesh, a
// hull collider and a rigid body, on the debris layer. A break takes the first idle ones and fills
// them in place; each goes back (inactive, not destroyed) when its lifetime is over, at the end of
// that frame just as a delayed destroy would. Only when every piece is flying is one more made
// (and kept). The first pool of a scene is the Instance; a later one removes itself.
// The pieces are not drawn one by one: their triangles (object space) sit in one store the pool
// shares between them, and before the frame is drawn the flying ones are copied, placed, into one
// mesh per material, so a break costs one or two draw calls instead of one a piece. The store is
// sized when the race is built from the largest break its obstacles can make, for three of those
// in the air at once; each piece's hull keeps only its distinct corners.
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
    int hullRoom = 512;          // distinct corners a piece's hull holds (a race's largest have some 220)
    static constexpr int BreaksInFlight = 3;
    static constexpr int MergedGroups = 4;  // materials drawn merged at once; more get a new group

    // Makes room for breaks of up to this many triangle corners in all (the cutter calls it for
    // each obstacle when the race is built), in this pool and any made later in the race.
    static void PrepareRoom(int breakCorners);

    // The merged mesh drawing the flying pieces of `material`, if any are flying.
    engine::MeshRenderer* MergedRenderer(const engine::Material* material) const;

    // A flying piece's triangles in its own space and what it is drawn with; empty for anything else.
    struct Shape {
        std::span<const engine::Vector3> vertices, normals;
        std::span<const uint32_t> triangles;
        const engine::Material* material = nullptr;
    };
    Shape ShapeOf(const engine::GameObject* piece) const;
    // Corners the shared store has room for without growing.
    size_t Room() const { return _vertices.capacity(); }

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
        std::shared_ptr<engine::Material> material;
        size_t first = 0, count = 0;         // its corners in the shared store
        size_t firstIndex = 0, indices = 0;  // its triangles, numbered from its first corner
        uint32_t serial = 0;                 // flights so far: tells a refilled piece from the last one
        double due = 0.0;
        bool flying = false;
    };
    struct Group {
        engine::GameObject* go = nullptr;
        std::shared_ptr<engine::Mesh> mesh;
        engine::MeshRenderer* renderer = nullptr;
        bool used = false;  // holds pieces this frame
    };
    Piece Make();
    Group MakeGroup();
    void Reserve();
    // Moves the flying pieces' triangles to the front of the store, dropping the returned ones'.
    void Compact();
    void ReturnDue();
    void Merge();
    bool MergedPiecesUnchanged();

    std::vector<Piece> _pieces;
    std::vector<Group> _groups;
    std::vector<engine::Vector3> _vertices, _normals;  // every piece's corners, a range each
    std::vector<uint32_t> _triangles;
    std::vector<engine::Vector3> _hull;   // the piece being launched: its distinct corners
    std::vector<size_t> _order;           // pieces by store position, while compacting
    std::vector<int> _groupOf;            // each piece's merged group this frame (-1: none)
    // What the merged meshes were last built from. While it stays the same (nothing flying, or
    // every piece at rest) the merged meshes stand as they are.
    struct MergedPiece {
        size_t piece;
        uint32_t transform, serial;
        const engine::Material* material;
        bool operator==(const MergedPiece&) const = default;
    };
    std::vector<MergedPiece> _merged, _mergeNow;
    bool _mergedOnce = false;
    int _hook = -1, _mergeHook = -1;
    static inline int _breakCorners = 0;
    static inline engine::Weak<FragmentPool> _instance;
};

}  // namespace skylane
