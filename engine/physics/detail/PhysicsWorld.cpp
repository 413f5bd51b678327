/*
 * Keeps a Bullet dynamics world in step with the engine's transforms, colliders and rigidbodies,
 * and turns Bullet's contacts into collision and trigger callbacks. A step runs in a fixed order:
 * transform, layer and scale changes go into Bullet, the simulation advances, the resulting poses
 * go back to the transforms, and the contact points are sorted into collider pairs. Comparing
 * those pairs with the previous step's gives Enter, Stay and Exit events, which a separate hook
 * delivers later. Solid colliders under a rigidbody share that body's Bullet object, while
 * triggers and colliders without a body get an object of their own. Bullet's user pointers lead
 * back to the proxies, so an object must leave the world before its shape or proxy goes away.
 */
#include "engine/physics/detail/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/BlockPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/WithRoom.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::detail {
namespace {

// Contacts closer than this count as touching (a body pressed against a wall sits at about 0).
constexpr float TouchDistance = 0.01f;

// An object's user pointer is an ObjectOwner, set in AddStandalone and AddBody. A shape's user
// pointer is a ColliderProxy instead, so the two must not be mixed up.
ObjectOwner* OwnerOf(const btCollisionObject* o) { return o ? static_cast<ObjectOwner*>(o->getUserPointer()) : nullptr; }

// ChildPairFilter is a plain function pointer that Bullet calls without a context argument, so it
// reaches the layer matrix through this. Set at the end of the PhysicsWorld constructor.
const PhysicsWorld* g_world = nullptr;

// Bullet's memory comes from the engine's block pools (and through them from operator new, so
// the allocation count sees it): culling adds and removes bodies, shapes and broadphase nodes
// all race long, and those blocks are reused instead of going back to the heap. Bullet frees
// without a size, so each block starts with its own; Bullet aligns inside what it is given.
constexpr size_t BulletBlockHeader = 16;
// A request for 100 bytes takes 116 from the pool, stores 116 at the start and returns the address
// 16 bytes in. BulletBlockDelete steps back the same 16 bytes to find the size.
void* BulletBlockNew(size_t bytes) {
    const size_t total = bytes + BulletBlockHeader;
    // The stored number is the total including the header, because PoolFree must be given the same
    // size that PoolAllocate was.
    auto* base = static_cast<unsigned char*>(PoolAllocate(total));
    *reinterpret_cast<size_t*>(base) = total;
    return base + BulletBlockHeader;
}
void BulletBlockDelete(void* p) {
    if (!p) return;
    auto* base = static_cast<unsigned char*>(p) - BulletBlockHeader;
    PoolFree(base, *reinterpret_cast<size_t*>(base));
}
// Before any Bullet object exists (a block must be freed by the allocator that made it).
[[maybe_unused]] const bool g_bulletBlocksSet = (btAlignedAllocSetCustom(BulletBlockNew, BulletBlockDelete), true);

// The points a convex hull is built from. A flat-shaded mesh repeats each corner once per face:
// the repeats go. A hull of many points makes every contact test walk all of them (the pieces of
// a broken obstacle, hundreds each, tumbling onto one another cost milliseconds a frame), so a
// larger set keeps only its extreme points along 26 directions, the faces, edges and corners of
// a cube: a coarser hull, good enough for the rough pieces debris are.
constexpr size_t MaxHullPoints = 32;
// Returns a reference to one of two static lists, so the result holds only until the next call and
// must be used up before then. Example: a cube with 24 flat-shaded corners comes down to 8 points,
// which is under the limit, and all 8 are returned.
const std::vector<Vector3>& HullPoints(const std::vector<Vector3>& verts) {
    // Room for the largest piece a break makes, so the scratch lists do not grow mid-race.
    static std::vector<Vector3> unique = WithRoom<Vector3>(4096);
    static std::vector<Vector3> kept = WithRoom<Vector3>(32);
    unique.assign(verts.begin(), verts.end());
    auto less = [](const Vector3& a, const Vector3& b) {
        if (a.x != b.x) return a.x < b.x;
        if (a.y != b.y) return a.y < b.y;
        return a.z < b.z;
    };
    // std::unique removes only neighbouring equals, so the sort has to come first. It also fixes
    // the order of the points whatever order the mesh lists them in.
    std::sort(unique.begin(), unique.end(), less);
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    // An empty list leaves here too, so unique[0] below exists.
    if (unique.size() <= MaxHullPoints) return unique;
    kept.clear();
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                // The zero direction has no extreme point; skipping it leaves 27 - 1 = 26
                // directions.
                if (x == 0 && y == 0 && z == 0) continue;
                // Not normalised: the dot products are compared with one another along the same
                // direction only, so its length does not matter.
                const Vector3 dir{(float)x, (float)y, (float)z};
                const Vector3* best = &unique[0];
                float far = Vec3::Dot(*best, dir);
                // The comparison is strict, so on a tie the earlier point in sorted order stays
                // and equal input gives an equal hull.
                for (const Vector3& v : unique)
                    if (float d = Vec3::Dot(v, dir); d > far) {
                        far = d;
                        best = &v;
                    }
                // One sharp corner can win several directions. It is kept once, so the result has
                // at most 26 points.
                if (std::find(kept.begin(), kept.end(), *best) == kept.end()) kept.push_back(*best);
            }
    return kept;
}

// The solver's scratch lists grow to the busiest step seen: room for a race's busiest (a break's
// pieces piling up among the racers) is made up front. Pages never written are not resident.
struct PreparedImpulseSolver : btSequentialImpulseConstraintSolver {
    // Reserving sets capacity, not a limit: a busier step still grows the lists.
    PreparedImpulseSolver() {
        m_tmpSolverBodyPool.reserve(256);
        m_tmpSolverContactConstraintPool.reserve(512);
        m_tmpSolverContactFrictionConstraintPool.reserve(1024);
        m_orderTmpConstraintPool.reserve(512);
        m_orderFrictionConstraintPool.reserve(1024);
    }
};

// Children of a compound body each keep their own layer: Bullet asks before testing a child.
bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
    // BuildShape sets these pointers. A shape without one, such as a body's placeholder sphere,
    // has no layer to judge by and is let through here.
    auto* a = static_cast<const ColliderProxy*>(s0->getUserPointer());
    auto* b = static_cast<const ColliderProxy*>(s1->getUserPointer());
    if (!a || !b || !g_world) return true;
    return g_world->LayersCollide(a->layer, b->layer);
}

// Bullet asks this when two bounding boxes start to overlap and then keeps the pair. A later
// change to anything ShouldPair reads therefore needs a Refilter of the object to take effect.
struct LayerFilter : btOverlapFilterCallback {
    const PhysicsWorld* world;
    explicit LayerFilter(const PhysicsWorld* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectOwner* a = OwnerOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ObjectOwner* b = OwnerOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        return world->ShouldPair(*a, *b);
    }
};

