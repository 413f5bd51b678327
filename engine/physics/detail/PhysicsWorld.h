#pragma once
// The Bullet world behind the physics components. Internal to engine/physics.
//
// Each step: push script changes into Bullet (teleports, layer changes, child colliders moved on
// their body), step Bullet once by the fixed step, write body poses back into transforms, then
// read the dispatcher's contact manifolds into a sorted list of touching collider pairs. Comparing
// it with the previous step's list gives the enter / stay / exit events, which are dispatched in
// the next phase, checking that both sides still exist before every call.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::detail {

struct BodyProxy;
struct ColliderProxy;

// What a Bullet collision object stands for (its user pointer).
struct ObjectOwner {
    btCollisionObject* object = nullptr;
    BodyProxy* body = nullptr;          // the body itself, or the body a trigger moves with
    ColliderProxy* collider = nullptr;  // set when the object carries exactly one collider
    uint32_t layerBits = 1;  // layers of the colliders it carries
    bool trigger = false;
    bool dynamic = false;  // a non-kinematic body
    bool solid = true;     // false for a body without solid colliders
    bool inWorld = false;
};

struct ColliderProxy {
    Collider* collider = nullptr;
    uint64_t serial = 0;
    BodyProxy* body = nullptr;  // null: static
    bool ownObject = false;     // static or trigger: a collision object of its own
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btCollisionObject> object;
    ObjectOwner owner;
    Vector3 bakedScale{1.f};
    int layer = 0;  // its object's layer as last seen
    btTransform localInBody = btTransform::getIdentity();  // shape frame in the body's frame
    uint32_t version = 0;  // transform version last pushed
    bool needsShape = false;  // rescaled: rebuild the shape once the body is out of the world
};

struct BodyProxy {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    btTransform offset = btTransform::getIdentity();  // Bullet body frame in the transform's frame
    std::vector<ColliderProxy*> colliders;       // every attached collider, triggers included
    std::vector<ColliderProxy*> childColliders;  // solid ones, by compound child index
    ObjectOwner owner;
    uint32_t version = 0;
    btVector3 stepVelocity{0, 0, 0};  // linear velocity before the last step
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition{0.f};
    Quaternion moveRotation = Quat::Identity();
};

class PhysicsWorld {
public:
    static PhysicsWorld& Get();
    static constexpr int PoolSize = 1024;  // contact manifolds and pair algorithms made ahead

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void RebuildCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    // Pushes the Rigidbody's settings into its Bullet body.
    void ApplySettings(BodyProxy* bp);
    void ApplyGravity(BodyProxy* bp);
    // Rebuilds every shape of the body (mesh colliders depend on it being kinematic).
    void RebuildShapes(BodyProxy* bp);

    void SetGravity(const Vector3& g);
    Vector3 gravity() const { return _gravity; }
    bool queriesHitTriggers = true;
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool LayersCollide(int a, int b) const { return (_matrix[a & 31] >> (b & 31)) & 1u; }
    // Layers that collide with any of `bits`.
    uint32_t CollideMask(uint32_t bits) const;

    void SyncTransforms();
    void Step(float dt);
    void DispatchEvents();

    bool Raycast(const Vector3& origin, const Vector3& dir, RaycastHit* hit, float maxDistance, int mask,
                 QueryTriggerInteraction q);
    int SphereCast(const Vector3& origin, float radius, const Vector3& dir, float maxDistance, RaycastHit* out,
                   int capacity, int mask, QueryTriggerInteraction q, bool includeStartOverlaps);
    int OverlapSphere(const Vector3& pos, float radius, Collider** out, int capacity, int mask,
                      QueryTriggerInteraction q);

    int ObjectCount() const { return _world ? _world->getNumCollisionObjects() : 0; }
    bool ShouldPair(const ObjectOwner& a, const ObjectOwner& b) const;
    // The collider a contact or hit on `owner` belongs to (child index for compound bodies).
    static ColliderProxy* Resolve(const ObjectOwner* owner, int childIndex);

    // Where a query or contact point sits: per-collider scratch data reused each step.
    struct Point {
        Vector3 position, normal;  // normal from hi toward lo
        float separation;
        float impulse;
    };
    struct Record {
        uint64_t lo, hi;
        ColliderProxy* plo;
        ColliderProxy* phi;
        int firstPoint, pointCount;
        bool trigger, asleep;
        Vector3 relativeVelocity;  // hi's velocity minus lo's
    };
    struct PairState {
        uint64_t lo, hi;
        Weak<Collider> clo, chi;
        bool trigger, asleep;
        int firstRecord, recordCount;
        Vector3 relativeVelocity;
    };
    enum class EventKind : uint8_t { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        bool current;
        int pair;
    };

private:
    PhysicsWorld();
    void EnsureHooks();
    void PrewarmBulletBlocks();
    bool BuildShape(ColliderProxy* cp);
    void AttachCollider(ColliderProxy* cp);
    void DetachCollider(ColliderProxy* cp);
    void AddStandalone(ColliderProxy* cp);
    void RemoveStandalone(ColliderProxy* cp);
    void RebuildBody(BodyProxy* bp);
    void AddObject(ObjectOwner& o);
    void RemoveObject(ObjectOwner& o);
    void Refilter(ObjectOwner& o);
    void UpdateBodyLayerBits(BodyProxy* bp);
    BodyProxy* FindBody(Collider* c) const;
    void PreStep();
    void Reattach();
    void PostStep();
    void CollectContacts();
    void Deliver(Collider* receiver, Collider* other, const PairState& p, EventKind kind, bool receiverIsLo);
    btTransform BodyFrameFromTransform(BodyProxy* bp) const;

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<btOverlapFilterCallback> _filter;

    std::vector<BodyProxy*> _bodies;
    std::vector<ColliderProxy*> _standalone;  // colliders with their own collision object
    uint64_t _nextSerial = 1;
    Vector3 _gravity{0.f, -9.81f, 0.f};
    uint32_t _matrix[32];
    bool _hooked = false;

    std::vector<Point> _points;
    std::vector<Record> _records;
    std::vector<PairState> _current, _previous;
    std::vector<Event> _events;
    Collision _collision;
    std::vector<ColliderProxy*> _reattach;  // re-parented under another body (or out of one)

    // Proxies are recycled, and so is the scratch list of colliders a body takes or hands back:
    // culling switches whole blocks on and off all race long.
    ColliderProxy* NewColliderProxy();
    void FreeColliderProxy(ColliderProxy* cp);
    BodyProxy* NewBodyProxy();
    void FreeBodyProxy(BodyProxy* bp);
    static constexpr int ProxyPrewarm = 256, ProxyRoom = 1024;
    static constexpr int BulletPrewarm = 64;
    std::vector<std::unique_ptr<ColliderProxy>> _freeColliders;
    std::vector<std::unique_ptr<BodyProxy>> _freeBodies;
    std::vector<Collider*> _colliderScratch;
    std::vector<ColliderProxy*> _proxyScratch;
};

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quat::Make(q.x(), q.y(), q.z(), q.w()); }

}  // namespace engine::detail
