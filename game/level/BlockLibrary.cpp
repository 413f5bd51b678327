#include "game/level/BlockLibrary.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "game/level/ContentJson.h"
#include "game/race/Block.h"

namespace skylane {

using nlohmann::json;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr int MaxNesting = 8;

PoseDef ReadPose(const json& j, const content::Where& w, bool requirePosition) {
    PoseDef p;
    p.position = content::Vec3(j, "position", Vector3(0.f), w, requirePosition);
    p.euler = content::Vec3(j, "rotation", Vector3(0.f), w);
    return p;
}

PoseDef ReadPoseField(const json& j, const char* field, const content::Where& w) {
    auto it = j.find(field);
    if (it == j.end() || !it->is_object()) {
        content::Report(w, field, "expected an object with position and rotation");
        return {};
    }
    return ReadPose(*it, {w.file, w.entry + "." + field}, true);
}

bool ReadCurve(const json& j, const char* field, std::vector<CurveKey>& out, const content::Where& w) {
    auto it = j.find(field);
    if (it == j.end()) return true;
    if (!it->is_array() || it->empty()) {
        content::Report(w, field, "expected an array of [time, value] keys");
        return false;
    }
    std::vector<CurveKey> keys;
    for (const json& k : *it) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
            content::Report(w, field, "expected [time, value] keys");
            return false;
        }
        keys.push_back({k[0].get<float>(), k[1].get<float>()});
    }
    out = std::move(keys);
    return true;
}

bool ReadPiece(const json& j, PieceDef& piece, const content::Where& w);

bool ReadContent(const json& j, ContentDef& c, const content::Where& w) {
    if (!j.is_object()) {
        content::Report(w, "", "expected an object");
        return false;
    }
    const std::string kind = content::String(j, "kind", "", w, true);
    auto k = ContentKindFromName(kind);
    if (!k) {
        content::Report(w, "kind", "unknown content kind \"" + kind + "\"");
        return false;
    }
    c.params.kind = *k;
    c.name = content::String(j, "name", std::string(ContentKindName(*k)), w);
    c.pose = ReadPose(j, w, true);
    ContentParams& p = c.params;
    if (*k == ContentKind::CoinRow) {
        p.count = content::Int(j, "count", p.count, w);
        if (p.count < 2) {
            content::Report(w, "count", "a coin row needs at least 2 coins");
            return false;
        }
        p.forwardOffset = content::Float(j, "forwardOffset", p.forwardOffset, w);
        p.maxHorizontal = content::Float(j, "maxHorizontal", p.maxHorizontal, w);
        p.maxVertical = content::Float(j, "maxVertical", p.maxVertical, w);
        p.randomizeCurves = content::Bool(j, "randomizeCurves", p.randomizeCurves, w);
        if (!ReadCurve(j, "horizontalCurve", p.horizontalCurve, w)) return false;
        if (!ReadCurve(j, "verticalCurve", p.verticalCurve, w)) return false;
    } else if (*k == ContentKind::Obstacle) {
        const std::string ob = content::String(j, "obstacle", "blocker", w, true);
        auto o = ObstacleKindFromName(ob);
        if (!o) {
            content::Report(w, "obstacle", "unknown obstacle kind \"" + ob + "\"");
            return false;
        }
        p.obstacle = *o;
        p.stopSpeed = content::Float(j, "stopSpeed", p.stopSpeed, w);
        if (p.stopSpeed < 0.f || p.stopSpeed > 1.f) {
            content::Report(w, "stopSpeed", "must lie in [0, 1]");
            p.stopSpeed = engine::Mathf::Clamp01(p.stopSpeed);
        }
        p.backwardDistance = content::Float(j, "backwardDistance", p.backwardDistance, w);
        p.maxHits = content::Int(j, "maxHits", p.maxHits, w);
        if (p.maxHits < 0) {
            content::Report(w, "maxHits", "must not be negative");
            p.maxHits = 0;
        }
        const std::string anim = content::String(j, "animation", "none", w);
        if (auto a = ObstacleAnimationFromName(anim)) p.animation = *a;
        else content::Report(w, "animation", "expected none, rotate or slide");
        p.animationAmplitude = content::Float(j, "animationAmplitude", 0.f, w);
        p.animationPeriod = content::Float(j, "animationPeriod", 0.f, w);
    } else if (*k == ContentKind::TrickRing) {
        p.radius = content::Float(j, "radius", p.radius, w);
    }
    if (auto it = j.find("pieces"); it != j.end()) {
        if (!it->is_array()) content::Report(w, "pieces", "expected an array");
        else
            for (size_t i = 0; i < it->size(); ++i) {
                PieceDef piece;
                if (ReadPiece((*it)[i], piece, {w.file, w.entry + ".pieces[" + std::to_string(i) + "]"}))
                    c.pieces.push_back(std::move(piece));
            }
    }
    return true;
}

