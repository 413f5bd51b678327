/*
 * Equips a built block tree with its gameplay parts: it walks the tree once for content markers
 * and platform pieces, then adds models, generators, obstacle behaviour or trick rings to each
 * marker according to its kind. Afterwards it lays the extra rows and road units that the tuning
 * lists for this block type. Everything is added in place and the markers stay, so a block must go
 * through only once; a second pass would add it all again.
 */
#include "game/level/PickupContent.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/BlockContent.h"
#include "game/level/BlockPiece.h"
#include "game/pickups/CoinsGenerator.h"
#include "game/pickups/MeshDestroy.h"
#include "game/pickups/ObstacleAnimation.h"
#include "game/pickups/ObstacleAttribute.h"
#include "game/pickups/PickupLooks.h"
#include "game/pickups/PickupTuning.h"
#include "game/pickups/PlatformAttribute.h"
#include "game/pickups/TrickRing.h"
#include "game/race/Block.h"

namespace skylane {
using namespace engine;

namespace {
// Depth-first, parents before children. MakeLive finishes this walk before it adds anything, so
// new objects are not visited and the child lists don't change under the loop.
void Collect(Transform* t, std::vector<BlockContent*>& markers, std::vector<BlockPiece*>& platforms) {
    GameObject* g = t->gameObject();
    if (auto* m = g->GetComponent<BlockContent>()) markers.push_back(m);
    if (auto* p = g->GetComponent<BlockPiece>(); p && p->role == PieceRole::Platform) platforms.push_back(p);
    for (Transform* c : t->children()) Collect(c, markers, platforms);
}

// Empty for kinds that aren't single pickups, which sends MakeLive on to its other branches.
std::optional<CollectibleType> PickupOf(ContentKind k) {
    switch (k) {
        case ContentKind::Coin:
            return CollectibleType::Coin;
        case ContentKind::Magnet:
            return CollectibleType::Magneto;
        case ContentKind::ForceField:
            return CollectibleType::ForceField;
        case ContentKind::SuperSpeed:
            return CollectibleType::SuperSpeed;
        case ContentKind::Bomb:
            return CollectibleType::Bomb;
        case ContentKind::Key:
            return CollectibleType::Key;
        default:
            return std::nullopt;
    }
}

// With no authored keys the curve stays as PickupCurve starts out; otherwise the authored keys
// replace all of its own.
PickupCurve CurveOf(const std::vector<CurveKey>& keys) {
    PickupCurve c;
    if (keys.empty()) return c;
    c.keys.clear();
    for (const CurveKey& k : keys) c.keys.push_back({k.time, k.value});
    return c;
}

void MakeObstacle(GameObject* g, const BlockContent& m, const PickupTuning& t) {
    auto* a = g->AddComponent<ObstacleAttribute>();
    a->stopSpeed = m.stopSpeed;
    a->backwardDistance = m.backwardDistance;
    a->maxHits = m.maxHits;
    // Room for cutting this obstacle, made now rather than when it breaks.
    std::vector<MeshRenderer*> renderers;
    g->GetComponentsInChildren(renderers, true);
    // Sums the triangle list lengths of all the meshes found, since an obstacle may be built from
    // several.
    int corners = 0;
    for (MeshRenderer* r : renderers)
        if (r->sharedMesh) corners += (int)r->sharedMesh->triangles().size();
    MeshDestroy::PrepareScratch(corners);
    // Zero amplitude must leave here, because the rotation below divides by it.
    if (m.animation == ObstacleAnimationKind::None || m.animationAmplitude == 0.f) return;
    auto* anim = g->AddComponent<ObstacleAnimation>();
    if (m.animation == ObstacleAnimationKind::Rotate) {
        // One full turn per cycle at the authored degrees per second.
        anim->duration = 360.f / std::fabs(m.animationAmplitude);
        // The sign only picks the direction: 90 gives 4 seconds for +360 degrees, -90 gives 4
        // seconds for -360.
        anim->rotation = Vec3::Normalize(t.rotateAxis) * (m.animationAmplitude > 0.f ? 360.f : -360.f);
    } else {
        // Slides from one side of its authored place to the other and back: a cycle is one period.
        const Vector3 axis =
            Vec3::Normalize(m.obstacle == ObstacleKind::Pipe ? t.pipeSlideAxis : t.blockerSlideAxis);
        Transform* tr = g->transform();
        // Starts at one end of the slide: with amplitude 2 the obstacle is put 2 back along the
        // axis, then travels 4 and ends 2 beyond its authored place. The axis is turned by the
        // local rotation because local positions are measured in the parent's frame.
        tr->SetLocalPosition(tr->localPosition() -
                             Quat::Rotate(tr->localRotation(), axis) * m.animationAmplitude);
        anim->movement = Quat::Rotate(tr->localRotation(), axis) * (2.f * m.animationAmplitude);
        // One leg takes half a period, as pingPong supplies the way back: a period of 3 gives 1.5.
        // The floor of 0.1 keeps a zero period from giving a zero duration.
        anim->duration = std::max(0.1f, m.animationPeriod * 0.5f);
        anim->pingPong = true;
    }
}

void MakeTrickRing(GameObject* g, const BlockContent& m, const PickupTuning& t) {
    g->SetLayer(LayerMask::NameToLayer("Pickup"));
    auto* trigger = g->AddComponent<BoxCollider>();
    // The box is 85 per cent of the ring's diameter on each side: radius 2 gives 3.4.
    const float d = m.radius * 2.f * 0.85f;
    trigger->SetSize({d, d, 1.5f});
    trigger->SetIsTrigger(true);
    g->AddComponent<TrickAttribute>();
    auto* ring = g->AddComponent<TrickRing>();
    Transform* parent = g->transform()->parent();
    int i = 0;
    for (const Vector3& offset : t.trickPositions) {
        // The places hang from the ring's parent, not from the ring, so moving the ring to one of
        // them doesn't carry the others along. The offsets are in the ring's own frame, hence the
        // rotation.
        GameObject* place = GameObject::Create(g->name + "Place" + std::to_string(i++), parent);
        place->transform()->SetLocalPosition(g->transform()->localPosition() +
                                             Quat::Rotate(g->transform()->localRotation(), offset));
        ring->positions.push_back(place->transform());
    }
}
}  // namespace

void PickupContent::MakeLive(GameObject* block, BlockType type) const {
    MakeLive(block, type, tuning ? *tuning : PickupTuning::Shared());
}

void PickupContent::MakeLive(GameObject* block, BlockType type, const PickupTuning& t) {
    if (!block) return;
    std::vector<BlockContent*> markers;
    std::vector<BlockPiece*> platforms;
    Collect(block->transform(), markers, platforms);
    for (BlockContent* m : markers) {
        GameObject* g = m->gameObject();
        if (auto pickup = PickupOf(m->kind)) {
            Instantiate(PickupLooks::Pickup(*pickup), g->transform());
        } else if (m->kind == ContentKind::CoinRow) {
            auto* gen = g->AddComponent<CoinsGenerator>();
            gen->coinTemplate = PickupLooks::Pickup(CollectibleType::Coin);
            gen->count = m->count;
            gen->forwardOffset = m->forwardOffset;
            gen->maxHorizontal = m->maxHorizontal;
            gen->maxVertical = m->maxVertical;
            gen->horizontalCurve = CurveOf(m->horizontalCurve);
            gen->verticalCurve = CurveOf(m->verticalCurve);
            gen->randomizeCurves = m->randomizeCurves;
        } else if (m->kind == ContentKind::Obstacle) {
            MakeObstacle(g, *m, t);
        } else if (m->kind == ContentKind::TrickRing) {
            MakeTrickRing(g, *m, t);
        }
    }
    for (BlockPiece* p : platforms) {
        auto* platform = p->gameObject()->AddComponent<PlatformAttribute>();
        platform->maxPositions = t.maxPositions;
        platform->positionNoise = t.positionNoise;
    }
    auto* root = block->GetComponent<Block>();
    for (const PickupTuning::Creator& c : t.creators) {
        if (c.block != type) continue;
        Transform* at = block->transform();
        // A negative child puts the row on the block itself. Otherwise it indexes Blocks(), and
        // the entry is skipped when the block has no Block component or the index is too high:
        // with 3 parts, child 3 is skipped.
        if (c.child >= 0) {
            if (!root || c.child >= (int)root->Blocks().size()) continue;
            at = root->Blocks()[(size_t)c.child]->transform();
        }
        GameObject* go = GameObject::Create("CollectiblesCreator", at);
        go->transform()->SetLocalPosition(c.position);
        auto* creator = go->AddComponent<CollectiblesCreator>();
        creator->collectibles = PickupLooks::Pickup(*CollectibleTypeFromName(c.pickup));
        creator->lengthOfUnit = c.lengthOfUnit;
        creator->offset = c.offset;
        creator->xOffest = c.xOffest;
        creator->templateHeight = c.height;
        creator->count = c.count;
    }
    for (const PickupTuning::Road& r : t.roads) {
        if (r.block != type) continue;
        GameObject* go = GameObject::Create("RoadsCreator", block->transform());
        go->transform()->SetLocalPosition(r.position);
        auto* roads = go->AddComponent<RoadsCreator>();
        roads->roadUnit = PickupLooks::RoadUnit(r.width, r.length);
        // The same length shapes the unit and tells the creator how long it is; keep the two in
        // step.
        roads->oneRoadUnitLength = r.length;
        roads->count = r.count;
    }
}

}  // namespace skylane
