/*
 * Turns block template JSON into BlockDef records, one slot per BlockType, and those records into
 * trees of game objects. LoadFile assembles a definition with the reader helpers and Add puts it
 * in its slot; LoadDirectory runs Validate only after the last file, because a multiblock may load
 * before the blocks it uses. Build then walks the stored definitions recursively through
 * BuildDepth and reports the finished root to onBlock. Building leaves the definitions untouched,
 * so one type can be built many times.
 */
#include "game/level/BlockLibrary.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/core/ContentReader.h"
#include "game/race/Block.h"

namespace skylane {

using nlohmann::json;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// The root is depth 0, so eight levels of children below it still build and a ninth does not.
// Reaches, Validate and BuildDepth share this figure; give them different ones and Validate could
// accept a block that BuildDepth would cut short.
constexpr int MaxNesting = 8;
namespace content = engine::content;
using Limits = BlockLibrary::Limits;

PoseDef ReadPose(content::Entry& e, bool requirePosition) {
    PoseDef p;
    // With requirePosition no default is offered for the position, while the rotation can always
    // fall back to zero.
    p.position = e.Vec3("position", -Limits::MaxCoordinate, Limits::MaxCoordinate,
                        requirePosition ? std::nullopt : std::optional<Vector3>(Vector3(0.f)));
    p.euler = e.Vec3("rotation", -Limits::MaxDegrees, Limits::MaxDegrees, Vector3(0.f));
    return p;
}

// Without the object the result is a pose at the origin with no rotation. LoadFile checks e.Ok()
// after reading the joints, before such a pose can end up in a stored block.
PoseDef ReadPoseField(content::Entry& e, const char* field) {
    auto o = e.Object(field);
    if (!o) return {};
    PoseDef p = ReadPose(*o, true);
    o->End();
    return p;
}

// Keys are gathered aside and replace out only when the whole list is good. A missing array or one
// bad key leaves the curve as it was, so a half-read curve never reaches a coin row. For example
// [0.5, 2] is a key, while [0.5] or [0.5, 150] makes the whole curve fail.
void ReadCurve(content::Entry& e, const char* field, std::vector<CurveKey>& out) {
    const json* a = e.Array(field, Limits::MaxCurveKeys, false, 1);
    if (!a) return;
    std::vector<CurveKey> keys;
    for (const json& k : *a) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number() ||
            std::abs(k[0].get<double>()) > Limits::MaxCurveValue || std::abs(k[1].get<double>()) > Limits::MaxCurveValue) {
            e.Fail(field, "keys must be [time, value] with numbers in -100..100");
            return;
        }
        keys.push_back({k[0].get<float>(), k[1].get<float>()});
    }
    out = std::move(keys);
}

// A bad kind or role does not end the reading at once: the other fields are still read, so their
// errors can show up in the same run. The result is decided only after End.
std::optional<PieceDef> ReadPiece(content::Entry& e) {
    PieceDef piece;
    auto k = e.Enum<PieceKind>("kind", PieceKindFromName, "box, cylinder, torus, tube, sphere, capsule, cone");
    auto r = e.Enum<PieceRole>("role", PieceRoleFromName, "track, rail, tunnel, pipe, blocker, glow, finish, platform, gold");
    // The role may be unset here, so the default name is the role's name when there is one and
    // empty otherwise.
    piece.name = e.String("name", Limits::MaxName, r ? std::string(PieceRoleName(*r)) : std::string());
    piece.pose = ReadPose(e, true);
    piece.size = e.Vec3("size", -Limits::MaxSize, Limits::MaxSize);
    // The range passed to Vec3 admits zero and negative numbers, so this test is what refuses a
    // flat piece such as (4, 0, 2). It waits for e.Ok() so that an entry which already failed gets
    // no second message about its size.
    if (e.Ok() && (piece.size.x <= 0.f || piece.size.y <= 0.f || piece.size.z <= 0.f))
        e.Fail("size", "every extent must be positive");
    e.End();
    if (!e.Ok() || !k || !r) return std::nullopt;
    piece.kind = *k;
    piece.role = *r;
    return piece;
}

// A piece that can't be used is left out and the loop goes on with the next, so out may end up
// shorter than the array in the file.
void ReadPieces(content::Entry& e, std::vector<PieceDef>& out) {
    for (content::Entry& p : e.Objects("pieces", Limits::MaxPieces, false))
        if (auto piece = ReadPiece(p)) out.push_back(std::move(*piece));
}