btTransform MakeTransform(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// Bullet damps with v *= (1 - d)^dt; the game's drag is v *= 1 / (1 + drag * dt) per step.
float BulletDamping(float drag, float dt) {
    // Also keeps the 1 / dt below from dividing by zero.
    if (drag <= 0.f || dt <= 0.f) return 0.f;
    // Solves (1 - d)^dt = perStep for d. Example: drag 1 and dt 0.02 give perStep = 1 / 1.02 =
    // 0.9804; raised to the power 50 that is about 0.3715, so d is about 0.6285, and Bullet's (1 -
    // 0.6285)^0.02 is 0.9804 again.
    double perStep = 1.0 / (1.0 + (double)drag * dt);
    double d = 1.0 - std::pow(perStep, 1.0 / dt);
    return (float)std::clamp(d, 0.0, 1.0);
}

// Runs one callback and logs a std::exception instead of letting it out, so one failing component
// does not keep the remaining components and events from their turn.
template <typename F>
void Guarded(Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error("{} of a component on '{}' threw: {}", what, c->gameObject() ? c->gameObject()->name : "?", e.what());
    }
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: components may still leave the world during static teardown.
    static PhysicsWorld* w = new PhysicsWorld();
    // Cheap after the first call, since EnsureHooks returns at once when the hooks are in place.
    w->EnsureHooks();
    return *w;
}

PhysicsWorld::PhysicsWorld() {
    // Bullet's default pools hold 4,096 contact manifolds and pair algorithms (4.4 MB up front);
    // the busiest race keeps about 210 pairs touching. Past the pool Bullet allocates, so this is
    // room, not a limit.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = PoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = PoolSize;
    // The dispatcher, broadphase, solver and configuration are handed to the world as raw
    // pointers, so these members must live as long as it does.
    _config = std::make_unique<btDefaultCollisionConfiguration>(info);
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<PreparedImpulseSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
    _world->setGravity(ToBt(_gravity));
    // Static objects are kept asleep and refreshed by hand when moved.
    _world->setForceUpdateAllAabbs(false);
    // Installed before any object is added, so the first overlaps are already judged by layer.
    _filter = std::make_unique<LayerFilter>(this);
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_filter.get());
    // All bits set: each layer collides with each of the 32 until IgnoreLayerCollision clears a
    // bit.
    for (auto& row : _matrix) row = ~0u;
    // Pooled debris is handed bodies as it flies off, mid-race: proxies with room for a few
    // colliders each are made here so those activations find them ready.
    _freeBodies.reserve(ProxyRoom);
    _freeColliders.reserve(ProxyRoom);
    for (int i = 0; i < ProxyPrewarm; ++i) {
        auto bp = std::make_unique<BodyProxy>();
        bp->colliders.reserve(4);
        bp->childColliders.reserve(4);
        _freeBodies.push_back(std::move(bp));
        _freeColliders.push_back(std::make_unique<ColliderProxy>());
    }
    PrewarmBulletBlocks();
    g_world = this;
    // These two hooks are globals of Bullet, one for a compound against a single shape and one for
    // compound against compound. Without them the children of a mixed-layer body would be tested
    // by the body's combined layers alone.
    gCompoundChildShapePairCallback = &ChildPairFilter;
    gCompoundCompoundChildShapePairCallback = &ChildPairFilter;
    _points.reserve(1024);
    _records.reserve(256);
    _current.reserve(256);
    _previous.reserve(256);
    _events.reserve(512);
    _collision.contacts.reserve(64);
    _reattach.reserve(16);
    _proxyScratch.reserve(16);
    HullPoints({});  // its scratch room is made now, not at the race's first break
}

void PhysicsWorld::PrewarmBulletBlocks() {
    // What those activations make inside Bullet (bodies, their shapes, standalone objects) is
    // made once here and dropped: the blocks stay in the pools for them. A race's build fills
    // the pools further; more made here only adds resident memory.
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    // Each round below makes two objects and four shapes, so neither list grows in the loop.
    objects.reserve(2 * BulletPrewarm);
    shapes.reserve(4 * BulletPrewarm);
    btSphereShape sphere(0.05f);
    for (int i = 0; i < BulletPrewarm; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, &sphere, btVector3(1, 1, 1));
        objects.push_back(std::make_unique<btRigidBody>(info));
        objects.push_back(std::make_unique<btCollisionObject>());
        auto hull = std::make_unique<btConvexHullShape>();
        // Points are added one by one, as BuildShape does, so the point array grows through the
        // same block sizes as a real hull of the largest size.
        for (size_t k = 0; k < MaxHullPoints; ++k) hull->addPoint(btVector3((float)k, 0.f, 0.f), false);
        shapes.push_back(std::move(hull));
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 1, 1)));
        shapes.push_back(std::make_unique<btSphereShape>(1.f));
        shapes.push_back(std::make_unique<btCompoundShape>(false, 4));
    }
    // Bullet's own lists (the pair cache and its hash, the dispatcher's manifolds, the islands)
    // double when a race reaches a new peak of pairs and touching bodies: the old list goes back
    // to the pools, the new one needs a larger block, mid-race. The most blocks of each size the
    // busiest stored level held at once, with room on top, are made now. Nothing in Bullet
    // changes: it is handed the same sizes, only from blocks made earlier.
    struct Room {
        size_t bytes, blocks;
    };
    // Bytes times blocks, summed over the rows, comes to 335,872 bytes, or 328 KB.
    static constexpr Room BusiestRace[] = {{1536, 16}, {2048, 32}, {3072, 20}, {6144, 10}, {12288, 6}, {24576, 2}};
    for (const Room& r : BusiestRace) PoolReserve(r.bytes, r.blocks);
}

void PhysicsWorld::EnsureHooks() {
    // The hooks must be added once only: a second pair would step the world twice per fixed step.
    if (_hooked) return;
    _hooked = true;
    // Capturing this is sound because Get never destroys the world.
    FrameLoop::AddHook(Phase::PhysicsStep, [this] { Step(Time::FixedDeltaTime()); });
    FrameLoop::AddHook(Phase::PhysicsEvents, [this] { DispatchEvents(); });
}

// Joins the matrix rows of the layers in bits: for layers 0 and 3 (bits = 9) the result is
// _matrix[0] | _matrix[3]. For a body with children on several layers this is deliberately wide,
// and ChildPairFilter narrows it per child.
uint32_t PhysicsWorld::CollideMask(uint32_t bits) const {
    uint32_t m = 0;
    for (int i = 0; i < 32; ++i)
        if (bits & (1u << i)) m |= _matrix[i];
    return m;
}

bool PhysicsWorld::ShouldPair(const ObjectOwner& a, const ObjectOwner& b) const {
    // Testing one direction is enough, because IgnoreLayerCollision keeps the matrix symmetric.
    if (!(CollideMask(a.layerBits) & b.layerBits)) return false;
    // A trigger riding on a body has its own object; without this it would report the body's own
    // solid colliders.
    if (a.body && a.body == b.body) return false;
    // A body without solid colliders carries a placeholder shape that touches nothing.
    if ((!a.trigger && !a.solid) || (!b.trigger && !b.solid)) return false;
    // A trigger pair needs a body on at least one side, so two bodiless colliders never report
    // each other. The body may be kinematic.
    if (a.trigger || b.trigger) return a.body || b.body;
    // Solid pairs need a dynamic side: kinematic against kinematic, or against a bodiless
    // collider, produces no contact.
    return a.dynamic || b.dynamic;
}

