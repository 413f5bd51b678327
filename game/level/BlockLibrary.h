#pragma once
// The block templates as data: one JSON file per BlockType under content/blocks/. The library
// validates them (errors name file, entry and field) and builds a block's object tree on demand:
// the Block component at the root (the entry point), Begin/End joints, waypoints in flying
// order, geometry pieces, content markers, and for multiblocks the child blocks chained end to
// start.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/level/BlockContent.h"
#include "game/level/BlockPiece.h"
#include "game/race/BlockType.h"
#include "game/race/WaypointController.h"

namespace skylane {

struct PoseDef {
    engine::Vector3 position{0.f};
    engine::Vector3 euler{0.f};  // degrees, engine order
};

struct PieceDef {
    std::string name;
    PieceKind kind = PieceKind::Box;
    PieceRole role = PieceRole::Track;
    PoseDef pose;
    engine::Vector3 size{1.f};
};

struct ContentDef {
    std::string name;
    PoseDef pose;
    ContentParams params;
    std::vector<PieceDef> pieces;  // the marker's own geometry (an obstacle's panels, a ring's frame)
};

// A trigger volume (the finish line) with the tag that identifies it.
struct TriggerDef {
    std::string name;
    std::string tag;
    PoseDef pose;
    engine::Vector3 size{1.f};
};

struct ChildDef {
    BlockType type = BlockType::BlockStraight;
    std::vector<ContentDef> content;  // extra markers placed relative to this child's root
};

struct BlockDef {
    BlockType type = BlockType::BlockStraight;
    std::string file;
    PoseDef begin;
    PoseDef end;
    std::vector<PoseDef> waypoints;
    Corridor corridor{10.f, 5.5f};  // plain blocks: the flyable cross-section around the centre line
    std::vector<PieceDef> pieces;
    std::vector<ContentDef> content;
    std::vector<TriggerDef> triggers;
    std::vector<ChildDef> children;
    bool IsComposite() const { return !children.empty(); }
};

// Marks a trigger volume inside a template (its box size in local units).
class BlockTrigger : public engine::Component {
public:
    engine::Vector3 size{1.f};
    bool WantsUpdates() const override { return false; }
};

class BlockLibrary : public std::enable_shared_from_this<BlockLibrary> {
public:
    // Bounds of a template file (content/README.md): counts, coordinates and parameters.
    struct Limits {
        static constexpr size_t MaxPieces = 64, MaxContent = 64, MaxChildContent = 16, MaxWaypoints = 32;
        static constexpr size_t MaxTriggers = 8, MaxChildren = 64, MaxCurveKeys = 16, MaxName = 64;
        static constexpr int MaxCoinRow = 100, MaxHits = 100;
        static constexpr float MaxCoordinate = 1000.f, MaxDegrees = 720.f, MaxSize = 500.f, MaxPush = 100.f;
        static constexpr float MaxPeriod = 60.f, MinRadius = 0.5f, MaxRadius = 50.f, MaxCurveValue = 100.f;
    };

    // Called for every geometry piece and trigger object as it is built (visuals, colliders).
    using PieceHook = std::function<void(engine::GameObject*, const PieceDef&)>;
    using TriggerHook = std::function<void(engine::GameObject*, const TriggerDef&)>;

    // Loads every *.json in the directory. Bad files or entries are reported and skipped; a second
    // file for a type already loaded is refused. Returns the number of templates loaded.
    int LoadDirectory(const std::string& dir);
    // Parses one template; false (with the error reported) when it is unusable.
    bool LoadFile(const std::string& path);
    bool Add(BlockDef def);  // refuses a duplicate type
    static std::string DefaultDirectory();

    // Drops multiblocks whose children are missing or that contain themselves; reports them.
    void Validate();

    const BlockDef* Find(BlockType type) const;
    int Count() const;

    // Builds the tree for a type under parent at its local origin; nullptr without a template.
    engine::GameObject* Build(BlockType type, engine::Transform* parent) const;
    // A template (for TrackFactory) that builds this type.
    engine::Template MakeTemplate(BlockType type) const;

    PieceHook onPiece;
    TriggerHook onTrigger;
    // Called once a whole block (its children included) is built, before it wakes.
    using BlockHook = std::function<void(engine::GameObject*, BlockType)>;
    BlockHook onBlock;

private:
    engine::GameObject* BuildDepth(BlockType type, engine::Transform* parent, int depth) const;
    bool Reaches(BlockType from, BlockType target, int depth) const;
    std::array<std::optional<BlockDef>, BlockTypeCount> _defs;
};

}  // namespace skylane