// The kind comes first because it decides which parameters are read at all; without it nothing
// else is looked at. Parameters of other kinds keep their ContentParams defaults.
std::optional<ContentDef> ReadContent(content::Entry& e) {
    auto k = e.Enum<ContentKind>("kind", ContentKindFromName,
                                 "coin, magnet, forceField, superSpeed, bomb, key, coinRow, obstacle, trickRing");
    if (!k) return std::nullopt;
    ContentDef c;
    c.params.kind = *k;
    c.name = e.String("name", Limits::MaxName, std::string(ContentKindName(*k)));
    c.pose = ReadPose(e, true);
    ContentParams& p = c.params;
    if (*k == ContentKind::CoinRow) {
        // The current value of each field doubles as its fallback, so these defaults live in
        // ContentParams alone: a row without a count gets 5 coins.
        p.count = e.Int("count", 2, Limits::MaxCoinRow, p.count);
        // The lower bound is negative, so a row may also be offset backwards from its marker.
        p.forwardOffset = e.Float("forwardOffset", -Limits::MaxCoordinate, Limits::MaxCoordinate, p.forwardOffset);
        p.maxHorizontal = e.Float("maxHorizontal", 0.f, Limits::MaxCoordinate, p.maxHorizontal);
        p.maxVertical = e.Float("maxVertical", 0.f, Limits::MaxCoordinate, p.maxVertical);
        p.randomizeCurves = e.Bool("randomizeCurves", p.randomizeCurves);
        ReadCurve(e, "horizontalCurve", p.horizontalCurve);
        ReadCurve(e, "verticalCurve", p.verticalCurve);
    } else if (*k == ContentKind::Obstacle) {
        p.obstacle = e.Enum<ObstacleKind>("obstacle", ObstacleKindFromName, "blocker, pipe, wall, tunnel")
                         .value_or(p.obstacle);
        p.stopSpeed = e.Float("stopSpeed", 0.f, 1.f, p.stopSpeed);
        p.backwardDistance = e.Float("backwardDistance", 0.f, Limits::MaxPush, p.backwardDistance);
        p.maxHits = e.Int("maxHits", 0, Limits::MaxHits, p.maxHits);
        p.animation = e.Enum<ObstacleAnimationKind>("animation", ObstacleAnimationFromName, "none, rotate, slide",
                                                    ObstacleAnimationKind::None)
                          .value_or(ObstacleAnimationKind::None);
        p.animationAmplitude = e.Float("animationAmplitude", 0.f, Limits::MaxDegrees, 0.f);
        p.animationPeriod = e.Float("animationPeriod", 0.f, Limits::MaxPeriod, 0.f);
    } else if (*k == ContentKind::TrickRing) {
        p.radius = e.Float("radius", Limits::MinRadius, Limits::MaxRadius, p.radius);
    }
    // Read for every kind, since a ring's frame or a pickup's stand is geometry of the marker just
    // as an obstacle's panels are.
    ReadPieces(e, c.pieces);
    e.End();
    if (!e.Ok()) return std::nullopt;
    return c;
}

// The limit is the caller's: a block may carry 64 markers of its own, a child entry of a
// multiblock 16.
void ReadContents(content::Entry& e, std::vector<ContentDef>& out, size_t maxCount) {
    for (content::Entry& m : e.Objects("content", maxCount, false))
        if (auto cd = ReadContent(m)) out.push_back(std::move(*cd));
}

// "corridor": {"halfWidth": w, "halfHeight": h}, units either side of the centre line.
void ReadCorridor(content::Entry& e, Corridor& out) {
    auto c = e.Object("corridor");
    if (!c) return;
    out.halfWidth = c->Float("halfWidth", 1.f, 40.f);
    out.halfHeight = c->Float("halfHeight", 1.f, 40.f);
    c->End();
}

// The pose is relative to the parent, so the object must already hang under the right one.
void SetLocalPose(Transform* t, const PoseDef& p) {
    t->SetLocalPosition(p.position);
    t->SetLocalRotation(engine::Quat::Euler(p.euler));
}