// Names the collider behind a contact point. A standalone object has just one; for a body,
// childIndex picks from childColliders, whose order must match the order of addChildShape in
// RebuildBody. An index outside the list falls back to the first: with three children, 2 gives the
// third and -1 the first.
ColliderProxy* PhysicsWorld::Resolve(const ObjectOwner* owner, int childIndex) {
    if (!owner) return nullptr;
    if (owner->collider) return owner->collider;
    if (!owner->body) return nullptr;
    auto& v = owner->body->childColliders;
    if (v.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= (int)v.size()) return v.front();
    return v[(size_t)childIndex];
}

// ------------------------------------------------------------------ shapes

bool PhysicsWorld::BuildShape(ColliderProxy* cp) {
    // Builds the Bullet shape with the scale baked in and returns false, with no shape left, when
    // the collider gives nothing usable. The old shape is freed here, so no Bullet object in the
    // world may still be using it. cp->body has to be set beforehand, since the choice between
    // hull and triangles depends on it.
    Collider* c = cp->collider;
    Vector3 s = c->transform()->lossyScale();
    // PreStep compares the current scale with this one to see when the shape is out of date.
    cp->bakedScale = s;
    Vector3 as = glm::abs(s);
    // The shape goes first because a triangle mesh shape points into the mesh interface, which in
    // turn points into the two buffers.
    cp->shape.reset();
    cp->meshInterface.reset();
    cp->meshVertices.clear();
    cp->meshIndices.clear();
    switch (c->shapeType()) {
        case ColliderShape::Box: {
            auto* b = static_cast<BoxCollider*>(c);
            // Negative sizes and mirrored scales are made positive, and a flat side gets a small
            // thickness: size (2, 1, 0) at scale 1 gives half extents (1, 0.5, 0.0001).
            Vector3 h = glm::max(glm::abs(b->size()) * as * 0.5f, Vector3(1e-4f));
            auto shape = std::make_unique<btBoxShape>(ToBt(h));
            float minHalf = std::min({h.x, h.y, h.z});
            // Bullet takes the margin out of the box's inner core, so it has to stay below the
            // thinnest half extent. A half extent of 0.5 keeps the 0.04, while 0.02 lowers the
            // margin to 0.01.
            shape->setMargin(std::min(0.04f, minHalf * 0.5f));
            cp->shape = std::move(shape);
            break;
        }
        case ColliderShape::Sphere: {
            // WorldRadius already includes the scale, so s is not applied again.
            float r = static_cast<SphereCollider*>(c)->WorldRadius();
            cp->shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
            break;
        }
        case ColliderShape::Capsule: {
            auto* k = static_cast<CapsuleCollider*>(c);
            float r, half;
            // Bullet measures a capsule's height between the centres of its two caps, without the
            // caps themselves, so 2 * half is passed as that distance.
            k->WorldDimensions(r, half);
            r = std::max(r, 1e-4f);
            if (k->direction() == CapsuleCollider::X)
                cp->shape = std::make_unique<btCapsuleShapeX>(r, 2.f * half);
            else if (k->direction() == CapsuleCollider::Z)
                cp->shape = std::make_unique<btCapsuleShapeZ>(r, 2.f * half);
            else
                cp->shape = std::make_unique<btCapsuleShape>(r, 2.f * half);
            break;
        }
        case ColliderShape::Mesh: {
            auto* m = static_cast<MeshCollider*>(c);
            const auto& verts = m->vertices();
            const auto& idx = m->indices();
            // Convex shapes are needed on moving bodies.
            bool convex = m->convex() || (cp->body && !cp->body->rb->isKinematic() && !c->isTrigger());
            if (verts.size() < 3) return false;
            // Triggers and colliders on kinematic bodies may keep their triangles. The choice can
            // therefore change when a body turns kinematic or dynamic, and the shape must then be
            // built again.
            if (convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                // Points are thinned out in the mesh's own space and scaled afterwards. The false
                // puts off the bounds, which are computed once after the last point.
                for (const Vector3& v : HullPoints(verts)) hull->addPoint(ToBt(v * s), false);
                hull->recalcLocalAabb();
                hull->setMargin(0.01f);
                cp->shape = std::move(hull);
            } else {
                // Whole triangles only: 7 indices make 2 triangles, and the seventh is dropped by
                // the assign below.
                size_t tris = idx.size() / 3;
                if (tris == 0) return false;
                // Bullet reads vertices through these indices without checking them, so a bad one
                // must be caught before the mesh is handed over.
                for (uint32_t i : idx)
                    if (i >= verts.size()) {
                        Log::Warning("MeshCollider on '{}': index {} out of range", c->gameObject()->name, i);
                        return false;
                    }
                // Bullet keeps pointers into meshVertices and meshIndices rather than copies, so
                // both stay in the proxy and must not be resized while the shape lives.
                cp->meshVertices.reserve(verts.size() * 3);
                for (const Vector3& v : verts) {
                    Vector3 w = v * s;
                    cp->meshVertices.push_back(w.x);
                    cp->meshVertices.push_back(w.y);
                    cp->meshVertices.push_back(w.z);
                }
                cp->meshIndices.assign(idx.begin(), idx.begin() + (ptrdiff_t)(tris * 3));
                cp->meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                    (int)tris, cp->meshIndices.data(), 3 * (int)sizeof(int), (int)verts.size(), cp->meshVertices.data(),
                    3 * (int)sizeof(float));
                // Builds a bounding volume tree over the triangles here, so the vertices have to
                // be in their final place by now. The true asks for quantized, smaller tree nodes.
                cp->shape = std::make_unique<btBvhTriangleMeshShape>(cp->meshInterface.get(), true);
            }
            break;
        }
    }
    if (!cp->shape) return false;
    // ChildPairFilter reads the collider's layer through this.
    cp->shape->setUserPointer(cp);
    return true;
}

// ------------------------------------------------------------------ world membership

void PhysicsWorld::AddObject(ObjectOwner& o) {
    if (o.inWorld) return;
    // A body's own object must enter through addRigidBody to be simulated; standalone objects are
    // for collision only. RemoveObject makes the same test so that each leaves the way it came.
    // The -1 group and mask shut nothing out, which leaves the choice to LayerFilter.
    if (auto* rb = btRigidBody::upcast(o.object); rb && o.body && o.object == o.body->body.get())
        _world->addRigidBody(rb, -1, -1);
    else
        _world->addCollisionObject(o.object, -1, -1);
    o.inWorld = true;
}

void PhysicsWorld::RemoveObject(ObjectOwner& o) {
    if (!o.inWorld) return;
    if (auto* rb = btRigidBody::upcast(o.object); rb && o.body && o.object == o.body->body.get())
        _world->removeRigidBody(rb);
    else
        _world->removeCollisionObject(o.object);
    o.inWorld = false;
    // An empty world starts over from the same internal state, so a rerun of a seeded race
    // replays exactly.
    if (_world->getNumCollisionObjects() == 0) {
        _broadphase->resetPool(_dispatcher.get());
        _solver->reset();
    }
}

