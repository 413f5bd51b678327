// Ray, sphere-sweep and overlap queries against the physics world.
#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {
namespace {

// Bullet needs real end points, so longer queries, such as the default Infinity of 1e30, are cut
// to this length.
constexpr float MaxQueryDistance = 1e5f;

ObjectOwner* OwnerOf(const btCollisionObject* o) { return o ? static_cast<ObjectOwner*>(o->getUserPointer()) : nullptr; }

// Coarse test made once per object before its shape is looked at. layerBits joins the layers of
// all solid children, so a compound may pass here and still have single hits refused by InMask.
bool Accepts(const btBroadphaseProxy* p, int mask, bool hitTriggers) {
    const ObjectOwner* o = OwnerOf(static_cast<const btCollisionObject*>(p->m_clientObject));
    if (!o || !o->inWorld) return false;
    if (!(mask & (int)o->layerBits)) return false;
    // Triggers are decided by the query's setting alone; the solid flag then screens out bodies
    // that carry only the placeholder shape.
    if (o->trigger) return hitTriggers;
    return o->solid;
}

// A compound body passes the first test by any of its children; this checks the one hit.
bool InMask(const ColliderProxy* cp, int mask) { return cp && (mask & (1 << (cp->layer & 31))); }

bool HitTriggers(QueryTriggerInteraction q, bool global) {
    if (q == QueryTriggerInteraction::Collide) return true;
    if (q == QueryTriggerInteraction::Ignore) return false;
    return global;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    int mask;
    bool triggers;
    int child = -1;
    RayCallback(const btVector3& from, const btVector3& to, int m, bool t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return Accepts(p, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet reports the child index in m_triangleIndex. Without shape info,
        // -1 makes Resolve fall back to the first child.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // Returning the current fraction without calling the base class ignores this hit and
        // leaves the ray at its length, so a collider behind it can still be found.
        if (!InMask(PhysicsWorld::Resolve(OwnerOf(r.m_collisionObject), index), mask)) return m_closestHitFraction;
        // Stored only for accepted hits, so it belongs to the same hit the base class keeps.
        child = index;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct SweepHit {
    ColliderProxy* collider;
    float fraction;
    btVector3 point, normal;
};

// Keeps every hit (one per collider, the earliest) without narrowing the sweep.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    std::vector<SweepHit>* hits;
    int mask;
    bool triggers;
    bool needsCollision(btBroadphaseProxy* p) const override { return Accepts(p, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const ObjectOwner* o = OwnerOf(r.m_hitCollisionObject);
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* cp = PhysicsWorld::Resolve(o, child);
        if (!InMask(cp, mask)) return m_closestHitFraction;
        // The normal may arrive in the object's local space; hits are stored with world normals.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        for (SweepHit& h : *hits)
            if (h.collider == cp) {
                // A collider can report several times, for example once per triangle. A hit at
                // 0.25 replaces one at 0.4, never the other way round.
                if (r.m_hitFraction < h.fraction) h = SweepHit{cp, r.m_hitFraction, r.m_hitPointLocal, n};
                return m_closestHitFraction;
            }
        hits->push_back(SweepHit{cp, r.m_hitFraction, r.m_hitPointLocal, n});
        // This class never lowers m_closestHitFraction, so Bullet goes on reporting objects
        // farther along.
        return m_closestHitFraction;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    std::vector<ColliderProxy*>* out;
    int mask;
    bool triggers;
    bool needsCollision(btBroadphaseProxy* p) const override { return Accepts(p, mask, triggers); }
    btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap: Bullet also reports points that are close but not
        // touching.
        if (pt.getDistance() > 0.f) return 0.f;
        // Bullet may pass the two objects in either order, and the child index has to come from
        // the one that is not the query sphere.
        bool firstIsSelf = w0->getCollisionObject() == self;
        const btCollisionObject* other = firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderProxy* cp = PhysicsWorld::Resolve(OwnerOf(other), firstIsSelf ? index1 : index0);
        // One collider can yield many contact points but is listed once.
        if (InMask(cp, mask) && std::find(out->begin(), out->end(), cp) == out->end()) out->push_back(cp);
        return 0.f;
    }
};

// Buffers reused between queries to avoid allocating each time. SphereCast and OverlapSphere share
// them and clear them at the start, so results must be copied out before another query runs and
// the two must not run at the same time.
struct QueryScratch {
    btSphereShape sphere{0.5f};
    btCollisionObject object;
    std::vector<ColliderProxy*> overlaps;
    std::vector<SweepHit> hits;
    QueryScratch() {
        object.setCollisionShape(&sphere);
        overlaps.reserve(64);
        hits.reserve(64);
    }
};
QueryScratch& Scratch() {
    // Never deleted, so queries still work during static teardown.
    static QueryScratch* s = new QueryScratch();
    return *s;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& dir, RaycastHit* hit, float maxDistance, int mask,
                           QueryTriggerInteraction q) {
    float len = glm::length(dir);
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // values.
    if (!(len > 1e-12f) || !(maxDistance > 0.f)) return false;
    float dist = std::min(maxDistance, MaxQueryDistance);
    Vector3 d = dir / len;
    btVector3 from = ToBt(origin), to = ToBt(origin + d * dist);
    RayCallback cb(from, to, mask, HitTriggers(q, queriesHitTriggers));
    _world->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    ColliderProxy* cp = Resolve(OwnerOf(cb.m_collisionObject), cb.child);
    if (!cp) return false;
    if (hit) {
        hit->collider = cp->collider;
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = FromBt(cb.m_hitNormalWorld.normalized());
        // The fraction refers to the shortened segment: with maxDistance 50, a hit at 0.3 lies at
        // distance 15.
        hit->distance = cb.m_closestHitFraction * dist;
    }
    return true;
}

// Works in two passes: a contact test at the origin finds the colliders the sphere starts in, then
// a sweep finds the rest. The first list is either reported ahead of the sweep hits or used only
// to leave those colliders out.
int PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& dir, float maxDistance,
                             RaycastHit* out, int capacity, int mask, QueryTriggerInteraction q,
                             bool includeStartOverlaps) {
    if (capacity <= 0 || !(radius > 0.f)) return 0;
    float len = glm::length(dir);
    if (!(len > 1e-12f)) return 0;
    Vector3 d = dir / len;
    // A negative distance becomes 0, which leaves only the start overlaps to report.
    float dist = std::clamp(maxDistance, 0.f, MaxQueryDistance);
    bool triggers = HitTriggers(q, queriesHitTriggers);
    QueryScratch& s = Scratch();

    // Shapes the sphere starts in.
    s.overlaps.clear();
    s.sphere.setUnscaledRadius(radius);
    s.object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(origin)));
    OverlapCallback oc;
    oc.self = &s.object;
    oc.out = &s.overlaps;
    oc.mask = mask;
    oc.triggers = triggers;
    // Needed even when start overlaps are not reported, because the sweep results are filtered
    // against this list.
    _world->contactTest(&s.object, oc);

    int n = 0;
    if (includeStartOverlaps)
        for (ColliderProxy* cp : s.overlaps) {
            if (n >= capacity) break;
            out[n++] = RaycastHit{cp->collider, Vector3(0.f), -d, 0.f};
        }
    if (n >= capacity || dist <= 0.f) return n;

    s.hits.clear();
    SweepCallback sc;
    sc.hits = &s.hits;
    sc.mask = mask;
    sc.triggers = triggers;
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + d * dist));
    _world->convexSweepTest(&s.sphere, from, to, sc, 0.f);
    std::sort(s.hits.begin(), s.hits.end(), [](const SweepHit& a, const SweepHit& b) {
        // Equal fractions are ordered by serial, so ties do not depend on the order in which
        // Bullet visits objects.
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->serial < b.collider->serial;
    });
    for (const SweepHit& h : s.hits) {
        if (n >= capacity) break;
        // Already reported above, or left out on request.
        if (std::find(s.overlaps.begin(), s.overlaps.end(), h.collider) != s.overlaps.end()) continue;
        // A zero normal cannot be normalized; facing back along the cast matches what start
        // overlaps report.
        btVector3 nrm = h.normal.length2() > 0 ? h.normal.normalized() : ToBt(-d);
        out[n++] = RaycastHit{h.collider->collider, FromBt(h.point), FromBt(nrm), h.fraction * dist};
    }
    return n;
}