// Solid pieces get the collider of their shape: obstacles on "Obstacles" (the bots' sensors
// look there), the winners' platform on "Platform". Road, rails and trims stay non-solid.
void AddCollider(GameObject* g, const PieceDef& p) {
    int layer = -1;
    if (IsObstacleRole(p.role)) layer = engine::LayerMask::NameToLayer("Obstacles");
    else if (p.role == PieceRole::Platform) layer = engine::LayerMask::NameToLayer("Platform");
    // Reached with -1 both by roles that stay non-solid and by a layer name that yields no index;
    // either way the piece gets no collider.
    if (layer < 0) return;
    g->SetLayer(layer);
    switch (p.kind) {
        case PieceKind::Box: g->AddComponent<engine::BoxCollider>()->SetSize(p.size); break;
        case PieceKind::Cylinder:
        case PieceKind::Capsule: {
            auto* c = g->AddComponent<engine::CapsuleCollider>();
            c->SetDirection(engine::CapsuleCollider::Y);
            // Size holds diameters, so x is halved: (2, 10, 2) gives radius 1 and height 10 along
            // local Y. The z extent plays no part, and a cylinder shares the capsule's rounded
            // ends.
            c->SetRadius(p.size.x * 0.5f);
            c->SetHeight(p.size.y);
            break;
        }
        default: g->AddComponent<engine::BoxCollider>()->SetSize(p.size); break;
    }
}

}  // namespace

std::string BlockLibrary::DefaultDirectory() { return content::Path("blocks"); }

int BlockLibrary::LoadDirectory(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    if (ec) {
        engine::Log::Error("{}: cannot list block templates: {}", dir, ec.message());
        return 0;
    }
    std::sort(files.begin(), files.end());  // stable order: the first file of a type wins
    int loaded = 0;
    // Counts the files LoadFile accepted. Multiblocks that Validate drops afterwards are still
    // included, so Count() can be lower than this result.
    for (const auto& f : files)
        if (LoadFile(f.string())) ++loaded;
    Validate();
    return loaded;
}

bool BlockLibrary::LoadFile(const std::string& path) {
    content::Reader r(path);
    if (!r.Open()) return false;
    // This first entry serves only to learn the type. The rest is read through a second entry over
    // the same document, labelled with the type's name, which is told that "type" has been dealt
    // with.
    content::Entry top = r.Top("block");
    if (!top.Valid()) return false;
    auto type = top.Enum<BlockType>("type", BlockTypeFromName, "the block types");
    if (!type) return false;
    BlockDef def;
    def.file = path;
    def.type = *type;
    content::Entry e(r, &r.Document(), std::string(BlockTypeName(*type)));
    e.Known({"type"});
    // Children are read before anything else because IsComposite depends on them, and that decides
    // which of the following fields apply.
    for (content::Entry& c : e.Objects("children", Limits::MaxChildren, false)) {
        auto t = c.Enum<BlockType>("type", BlockTypeFromName, "the block types");
        ChildDef child;
        if (t) child.type = *t;
        ReadContents(c, child.content, Limits::MaxChildContent);
        c.End();
        def.children.push_back(std::move(child));
    }
    if (!e.Ok()) return false;  // a multiblock with a bad child would chain the wrong track
    // A multiblock skips these fields: BuildDepth takes its joints from the chained children, and
    // the waypoints belong to the child blocks.
    if (!def.IsComposite()) {
        def.begin = ReadPoseField(e, "begin");
        def.end = ReadPoseField(e, "end");
        for (content::Entry& p : e.Objects("waypoints", Limits::MaxWaypoints, true, 1)) {
            def.waypoints.push_back(ReadPose(p, true));
            p.End();
        }
        if (def.waypoints.empty() && e.Ok()) e.Fail("waypoints", "a plain block needs at least one waypoint");
        ReadCorridor(e, def.corridor);
        if (!e.Ok()) return false;  // the racers would fly to the wrong place
    }
    ReadPieces(e, def.pieces);
    ReadContents(e, def.content, Limits::MaxContent);
    for (content::Entry& t : e.Objects("triggers", Limits::MaxTriggers, false)) {
        TriggerDef td;
        td.name = t.String("name", Limits::MaxName, std::string("Trigger"));
        td.tag = t.String("tag", Limits::MaxName, std::string("Untagged"));
        td.pose = ReadPose(t, true);
        td.size = t.Vec3("size", 0.f, Limits::MaxSize);
        t.End();
        // A trigger is kept only if its own entry read well; the others in the list are
        // unaffected.
        if (t.Ok()) def.triggers.push_back(std::move(td));
    }
    e.End();
    // Only plain blocks must bring geometry, as a multiblock can get all of its own from its
    // children.
    if (!def.IsComposite() && def.pieces.empty()) {
        e.Fail("pieces", "a plain block needs geometry: at least one usable piece");
        return false;
    }
    return Add(std::move(def));
}