void PhysicsWorld::Refilter(ObjectOwner& o) {
    // Re-adding drops the object's pairs and lets the filter judge every overlap anew.
    if (!o.inWorld) return;
    RemoveObject(o);
    AddObject(o);
}

// Walks up from the collider's own object and takes the first Rigidbody that has a proxy. One that
// is out of the world is passed over, so its colliders go to a body further up or stand alone.
BodyProxy* PhysicsWorld::FindBody(Collider* c) const {
    for (Transform* t = c->transform(); t; t = t->parent())
        for (auto& comp : t->gameObject()->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->_proxy) return rb->_proxy;
    return nullptr;
}

// Gives a collider its own Bullet object. The shape must already be built, and cp->body is set for
// a trigger on a body and null otherwise.
void PhysicsWorld::AddStandalone(ColliderProxy* cp) {
    Collider* c = cp->collider;
    cp->ownObject = true;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(cp->shape.get());
    Vector3 p;
    Quaternion q;
    c->ShapePose(p, q);
    obj->setWorldTransform(MakeTransform(p, q));
    obj->setInterpolationWorldTransform(obj->getWorldTransform());
    int flags = 0;
    if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger on a body moves with it, so it is kinematic and never falls asleep. Bullet skips
    // pairs in which both sides are inactive, and a sleeping trigger could miss a resting object.
    if (cp->body) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        obj->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // Put to sleep so the world passes it over when it refreshes bounds; PreStep updates them
        // when the collider moves.
        obj->forceActivationState(ISLAND_SLEEPING);
    }
    obj->setCollisionFlags(flags);
    cp->object = std::move(obj);
    cp->owner = ObjectOwner{};
    cp->owner.object = cp->object.get();
    cp->owner.body = cp->body;
    cp->owner.collider = cp;
    cp->layer = c->gameObject()->layer();
    // The layer is wrapped into 0 to 31, so the shift stays within the 32 bits: layer 33 would
    // count as layer 1.
    cp->owner.layerBits = 1u << (cp->layer & 31);
    cp->owner.trigger = c->isTrigger();
    // Points into the proxy itself, so the proxy must stay at its address while the object exists.
    cp->object->setUserPointer(&cp->owner);
    // Marks the current transform as already applied, so the next PreStep does not treat it as a
    // move.
    cp->version = c->transform()->version();
    AddObject(cp->owner);
    _standalone.push_back(cp);
}

void PhysicsWorld::RemoveStandalone(ColliderProxy* cp) {
    // Solid colliders on a body have no object of their own, which makes this a no-op for them and
    // lets callers skip the check.
    if (!cp->ownObject) return;
    RemoveObject(cp->owner);
    cp->object.reset();
    cp->ownObject = false;
    auto it = std::find(_standalone.begin(), _standalone.end(), cp);
    if (it != _standalone.end()) _standalone.erase(it);
}

void PhysicsWorld::AttachCollider(ColliderProxy* cp) {
    Collider* c = cp->collider;
    // Found before BuildShape, which needs the body to decide whether a mesh must be convex.
    cp->body = FindBody(c);
    if (!BuildShape(cp)) {
        // An empty mesh is normal until SetMesh; anything else is bad content.
        if (!(c->shapeType() == ColliderShape::Mesh && static_cast<MeshCollider*>(c)->vertices().empty()))
            Log::Warning("collider on '{}' has no usable shape", c->gameObject()->name);
        // The proxy stays on its collider but belongs to no body and has no object; a later
        // RebuildCollider tries again.
        cp->body = nullptr;
        return;
    }
    if (cp->body) {
        // Triggers are listed here as well, so they move along when the body is removed or moved.
        // Only solid ones become part of its shape.
        cp->body->colliders.push_back(cp);
        if (c->isTrigger())
            AddStandalone(cp);
        else
            RebuildBody(cp->body);
    } else {
        AddStandalone(cp);
    }
}

void PhysicsWorld::DetachCollider(ColliderProxy* cp) {
    RemoveStandalone(cp);
    if (BodyProxy* bp = cp->body) {
        auto& v = bp->colliders;
        v.erase(std::remove(v.begin(), v.end(), cp), v.end());
        // childColliders holds just the solid members. Removing a trigger leaves the body's shape
        // as it was and needs no rebuild.
        bool wasSolid = std::find(bp->childColliders.begin(), bp->childColliders.end(), cp) != bp->childColliders.end();
        cp->body = nullptr;
        // The shape is still alive at this point. The body or its compound may refer to it until
        // RebuildBody has put another in place, so the resets below must come after.
        if (wasSolid) RebuildBody(bp);
    }
    cp->shape.reset();
    cp->meshInterface.reset();
}

// Hands out a raw pointer owned by the caller until it goes back through FreeColliderProxy. An
// empty free list is no error, just a new allocation.
ColliderProxy* PhysicsWorld::NewColliderProxy() {
    if (_freeColliders.empty()) return new ColliderProxy();
    ColliderProxy* cp = _freeColliders.back().release();
    _freeColliders.pop_back();
    return cp;
}

void PhysicsWorld::FreeColliderProxy(ColliderProxy* cp) {
    // Back to a fresh proxy, keeping the mesh buffers' room.
    std::vector<float> vertices = std::move(cp->meshVertices);
    // Moved out first because assigning a fresh proxy would throw the buffers away; cleared, they
    // keep their capacity for the next mesh.
    std::vector<int> indices = std::move(cp->meshIndices);
    vertices.clear();
    indices.clear();
    *cp = ColliderProxy{};
    cp->meshVertices = std::move(vertices);
    cp->meshIndices = std::move(indices);
    _freeColliders.emplace_back(cp);
}

BodyProxy* PhysicsWorld::NewBodyProxy() {
    if (_freeBodies.empty()) return new BodyProxy();
    BodyProxy* bp = _freeBodies.back().release();
    _freeBodies.pop_back();
    return bp;
}

// The caller must already have taken the body out of the world and its colliders off it, since the
// reset destroys the Bullet body.
void PhysicsWorld::FreeBodyProxy(BodyProxy* bp) {
    std::vector<ColliderProxy*> colliders = std::move(bp->colliders);
    std::vector<ColliderProxy*> children = std::move(bp->childColliders);
    colliders.clear();
    children.clear();
    *bp = BodyProxy{};
    bp->colliders = std::move(colliders);
    bp->childColliders = std::move(children);
    _freeBodies.emplace_back(bp);
}

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->_proxy) return;
    auto* cp = NewColliderProxy();
    cp->collider = c;
    // Each entry into the world gets a new serial, even when the proxy is a recycled one. A
    // collider that was disabled and enabled again therefore counts as a new partner.
    cp->serial = _nextSerial++;
    c->_proxy = cp;
    AttachCollider(cp);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    ColliderProxy* cp = c->_proxy;
    if (!cp) return;
    // The collider's contacts vanish with its object, so the next CollectContacts finds the pair
    // gone and creates an Exit for it.
    DetachCollider(cp);
    c->_proxy = nullptr;
    FreeColliderProxy(cp);
}