int PhysicsWorld::OverlapSphere(const Vector3& pos, float radius, Collider** out, int capacity, int mask,
                                QueryTriggerInteraction q) {
    // Radius 0 is allowed here, unlike in SphereCast, and acts as a point test; negative and NaN
    // values return 0.
    if (capacity <= 0 || !(radius >= 0.f)) return 0;
    QueryScratch& s = Scratch();
    s.overlaps.clear();
    // Gives Bullet a sphere with some size even for a point test.
    s.sphere.setUnscaledRadius(std::max(radius, 1e-4f));
    s.object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
    OverlapCallback oc;
    oc.self = &s.object;
    oc.out = &s.overlaps;
    oc.mask = mask;
    oc.triggers = HitTriggers(q, queriesHitTriggers);
    _world->contactTest(&s.object, oc);
    // Sorting by serial before cutting to capacity makes the choice repeatable: when the buffer is
    // too small, the colliders that entered the world first are kept.
    std::sort(s.overlaps.begin(), s.overlaps.end(),
              [](const ColliderProxy* a, const ColliderProxy* b) { return a->serial < b->serial; });
    int n = 0;
    for (ColliderProxy* cp : s.overlaps) {
        if (n >= capacity) break;
        out[n++] = cp->collider;
    }
    return n;
}

}  // namespace engine::detail