// The type is used directly as an index, so it must be one of the real block types. A refused
// definition is discarded and the slot keeps the earlier one, whose file the message names.
bool BlockLibrary::Add(BlockDef def) {
    auto& slot = _defs[static_cast<size_t>(def.type)];
    if (slot) {
        engine::Log::Error("{}: {}: type: a template for this type is already loaded from {}; refused", def.file,
                           BlockTypeName(def.type), slot->file);
        return false;
    }
    slot = std::move(def);
    return true;
}

// Follows the children depth first and tells whether target turns up below from. A type without a
// template is a dead end. The depth limit ends walks caught in a loop that misses the target: if A
// holds B, and B and C hold each other, the search for A stops at depth 9 with false.
bool BlockLibrary::Reaches(BlockType from, BlockType target, int depth) const {
    const auto& d = _defs[static_cast<size_t>(from)];
    if (!d || depth > MaxNesting) return false;
    for (const ChildDef& c : d->children)
        if (c.type == target || Reaches(c.type, target, depth + 1)) return true;
    return false;
}

void BlockLibrary::Validate() {
    // Repeat until stable: dropping one multiblock can break another that uses it.
    for (bool changed = true; changed;) {
        changed = false;
        for (auto& slot : _defs) {
            // Plain blocks have no children to check, so they are never dropped here.
            if (!slot || !slot->IsComposite()) continue;
            std::string problem;
            // Stops at the first missing child, so a block is reported with one problem however
            // many it has.
            for (size_t i = 0; i < slot->children.size() && problem.empty(); ++i) {
                const BlockType c = slot->children[i].type;
                if (!_defs[static_cast<size_t>(c)])
                    problem = "children[" + std::to_string(i) + "]: no template for " + std::string(BlockTypeName(c));
            }
            if (problem.empty() && Reaches(slot->type, slot->type, 0)) problem = "children: the block contains itself";
            if (problem.empty()) {
                // Nesting deeper than the builder follows is a content error too.
                std::function<int(BlockType, int)> depthOf = [&](BlockType t, int d) {
                    int best = d;
                    if (d > MaxNesting) return d;
                    for (const ChildDef& c : _defs[static_cast<size_t>(t)]->children)
                        best = std::max(best, depthOf(c.type, d + 1));
                    return best;
                };
                if (depthOf(slot->type, 0) > MaxNesting) problem = "children: nested too deeply";
            }
            if (!problem.empty()) {
                engine::Log::Error("{}: {}: {}; template dropped", slot->file, BlockTypeName(slot->type), problem);
                // The slot empties at once, so slots further on see the loss in this pass and
                // those already passed see it in the next. Each further pass needs a drop in the
                // one before, so the loop must end.
                slot.reset();
                changed = true;
            }
        }
    }
}

// The range check makes a number cast to BlockType harmless here. The pointer leads into the
// library's own array and holds only until Validate drops that slot or the library goes away.
const BlockDef* BlockLibrary::Find(BlockType type) const {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= BlockTypeCount) return nullptr;
    const auto& d = _defs[static_cast<size_t>(i)];
    return d ? &*d : nullptr;
}

int BlockLibrary::Count() const {
    return static_cast<int>(std::count_if(_defs.begin(), _defs.end(), [](const auto& d) { return d.has_value(); }));
}

// The hook fires here and not in BuildDepth, so a multiblock with three children causes one call,
// for the whole tree, instead of four.
GameObject* BlockLibrary::Build(BlockType type, Transform* parent) const {
    GameObject* root = BuildDepth(type, parent, 0);
    if (root && onBlock) onBlock(root, type);
    return root;
}