void PhysicsWorld::RebuildCollider(Collider* c) {
    ColliderProxy* cp = c->_proxy;
    if (!cp) return;
    // Same serial: a resized collider still touching its partners keeps its pairs (Stay, not a
    // second Enter).
    DetachCollider(cp);
    AttachCollider(cp);
}

// offset is the shape's pose within the object when the body has a single solid collider, and
// identity otherwise. Without rotation, an object at x = 10 whose collider sits 2 further along
// has its body at 12; PostStep applies the inverse to get back to 10.
btTransform PhysicsWorld::BodyFrameFromTransform(BodyProxy* bp) const {
    Transform* t = bp->rb->transform();
    return MakeTransform(t->position(), t->rotation()) * bp->offset;
}

// Puts the body's shape together again from its solid colliders and places the body at its
// transform. Works for no, one or several colliders.
void PhysicsWorld::RebuildBody(BodyProxy* bp) {
    Rigidbody* rb = bp->rb;
    btRigidBody* body = bp->body.get();
    // Out of the world first: cached contacts and bounds belong to the old shape, and adding the
    // body again starts them afresh.
    RemoveObject(bp->owner);
    Transform* bt = rb->transform();
    btTransform bodyPose = MakeTransform(bt->position(), bt->rotation());
    btTransform inv = bodyPose.inverse();

    bp->childColliders.clear();
    // The compound holds pointers to child shapes that BuildShape is about to free, so it has to
    // go first.
    bp->compound.reset();
    for (ColliderProxy* cp : bp->colliders)
        if (cp->needsShape) {
            cp->needsShape = false;
            BuildShape(cp);
        }
    for (ColliderProxy* cp : bp->colliders) {
        // A collider whose shape could not be built stays in colliders but takes no part here.
        if (cp->collider->isTrigger() || !cp->shape) continue;
        Vector3 p;
        Quaternion q;
        cp->collider->ShapePose(p, q);
        cp->localInBody = inv * MakeTransform(p, q);
        cp->version = cp->collider->transform()->version();
        cp->layer = cp->collider->gameObject()->layer();
        bp->childColliders.push_back(cp);
    }
    UpdateBodyLayerBits(bp);
    bp->compound.reset();
    btCollisionShape* shape = nullptr;
    if (bp->childColliders.size() == 1) {
        // One collider: the body frame sits on the shape, no compound needed.
        shape = bp->childColliders[0]->shape.get();
        bp->offset = bp->childColliders[0]->localInBody;
    } else if (bp->childColliders.size() > 1) {
        bp->compound = std::make_unique<btCompoundShape>(false, (int)bp->childColliders.size());
        for (ColliderProxy* cp : bp->childColliders) bp->compound->addChildShape(cp->localInBody, cp->shape.get());
        shape = bp->compound.get();
        bp->offset = btTransform::getIdentity();
    } else {
        // A Bullet body needs some shape. This one stands in while there is no solid collider, and
        // owner.solid, set below, keeps it from pairing with anything.
        if (!bp->placeholder) bp->placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = bp->placeholder.get();
        bp->offset = btTransform::getIdentity();
    }
    body->setCollisionShape(shape);
    btTransform pose = bodyPose * bp->offset;
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    bp->version = bt->version();
    bp->owner.solid = !bp->childColliders.empty();
    // Runs after the new shape is set, since the inertia comes from it, and before AddObject,
    // since the way Bullet adds a body depends on its flags. The Refilter inside does nothing
    // here, because the body is out of the world.
    ApplySettings(bp);
    AddObject(bp->owner);
}

// Children on layers 0 and 3 give 1 | 8 = 9. Without solid children the body's own object supplies
// the layer, so the bits are never zero.
void PhysicsWorld::UpdateBodyLayerBits(BodyProxy* bp) {
    uint32_t bits = 0;
    for (ColliderProxy* cp : bp->childColliders) bits |= 1u << (cp->layer & 31);
    bp->owner.layerBits = bits ? bits : 1u << (bp->rb->gameObject()->layer() & 31);
}