bool ReadPiece(const json& j, PieceDef& piece, const content::Where& w) {
    if (!j.is_object()) {
        content::Report(w, "", "expected an object");
        return false;
    }
    const std::string kind = content::String(j, "kind", "", w, true);
    const std::string role = content::String(j, "role", "", w, true);
    auto k = PieceKindFromName(kind);
    auto r = PieceRoleFromName(role);
    if (!k) content::Report(w, "kind", "unknown primitive \"" + kind + "\"");
    if (!r) content::Report(w, "role", "unknown material role \"" + role + "\"");
    if (!k || !r) return false;
    piece.kind = *k;
    piece.role = *r;
    piece.name = content::String(j, "name", role, w);
    piece.pose = ReadPose(j, w, true);
    piece.size = content::Vec3(j, "size", Vector3(1.f), w, true);
    if (piece.size.x <= 0.f || piece.size.y <= 0.f || piece.size.z <= 0.f) {
        content::Report(w, "size", "every extent must be positive");
        return false;
    }
    return true;
}

template <typename F>
void ForEach(const json& j, const char* field, const content::Where& w, F&& f) {
    auto it = j.find(field);
    if (it == j.end()) return;
    if (!it->is_array()) {
        content::Report(w, field, "expected an array");
        return;
    }
    for (size_t i = 0; i < it->size(); ++i)
        f((*it)[i], content::Where{w.file, w.entry + "." + field + "[" + std::to_string(i) + "]"});
}

// "corridor": {"halfWidth": w, "halfHeight": h}, units either side of the centre line.
bool ReadCorridor(const json& j, Corridor& out, const content::Where& w) {
    auto it = j.find("corridor");
    if (it == j.end() || !it->is_object()) {
        content::Report(w, "corridor", "a plain block needs {\"halfWidth\", \"halfHeight\"}");
        return false;
    }
    for (auto k = it->begin(); k != it->end(); ++k)
        if (k.key() != "halfWidth" && k.key() != "halfHeight")
            content::Report(w, "corridor." + k.key(), "unknown key");
    const content::Where cw{w.file, w.entry + ".corridor"};
    out.halfWidth = content::Float(*it, "halfWidth", -1.f, cw, true);
    out.halfHeight = content::Float(*it, "halfHeight", -1.f, cw, true);
    if (!(out.halfWidth >= 1.f && out.halfWidth <= 40.f) || !(out.halfHeight >= 1.f && out.halfHeight <= 40.f)) {
        content::Report(w, "corridor", "halfWidth and halfHeight must lie in 1..40");
        return false;
    }
    return true;
}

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
    if (layer < 0) return;
    g->SetLayer(layer);
    switch (p.kind) {
        case PieceKind::Box: g->AddComponent<engine::BoxCollider>()->SetSize(p.size); break;
        case PieceKind::Cylinder:
        case PieceKind::Capsule: {
            auto* c = g->AddComponent<engine::CapsuleCollider>();
            c->SetDirection(engine::CapsuleCollider::Y);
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
    for (const auto& f : files)
        if (LoadFile(f.string())) ++loaded;
    Validate();
    return loaded;
}

bool BlockLibrary::LoadFile(const std::string& path) {
    auto doc = content::ReadFile(path);
    if (!doc) return false;
    const json& j = *doc;
    content::Where w{path, "block"};
    if (!j.is_object()) {
        content::Report(w, "", "expected an object");
        return false;
    }
    BlockDef def;
    def.file = path;
    const std::string typeName = content::String(j, "type", "", w, true);
    auto type = BlockTypeFromName(typeName);
    if (!type) {
        content::Report(w, "type", "unknown block type \"" + typeName + "\"");
        return false;
    }
    def.type = *type;
    w.entry = typeName;
    bool ok = true;
    ForEach(j, "children", w, [&](const json& c, const content::Where& cw) {
        ChildDef child;
        const std::string n = c.is_object() ? content::String(c, "type", "", cw, true) : "";
        auto t = BlockTypeFromName(n);
        if (!t) {
            content::Report(cw, "type", "unknown block type \"" + n + "\"");
            ok = false;
            return;
        }
        child.type = *t;
        ForEach(c, "content", cw, [&](const json& m, const content::Where& mw) {
            ContentDef cd;
            if (ReadContent(m, cd, mw)) child.content.push_back(std::move(cd));
        });
        def.children.push_back(std::move(child));
    });
    if (!ok) return false;
    if (!def.IsComposite()) {
        def.begin = ReadPoseField(j, "begin", w);
        def.end = ReadPoseField(j, "end", w);
        ForEach(j, "waypoints", w, [&](const json& p, const content::Where& pw) {
            def.waypoints.push_back(ReadPose(p, pw, true));
        });
        if (def.waypoints.empty()) {
            content::Report(w, "waypoints", "a plain block needs at least one waypoint");
            return false;
        }
        if (!ReadCorridor(j, def.corridor, w)) return false;
    }
    ForEach(j, "pieces", w, [&](const json& p, const content::Where& pw) {
        PieceDef piece;
        if (ReadPiece(p, piece, pw)) def.pieces.push_back(std::move(piece));
    });
    ForEach(j, "content", w, [&](const json& m, const content::Where& mw) {
        ContentDef cd;
        if (ReadContent(m, cd, mw)) def.content.push_back(std::move(cd));
    });
    ForEach(j, "triggers", w, [&](const json& t, const content::Where& tw) {
        TriggerDef td;
        td.name = content::String(t, "name", "Trigger", tw);
        td.tag = content::String(t, "tag", "Untagged", tw);
        td.pose = ReadPose(t, tw, true);
        td.size = content::Vec3(t, "size", Vector3(1.f), tw, true);
        def.triggers.push_back(std::move(td));
    });
    return Add(std::move(def));
}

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
            if (!slot || !slot->IsComposite()) continue;
            std::string problem;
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
                slot.reset();
                changed = true;
            }
        }
    }
}