GameObject* BlockLibrary::BuildDepth(BlockType type, Transform* parent, int depth) const {
    const BlockDef* def = Find(type);
    if (!def || depth > MaxNesting) return nullptr;
    GameObject* root = GameObject::Create(std::string(BlockTypeName(type)), parent);
    Block* block = root->AddComponent<Block>();
    block->corridor = def->corridor;
    block->type = type;
    Transform* rt = root->transform();

    // The tag, layer and collider are in place before onPiece runs, so the hook receives a
    // finished piece. Pieces of markers come through here as well.
    auto addPiece = [this](const PieceDef& p, Transform* under) {
        GameObject* g = GameObject::Create(p.name, under);
        SetLocalPose(g->transform(), p.pose);
        auto* piece = g->AddComponent<BlockPiece>();
        piece->kind = p.kind;
        piece->role = p.role;
        piece->size = p.size;
        if (p.role == PieceRole::Platform) g->tag = "Platform";
        AddCollider(g, p);
        if (onPiece) onPiece(g, p);
    };
    auto addContent = [&addPiece](const ContentDef& c, Transform* under) {
        GameObject* m = GameObject::Create(c.name, under);
        SetLocalPose(m->transform(), c.pose);
        m->AddComponent<BlockContent>(c.params);
        if (c.params.kind == ContentKind::Obstacle) m->SetLayer(engine::LayerMask::NameToLayer("Obstacles"));
        // The pieces hang under the marker, so their poses are relative to it and they follow when
        // it moves.
        for (const PieceDef& p : c.pieces) addPiece(p, m->transform());
    };

    if (def->IsComposite()) {
        // Children chain end to start, in the multiblock's own frame.
        Vector3 pos(0.f);
        Quaternion rot = engine::Quat::Identity();
        // Each child starts where the one before it ended. With two straight children whose End
        // lies at (0, 0, 50), the first sits at the origin, the second at z = 50, and the chain
        // ends at z = 100.
        for (const ChildDef& c : def->children) {
            GameObject* child = BuildDepth(c.type, rt, depth + 1);
            // A child that can't be built leaves pos and rot alone, so the next one takes its
            // place and no gap opens.
            if (!child) continue;
            Transform* ct = child->transform();
            ct->SetLocalPosition(pos);
            ct->SetLocalRotation(rot);
            for (const ContentDef& m : c.content) addContent(m, ct);
            Block* cb = child->GetComponent<Block>();
            block->blocks.push_back(cb);
            // Read only after the child has its pose, because the end's world position depends on
            // it. For a child that is itself a multiblock the end may lie deeper in the tree,
            // which is why world poses are converted below.
            Transform* end = cb->GetEnd();
            // End pose in the multiblock's frame (the root may already have a world pose).
            pos = rt->InverseTransformPoint(end->position());
            // Takes the root's own turn out of the end's: with the root at 30 degrees and the end
            // at 120 about the same axis, the next child is turned by 90.
            rot = engine::Quat::Mul(engine::Quat::Inverse(rt->rotation()), end->rotation());
        }
        if (!block->blocks.empty()) {
            block->beginPosition = block->GetBegin();
            block->endPosition = block->GetEnd();
        }
    } else {
        GameObject* b = GameObject::Create("Begin", rt);
        SetLocalPose(b->transform(), def->begin);
        block->beginPosition = b->transform();
        GameObject* e = GameObject::Create("End", rt);
        SetLocalPose(e->transform(), def->end);
        block->endPosition = e->transform();
        block->waypoints.reserve(block->waypoints.size() + def->waypoints.size());
        // The order in the file is the flying order, so the list must be filled front to back.
        for (size_t i = 0; i < def->waypoints.size(); ++i) {
            GameObject* w = GameObject::Create("Waypoint" + std::to_string(i), rt);
            SetLocalPose(w->transform(), def->waypoints[i]);
            block->waypoints.push_back(w->transform());
        }
    }
    // Both kinds of block may have pieces, markers and triggers of their own, placed relative to
    // this root and not to any child.
    for (const PieceDef& p : def->pieces) addPiece(p, rt);
    for (const ContentDef& c : def->content) addContent(c, rt);
    for (const TriggerDef& t : def->triggers) {
        GameObject* g = GameObject::Create(t.name, rt);
        SetLocalPose(g->transform(), t.pose);
        g->tag = t.tag;
        g->AddComponent<BlockTrigger>()->size = t.size;
        // The tag also picks the layer if one has the same name; otherwise the object keeps the
        // layer it was created with.
        if (int layer = engine::LayerMask::NameToLayer(t.tag); layer >= 0) g->SetLayer(layer);
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->SetSize(t.size);
        box->SetIsTrigger(true);
        if (onTrigger) onTrigger(g, t);
    }
    return root;
}

engine::Template BlockLibrary::MakeTemplate(BlockType type) const {
    // The template shares ownership, so the library lives as long as any template made from it.
    // The library must itself be held by a shared_ptr, or this call throws.
    std::shared_ptr<const BlockLibrary> self = shared_from_this();
    // The definition is looked up on each call, so a type with no template gives nullptr then, not
    // here.
    return [self, type](Transform* parent) { return self->Build(type, parent); };
}

}  // namespace skylane