void PhysicsWorld::ApplySettings(BodyProxy* bp) {
    Rigidbody* rb = bp->rb;
    btRigidBody* body = bp->body.get();
    bool kinematic = rb->_isKinematic;
    // Kept to notice a switch between kinematic and dynamic at the end; ShouldPair depends on it,
    // so the existing pairs must then be judged again.
    bool wasDynamic = bp->owner.dynamic;
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                  btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (bp->childColliders.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body->setCollisionFlags(flags);
    if (kinematic) {
        // Zero mass means infinite mass to Bullet: no force or contact moves the body.
        body->setMassProps(0.f, btVector3(0, 0, 0));
    } else {
        // A mass of exactly zero would make a dynamic body immovable, hence the small floor.
        float m = std::max(rb->_mass, 1e-7f);
        btVector3 inertia(0, 0, 0);
        body->getCollisionShape()->calculateLocalInertia(m, inertia);
        body->setMassProps(m, inertia);
    }
    body->updateInertiaTensor();
    float dt = Time::FixedDeltaTime();
    // The conversion depends on the fixed step, so a different step length takes effect only when
    // the settings are applied again.
    body->setDamping(BulletDamping(rb->_drag, dt), BulletDamping(rb->_angularDrag, dt));
    int c = rb->_constraints;
    // A factor of 0 removes forces and impulses along that world axis, and 1 lets them through.
    body->setLinearFactor(btVector3((c & FreezePositionX) ? 0.f : 1.f, (c & FreezePositionY) ? 0.f : 1.f,
                                    (c & FreezePositionZ) ? 0.f : 1.f));
    body->setAngularFactor(btVector3((c & FreezeRotationX) ? 0.f : 1.f, (c & FreezeRotationY) ? 0.f : 1.f,
                                     (c & FreezeRotationZ) ? 0.f : 1.f));
    body->setSleepingThresholds(0.1f, 0.1f);
    // Without this flag the world would overwrite the body's own gravity, which ApplyGravity sets,
    // whenever the body is added or the world's gravity changes.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // The forced call is needed here: Bullet's ordinary setter refuses to leave
    // DISABLE_DEACTIVATION, so a body could not be allowed to sleep again.
    if (kinematic || rb->_sleepingDisabled)
        body->forceActivationState(DISABLE_DEACTIVATION);
    else if (body->getActivationState() == DISABLE_DEACTIVATION)
        body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
    ApplyGravity(bp);
    bp->owner.dynamic = !kinematic;
    if (wasDynamic != bp->owner.dynamic) Refilter(bp->owner);
}

void PhysicsWorld::ApplyGravity(BodyProxy* bp) {
    Rigidbody* rb = bp->rb;
    bool on = rb->_useGravity && !rb->_isKinematic;
    // Bullet turns the acceleration into a force using the current mass (mass 2 and -10 give -20),
    // so this has to follow setMassProps.
    bp->body->setGravity(on ? ToBt(_gravity) : btVector3(0, 0, 0));
    // A sleeping body would not react to the new gravity until something touched it.
    bp->body->activate(true);
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (rb->_proxy) return;
    auto* bp = NewBodyProxy();
    bp->rb = rb;
    if (!bp->placeholder) bp->placeholder = std::make_unique<btSphereShape>(0.05f);
    // The mass and inertia are provisional; RebuildBody replaces them through ApplySettings.
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, bp->placeholder.get(), btVector3(1, 1, 1));
    bp->body = std::make_unique<btRigidBody>(info);
    bp->owner.object = bp->body.get();
    bp->owner.body = bp;
    bp->owner.layerBits = 1u << (rb->gameObject()->layer() & 31);
    bp->owner.dynamic = !rb->_isKinematic;
    bp->body->setUserPointer(&bp->owner);
    // Set before the loop below, because FindBody recognises only bodies that have a proxy.
    rb->_proxy = bp;
    _bodies.push_back(bp);

    // Colliders in the subtree whose nearest body is now this one move over.
    std::vector<Collider*> cols;
    cols.swap(_colliderScratch);  // a nested call would start a list of its own
    rb->gameObject()->GetComponentsInChildren(cols);
    for (Collider* c : cols) {
        ColliderProxy* cp = c->_proxy;
        // Colliders with another live body nearer to them stay where they are.
        if (!cp || FindBody(c) != bp) continue;
        // May rebuild the body the collider belonged to until now, so that body does not keep a
        // shape it no longer owns.
        DetachCollider(cp);
        cp->body = bp;
        if (!BuildShape(cp)) {
            cp->body = nullptr;
            continue;
        }
        bp->colliders.push_back(cp);
        // Solid colliders are just listed here; the single RebuildBody after the loop takes them
        // all in at once.
        if (c->isTrigger()) AddStandalone(cp);
    }
    cols.clear();
    _colliderScratch.swap(cols);
    RebuildBody(bp);
    // Restores the motion that RemoveBody stored, or that was set while the body was out of the
    // world.
    bp->body->setLinearVelocity(ToBt(rb->_velocity));
    bp->body->setAngularVelocity(ToBt(rb->_angularVelocity));
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    BodyProxy* bp = rb->_proxy;
    if (!bp) return;
    // Read before the Bullet body is destroyed, so the component can resume with it in AddBody.
    rb->_velocity = FromBt(bp->body->getLinearVelocity());
    rb->_angularVelocity = FromBt(bp->body->getAngularVelocity());
    // Must come before the shapes are freed below, as the body still refers to them.
    RemoveObject(bp->owner);
    std::vector<ColliderProxy*> cols;
    cols.swap(_proxyScratch);
    // A copy, because the body's own list is cleared and its proxy recycled before the colliders
    // are attached again.
    cols.assign(bp->colliders.begin(), bp->colliders.end());
    for (ColliderProxy* cp : cols) {
        RemoveStandalone(cp);
        cp->body = nullptr;
        cp->shape.reset();
    }
    bp->colliders.clear();
    bp->childColliders.clear();
    // Cleared before AttachCollider runs, so FindBody walks past this body.
    rb->_proxy = nullptr;
    _bodies.erase(std::remove(_bodies.begin(), _bodies.end(), bp), _bodies.end());
    FreeBodyProxy(bp);
    // The colliders now belong to a body further up, or stand alone.
    for (ColliderProxy* cp : cols) AttachCollider(cp);
    cols.clear();
    _proxyScratch.swap(cols);
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    _gravity = g;
    _world->setGravity(ToBt(g));
    // Bodies ignore the world's value because of their flag, so each is given the new one, which
    // also wakes it.
    for (BodyProxy* bp : _bodies) ApplyGravity(bp);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    // Both rows change together to keep the matrix symmetric: ignoring 8 and 9 clears bit 9 in row
    // 8 and bit 8 in row 9.
    if (ignore) {
        _matrix[a] &= ~(1u << b);
        _matrix[b] &= ~(1u << a);
    } else {
        _matrix[a] |= 1u << b;
        _matrix[b] |= 1u << a;
    }
    // Bullet keeps pairs it has already accepted and does not ask again about overlaps it refused,
    // so both lists are put through the filter anew.
    for (BodyProxy* bp : _bodies) Refilter(bp->owner);
    for (ColliderProxy* cp : _standalone) Refilter(cp->owner);
}

// ------------------------------------------------------------------ stepping

void PhysicsWorld::PreStep() {
    for (size_t i = 0; i < _bodies.size(); ++i) {
        BodyProxy* bp = _bodies[i];
        Rigidbody* rb = bp->rb;
        bool layersChanged = false;
        // Layers are compared here on each pass, so a change on a game object takes effect at the
        // next step without a notification.
        for (ColliderProxy* cp : bp->childColliders) {
            int layer = cp->collider->gameObject()->layer();
            if (layer == cp->layer) continue;
            cp->layer = layer;
            layersChanged = true;
        }
        if (layersChanged) {
            UpdateBodyLayerBits(bp);
            Refilter(bp->owner);
        }
        Transform* t = rb->transform();
        btRigidBody* body = bp->body.get();
        // A requested move wins over a change of the transform. If only one half was requested,
        // the transform supplies the other.
        if (bp->hasMovePosition || bp->hasMoveRotation) {
            Vector3 p = bp->hasMovePosition ? bp->movePosition : t->position();
            Quaternion q = bp->hasMoveRotation ? bp->moveRotation : t->rotation();
            btTransform pose = MakeTransform(p, q) * bp->offset;
            body->setWorldTransform(pose);
            // A dynamic body is placed at once and the request is done. For a kinematic one the
            // interpolation pose stays behind, so Bullet derives a velocity from the difference,
            // and the request is kept for PostStep to apply to the transform.
            if (!rb->_isKinematic) {
                body->setInterpolationWorldTransform(pose);
                t->SetPositionAndRotation(p, q);
                bp->hasMovePosition = bp->hasMoveRotation = false;
            }
            body->activate();
        } else if (uint32_t v = t->version(); v != bp->version) {
            // Moved by script: teleport (kinematic bodies sweep, which gives them a velocity).
            btTransform pose = BodyFrameFromTransform(bp);
            body->setWorldTransform(pose);
            if (!rb->_isKinematic) body->setInterpolationWorldTransform(pose);
            body->activate();
            bp->version = v;
        }
        // Colliders moved or rescaled on their body rebuild its shape.
        bool rebuild = false;
        for (ColliderProxy* cp : bp->colliders) {
            // Colliders with their own object are handled by the second loop.
            if (cp->ownObject) continue;
            Transform* ct = cp->collider->transform();
            uint32_t cv = ct->version();
            if (cv == cp->version) continue;
            cp->version = cv;
            if (FindBody(cp->collider) != bp) {
                // Only noted for now: attaching it again changes the very lists these loops walk.
                _reattach.push_back(cp);
                continue;
            }
            if (ct->lossyScale() != cp->bakedScale) {
                cp->needsShape = true;
                rebuild = true;
                continue;
            }
            Vector3 p;
            Quaternion q;
            cp->collider->ShapePose(p, q);
            // A changed version does not prove that the collider moved on its body, so its pose
            // relative to the body is compared with the one the shape was built from.
            btTransform rel = MakeTransform(t->position(), t->rotation()).inverse() * MakeTransform(p, q);
            // The length is squared, so 1e-10 means 0.00001 units. The inner abs is there because
            // q and -q are the same rotation: their dot product is -1, which must count as no
            // change.
            if ((rel.getOrigin() - cp->localInBody.getOrigin()).length2() > 1e-10f ||
                std::abs(std::abs(rel.getRotation().dot(cp->localInBody.getRotation())) - 1.f) > 1e-6f)
                rebuild = true;
        }
        if (rebuild) {
            // Saved around the rebuild so that a changed shape does not alter the body's motion.
            btVector3 lv = body->getLinearVelocity(), av = body->getAngularVelocity();
            RebuildBody(bp);
            body->setLinearVelocity(lv);
            body->setAngularVelocity(av);
        }
        // Taken before the solver changes it, so a collision can report the speed of the approach
        // rather than what is left after the impact.
        bp->stepVelocity = body->getLinearVelocity();
    }
    for (size_t i = 0; i < _standalone.size(); ++i) {
        ColliderProxy* cp = _standalone[i];
        Collider* c = cp->collider;
        int layer = c->gameObject()->layer();
        if (layer != cp->layer) {
            cp->layer = layer;
            cp->owner.layerBits = 1u << (layer & 31);
            Refilter(cp->owner);
        }
        Transform* t = c->transform();
        uint32_t v = t->version();
        if (v == cp->version) continue;
        cp->version = v;
        // Its place in the hierarchy changed: it gained, lost or switched bodies.
        if (FindBody(c) != cp->body) {
            _reattach.push_back(cp);
            continue;
        }
        if (t->lossyScale() != cp->bakedScale) {
            // Rare: rebuild the shape in place.
            RemoveObject(cp->owner);
            BuildShape(cp);
            cp->object->setCollisionShape(cp->shape.get());
            AddObject(cp->owner);
        }
        Vector3 p;
        Quaternion q;
        c->ShapePose(p, q);
        cp->object->setWorldTransform(MakeTransform(p, q));
        // The world skips the bounds of sleeping objects, so without this a moved static collider
        // would still be looked up at its old place.
        if (cp->owner.inWorld) _world->updateSingleAabb(cp->object.get());
    }
    if (!_reattach.empty()) Reattach();
}