const BlockDef* BlockLibrary::Find(BlockType type) const {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= BlockTypeCount) return nullptr;
    const auto& d = _defs[static_cast<size_t>(i)];
    return d ? &*d : nullptr;
}

int BlockLibrary::Count() const {
    return static_cast<int>(std::count_if(_defs.begin(), _defs.end(), [](const auto& d) { return d.has_value(); }));
}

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
        for (const PieceDef& p : c.pieces) addPiece(p, m->transform());
    };

    if (def->IsComposite()) {
        // Children chain end to start, in the multiblock's own frame.
        Vector3 pos(0.f);
        Quaternion rot = engine::Quat::Identity();
        for (const ChildDef& c : def->children) {
            GameObject* child = BuildDepth(c.type, rt, depth + 1);
            if (!child) continue;
            Transform* ct = child->transform();
            ct->SetLocalPosition(pos);
            ct->SetLocalRotation(rot);
            for (const ContentDef& m : c.content) addContent(m, ct);
            Block* cb = child->GetComponent<Block>();
            block->blocks.push_back(cb);
            Transform* end = cb->GetEnd();
            // End pose in the multiblock's frame (the root may already have a world pose).
            pos = rt->InverseTransformPoint(end->position());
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
        for (size_t i = 0; i < def->waypoints.size(); ++i) {
            GameObject* w = GameObject::Create("Waypoint" + std::to_string(i), rt);
            SetLocalPose(w->transform(), def->waypoints[i]);
            block->waypoints.push_back(w->transform());
        }
    }
    for (const PieceDef& p : def->pieces) addPiece(p, rt);
    for (const ContentDef& c : def->content) addContent(c, rt);
    for (const TriggerDef& t : def->triggers) {
        GameObject* g = GameObject::Create(t.name, rt);
        SetLocalPose(g->transform(), t.pose);
        g->tag = t.tag;
        g->AddComponent<BlockTrigger>()->size = t.size;
        if (int layer = engine::LayerMask::NameToLayer(t.tag); layer >= 0) g->SetLayer(layer);
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->SetSize(t.size);
        box->SetIsTrigger(true);
        if (onTrigger) onTrigger(g, t);
    }
    return root;
}

engine::Template BlockLibrary::MakeTemplate(BlockType type) const {
    std::shared_ptr<const BlockLibrary> self = shared_from_this();
    return [self, type](Transform* parent) { return self->Build(type, parent); };
}

}  // namespace skylane