void PhysicsWorld::Reattach() {
    for (size_t i = 0; i < _reattach.size(); ++i) {
        ColliderProxy* cp = _reattach[i];
        // The same proxy may sit in the list once per loop above.
        if (std::find(_reattach.begin(), _reattach.begin() + (ptrdiff_t)i, cp) != _reattach.begin() + (ptrdiff_t)i)
            continue;
        // Skips a proxy that is no longer the one its collider uses.
        if (cp->collider->_proxy == cp) RebuildCollider(cp->collider);
    }
    _reattach.clear();
}

void PhysicsWorld::RebuildShapes(BodyProxy* bp) {
    // The solid shapes are only marked; RebuildBody builds them after it has taken the body out of
    // the world and dropped the compound.
    for (ColliderProxy* cp : bp->colliders)
        if (!cp->ownObject) cp->needsShape = true;
    btVector3 lv = bp->body->getLinearVelocity(), av = bp->body->getAngularVelocity();
    RebuildBody(bp);
    bp->body->setLinearVelocity(lv);
    bp->body->setAngularVelocity(av);
}

// Copies results back to the transforms, then stores the new versions. Otherwise the next PreStep
// would take these writes for moves made by script and teleport the bodies.
void PhysicsWorld::PostStep() {
    for (BodyProxy* bp : _bodies) {
        Rigidbody* rb = bp->rb;
        btRigidBody* body = bp->body.get();
        Transform* t = rb->transform();
        bool moved = false;
        if (rb->_isKinematic) {
            if (bp->hasMovePosition || bp->hasMoveRotation) {
                Vector3 p = bp->hasMovePosition ? bp->movePosition : t->position();
                Quaternion q = bp->hasMoveRotation ? bp->moveRotation : t->rotation();
                t->SetPositionAndRotation(p, q);
                bp->hasMovePosition = bp->hasMoveRotation = false;
                moved = true;
            }
        } else if (body->isActive()) {
            btTransform pose = body->getWorldTransform() * bp->offset.inverse();
            t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            moved = true;
        }
        if (!moved) continue;
        bp->version = t->version();
        for (ColliderProxy* cp : bp->colliders) {
            Transform* ct = cp->collider->transform();
            // Triggers have an object of their own that the solver does not carry along, so they
            // are moved to the body's new pose here.
            if (cp->ownObject) {
                Vector3 p;
                Quaternion q;
                cp->collider->ShapePose(p, q);
                cp->object->setWorldTransform(MakeTransform(p, q));
            }
            cp->version = ct->version();
        }
    }
}

void PhysicsWorld::CollectContacts() {
    _points.clear();
    _records.clear();
    int n = _dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const ObjectOwner* a = OwnerOf(o0);
        const ObjectOwner* b = OwnerOf(o1);
        // Objects that are out of the world or have no owner cannot be reported.
        if (!a || !b || !a->inWorld || !b->inWorld) continue;
        // Asleep only when neither side is active; such a pair raises no Stay later on.
        bool asleep = !o0->isActive() && !o1->isActive();
        bool trigger = a->trigger || b->trigger;
        Record* rec = nullptr;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet keeps points that are still slightly apart. Distance is positive for a gap
            // and negative for overlap, so 0.005 counts as touching and 0.02 does not.
            if (pt.getDistance() > TouchDistance) continue;
            ColliderProxy* ca = Resolve(a, pt.m_index0);
            ColliderProxy* cb = Resolve(b, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            // Ordering by serial gives a pair one identity, whichever side Bullet lists first.
            bool aIsLo = ca->serial < cb->serial;
            ColliderProxy* lo = aIsLo ? ca : cb;
            ColliderProxy* hi = aIsLo ? cb : ca;
            // One manifold can hold points of several child colliders, so a new record starts when
            // the pair changes. The points of a record thus lie next to each other in _points, and
            // a first index and a count describe them.
            if (!rec || rec->plo != lo || rec->phi != hi) {
                Vector3 va = a->body ? FromBt(a->body->stepVelocity) : Vector3(0.f);
                Vector3 vb = b->body ? FromBt(b->body->stepVelocity) : Vector3(0.f);
                Vector3 vlo = aIsLo ? va : vb, vhi = aIsLo ? vb : va;
                _records.push_back(Record{lo->serial, hi->serial, lo, hi, (int)_points.size(), 0, trigger, asleep,
                                          vhi - vlo});
                rec = &_records.back();
            }
            // Bullet's normal points from body1 toward body0.
            Vector3 nrm = FromBt(pt.m_normalWorldOnB);
            // Stored normals point toward the lower serial; Deliver flips them for the other side.
            if (!aIsLo) nrm = -nrm;
            // The two surfaces rarely meet exactly, so the contact is placed midway between them.
            Vector3 pos = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            _points.push_back(Point{pos, nrm, pt.getDistance(), pt.getAppliedImpulse()});
            rec->pointCount++;
        }
    }
    // Brings records of the same pair together and puts the pairs in the order the comparison
    // below relies on.
    std::sort(_records.begin(), _records.end(), [](const Record& x, const Record& y) {
        return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
    });

    // The last step's pairs become _previous and the older list's storage is reused.
    std::swap(_previous, _current);
    _current.clear();
    for (size_t i = 0; i < _records.size();) {
        size_t j = i + 1;
        bool asleep = _records[i].asleep;
        while (j < _records.size() && _records[j].lo == _records[i].lo && _records[j].hi == _records[i].hi) {
            // One active record is enough to make the whole pair count as awake.
            asleep = asleep && _records[j].asleep;
            ++j;
        }
        const Record& r = _records[i];
        // Weak references, because a callback may destroy either collider before this pair's event
        // has been delivered, or before its Exit in the next step.
        _current.push_back(PairState{r.lo, r.hi, Weak<Collider>(r.plo->collider), Weak<Collider>(r.phi->collider),
                                     r.trigger, asleep, (int)i, (int)(j - i), r.relativeVelocity});
        i = j;
    }

    _events.clear();
    size_t p = 0, c = 0;
    auto less = [](const PairState& x, const PairState& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; };
    // Walks two sorted lists side by side. With (1,2), (1,5) before and (1,5), (3,4) now, (1,2)
    // gives Exit, (1,5) gives Stay and (3,4) gives Enter.
    while (p < _previous.size() || c < _current.size()) {
        if (c >= _current.size() || (p < _previous.size() && less(_previous[p], _current[c]))) {
            _events.push_back(Event{EventKind::Exit, false, (int)p++});
        } else if (p >= _previous.size() || less(_current[c], _previous[p])) {
            _events.push_back(Event{EventKind::Enter, true, (int)c++});
        } else {
            // A sleeping pair gives no Stay but remains in _current, so it neither exits now nor
            // enters again on waking.
            if (!_current[c].asleep) _events.push_back(Event{EventKind::Stay, true, (int)c});
            ++p;
            ++c;
        }
    }
}

// Brings Bullet up to date with the transforms without advancing time or collecting contacts.
void PhysicsWorld::SyncTransforms() { PreStep(); }

void PhysicsWorld::Step(float dt) {
    if (dt <= 0.f) return;
    PreStep();
    // With zero substeps Bullet advances by exactly one step of dt and keeps no leftover time, so
    // the engine's loop alone decides how often physics runs.
    _world->stepSimulation(dt, 0, dt);
    PostStep();
    CollectContacts();
}

void PhysicsWorld::DispatchEvents() {
    for (size_t i = 0; i < _events.size(); ++i) {
        const Event ev = _events[i];
        // Exit refers to a pair of the last step, which is no longer in _current.
        const PairState& p = ev.current ? _current[(size_t)ev.pair] : _previous[(size_t)ev.pair];
        // The serial must match as well: a collider that left and came back during the callbacks
        // has a new one and is not told about its old pair.
        auto alive = [](const Weak<Collider>& w, uint64_t serial) {
            Collider* c = w.get();
            return c && c->_proxy && c->_proxy->serial == serial && !c->IsDestroyRequested() &&
                   !c->gameObject()->IsDestroyRequested();
        };
        // The other side only has to exist (it may have been destroyed or disabled by an earlier
        // callback this step: it still gets reported, as the pair was touching).
        if (alive(p.clo, p.lo) && p.chi.get()) Deliver(p.clo.get(), p.chi.get(), p, ev.kind, true);
        // Checked anew, since the first delivery may have destroyed or disabled either side.
        if (alive(p.chi, p.hi) && p.clo.get()) Deliver(p.chi.get(), p.clo.get(), p, ev.kind, false);
    }
}

// Fills one shared Collision for a solid pair and calls the receiver's components with it. The
// object is reused for the next delivery, so a callback that needs the contacts later must copy
// them.
void PhysicsWorld::Deliver(Collider* receiver, Collider* other, const PairState& p, EventKind kind, bool receiverIsLo) {
    if (!p.trigger) {
        Collision& col = _collision;
        col.collider = other;
        col.gameObject = other->gameObject();
        col.rigidbody = other->attachedRigidbody();
        col.transform = other->transform();
        col.contacts.clear();
        Vector3 impulse(0.f);
        // Points and velocity are stored from the lower serial's view. With a stored normal of (0,
        // 1, 0), the higher side receives (0, -1, 0), so the normal points toward the receiver in
        // both cases.
        float sign = receiverIsLo ? 1.f : -1.f;
        // On Exit the record numbers belong to the last step, whose records have since been
        // overwritten, so the contacts and the impulse stay empty.
        if (kind != EventKind::Exit) {
            for (int r = p.firstRecord; r < p.firstRecord + p.recordCount; ++r) {
                const Record& rec = _records[(size_t)r];
                for (int k = rec.firstPoint; k < rec.firstPoint + rec.pointCount; ++k) {
                    const Point& pt = _points[(size_t)k];
                    col.contacts.push_back(ContactPoint{pt.position, pt.normal * sign, pt.separation, receiver, other});
                    impulse += pt.normal * sign * pt.impulse;
                }
            }
        }
        // Works out as the other side's velocity minus the receiver's, taken before the solver
        // ran.
        col.relativeVelocity = p.relativeVelocity * sign;
        col.impulse = impulse;
    }

    // The collider's own object is told first, then its body's object if that is a different one,
    // so nothing is called twice.
    GameObject* targets[2] = {receiver->gameObject(), nullptr};
    if (Rigidbody* rb = receiver->attachedRigidbody(); rb && rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
    Weak<GameObject> live[2] = {Weak<GameObject>(targets[0]), Weak<GameObject>(targets[1])};
    for (int t = 0; t < 2; ++t) {
        if (!targets[t]) continue;
        for (size_t i = 0;; ++i) {
            // Looked up again for each component, because a callback can destroy or deactivate the
            // object or change its component list.
            GameObject* go = live[t].get();
            if (!go || go->IsDestroyRequested() || !go->activeInHierarchy()) break;
            // Ends the whole delivery, the body's object included.
            if (!receiver->_proxy || receiver->IsDestroyRequested()) return;  // it left the world in a callback
            const auto& comps = go->components();
            if (i >= comps.size()) break;
            Component* c = comps[i].get();
            if (c->IsDestroyRequested()) continue;
            if (p.trigger) {
                switch (kind) {
                    case EventKind::Enter: Guarded(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); }); break;
                    case EventKind::Stay: Guarded(c, "OnTriggerStay", [&] { c->OnTriggerStay(other); }); break;
                    case EventKind::Exit: Guarded(c, "OnTriggerExit", [&] { c->OnTriggerExit(other); }); break;
                }
            } else {
                const Collision& col = _collision;
                switch (kind) {
                    case EventKind::Enter: Guarded(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(col); }); break;
                    case EventKind::Stay: Guarded(c, "OnCollisionStay", [&] { c->OnCollisionStay(col); }); break;
                    case EventKind::Exit: Guarded(c, "OnCollisionExit", [&] { c->OnCollisionExit(col); }); break;
                }
            }
        }
    }
}

}  // namespace engine::detail
