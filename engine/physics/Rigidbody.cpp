/*
 * Stores a body's settings and passes them to Bullet through a proxy that exists only while the
 * body is in the physics world. Setters write the field first and push it on if there is a proxy;
 * otherwise AddBody picks up the stored values later. Velocities are read from the live Bullet
 * body when there is one and from the stored copy otherwise. Pose targets wait on the proxy for
 * the next PreStep, while forces go straight to Bullet and are dropped for a kinematic body or one
 * outside the world.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

using detail::FromBt;
using detail::PhysicsWorld;
using detail::ToBt;

// RemoveBody clears _proxy, so this does nothing after OnDisable or OnDestroy has run. The test
// also keeps a body that never joined from creating the world during teardown.
Rigidbody::~Rigidbody() {
    if (_proxy) PhysicsWorld::Get().RemoveBody(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(this); }
void Rigidbody::OnDisable() { PhysicsWorld::Get().RemoveBody(this); }
void Rigidbody::OnDestroy() { PhysicsWorld::Get().RemoveBody(this); }

Vector3 Rigidbody::velocity() const { return _proxy ? FromBt(_proxy->body->getLinearVelocity()) : _velocity; }

void Rigidbody::SetVelocity(const Vector3& v) {
    _velocity = v;
    // On a kinematic body only the stored copy changes, and velocity() goes on reporting Bullet's
    // value.
    if (_proxy && !_isKinematic) {
        _proxy->body->setLinearVelocity(ToBt(v));
        // A zero velocity does not wake the body, so zeroing a resting body again and again lets
        // it sleep.
        if (glm::dot(v, v) > 0.f) _proxy->body->activate();
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return _proxy ? FromBt(_proxy->body->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    _angularVelocity = w;
    if (_proxy && !_isKinematic) {
        _proxy->body->setAngularVelocity(ToBt(w));
        if (glm::dot(w, w) > 0.f) _proxy->body->activate();
    }
}

void Rigidbody::SetMass(float m) {
    // Bullet takes mass 0 to mean immovable, so zero, negative and NaN input all become 1e-7.
    _mass = m > 1e-7f ? m : 1e-7f;
    if (_proxy) PhysicsWorld::Get().ApplySettings(_proxy);
}

void Rigidbody::SetDrag(float d) {
    _drag = d < 0.f ? 0.f : d;
    if (_proxy) PhysicsWorld::Get().ApplySettings(_proxy);
}

void Rigidbody::SetAngularDrag(float d) {
    _angularDrag = d < 0.f ? 0.f : d;
    if (_proxy) PhysicsWorld::Get().ApplySettings(_proxy);
}

void Rigidbody::SetUseGravity(bool g) {
    if (_useGravity == g) return;
    _useGravity = g;
    if (_proxy) PhysicsWorld::Get().ApplyGravity(_proxy);
}

void Rigidbody::SetIsKinematic(bool k) {
    if (_isKinematic == k) return;
    if (_proxy && k) {
        // Read the motion now, as both velocities are zeroed further down.
        _velocity = FromBt(_proxy->body->getLinearVelocity());
        _angularVelocity = FromBt(_proxy->body->getAngularVelocity());
    }
    _isKinematic = k;
    if (!_proxy) return;
    PhysicsWorld::Get().ApplySettings(_proxy);
    // Mesh colliders become a convex hull on a dynamic body but may stay a triangle mesh on a
    // kinematic one, so shapes are rebuilt after the flag has changed.
    PhysicsWorld::Get().RebuildShapes(_proxy);
    if (k) {
        _proxy->body->setLinearVelocity(btVector3(0, 0, 0));
        _proxy->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    // The body's frame follows the transform from here on (either way).
    _proxy->body->setInterpolationWorldTransform(_proxy->body->getWorldTransform());
}

void Rigidbody::SetConstraints(int c) {
    // Drops bits that are no constraint: 17 (1 + 16) is stored as 16, FreezeRotationX.
    _constraints = c & FreezeAll;
    if (_proxy) {
        PhysicsWorld::Get().ApplySettings(_proxy);
        // Bullet's factors limit forces and impulses, not motion the body already has. Multiplying
        // by the factors ApplySettings just set stops the frozen axes: with Y frozen, (3, -2, 0)
        // becomes (3, 0, 0).
        btVector3 w = _proxy->body->getAngularVelocity() * _proxy->body->getAngularFactor();
        btVector3 v = _proxy->body->getLinearVelocity() * _proxy->body->getLinearFactor();
        _proxy->body->setAngularVelocity(w);
        _proxy->body->setLinearVelocity(v);
    }
}

void Rigidbody::SetFreezeRotation(bool f) {
    // Only the three rotation bits change; clearing them from FreezeAll (126) leaves 14,
    // FreezePosition.
    SetConstraints(f ? (_constraints | FreezeRotation) : (_constraints & ~FreezeRotation));
}

void Rigidbody::SetSleepingDisabled(bool d) {
    if (_sleepingDisabled == d) return;
    _sleepingDisabled = d;
    if (_proxy) PhysicsWorld::Get().ApplySettings(_proxy);
}

bool Rigidbody::IsSleeping() const { return _proxy && _proxy->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
    // The forced form also works on kinematic bodies, which a plain activate() skips.
    if (_proxy) _proxy->body->activate(true);
}

void Rigidbody::Sleep() {
    // ApplySettings puts sleepless and kinematic bodies in DISABLE_DEACTIVATION, which
    // setActivationState cannot leave. Going on would only wipe their velocity.
    if (!_proxy || _sleepingDisabled || _isKinematic) return;
    _proxy->body->setLinearVelocity(btVector3(0, 0, 0));
    _proxy->body->setAngularVelocity(btVector3(0, 0, 0));
    _proxy->body->setActivationState(ISLAND_SLEEPING);
}

Vector3 Rigidbody::position() const { return transform()->position(); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }

Vector3 Rigidbody::worldCenterOfMass() const {
    // With one solid collider the Bullet frame sits on that shape, so this can differ from
    // position(); with several or none it matches the object's own origin.
    return _proxy ? FromBt(_proxy->body->getCenterOfMassPosition()) : transform()->position();
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!_proxy) {
        transform()->SetPosition(p);
        return;
    }
    // Only noted here; a second call before the next PreStep replaces the first. Position and
    // rotation have separate flags, so either can be moved alone.
    _proxy->hasMovePosition = true;
    _proxy->movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!_proxy) {
        transform()->SetRotation(q);
        return;
    }
    _proxy->hasMoveRotation = true;
    _proxy->moveRotation = q;
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    if (!_proxy || _isKinematic) return;
    btRigidBody* b = _proxy->body.get();
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(ToBt(f)); break;
        // Bullet divides by the mass, so multiplying first cancels it: mass 2 and f = 3 give 6 / 2
        // = 3 units per second squared. Forces act over the next step, impulses change the
        // velocity at once.
        case ForceMode::Acceleration: b->applyCentralForce(ToBt(f * _mass)); break;
        case ForceMode::Impulse: b->applyCentralImpulse(ToBt(f)); break;
        case ForceMode::VelocityChange: b->applyCentralImpulse(ToBt(f * _mass)); break;
    }
    b->activate();
}

void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) {
    AddForce(transform()->TransformDirection(f), mode);
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (!_proxy || _isKinematic) return;
    btRigidBody* b = _proxy->body.get();
    float dt = Time::FixedDeltaTime();
    switch (mode) {
        case ForceMode::Force: b->applyTorque(ToBt(t)); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(ToBt(t)); break;
        case ForceMode::Acceleration:
            // Bypasses the inertia tensor by adding one step's worth of spin directly: 10 rad/s²
            // at a step of 0.02 adds 0.2 rad/s. setAngularVelocity ignores the angular factor, so
            // frozen axes are masked by hand.
            b->setAngularVelocity(b->getAngularVelocity() + ToBt(t * dt) * b->getAngularFactor());
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + ToBt(t) * b->getAngularFactor());
            break;
    }
    b->activate();
}

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode) {
    if (!_proxy || _isKinematic) return;
    btRigidBody* b = _proxy->body.get();
    // Bullet wants the lever arm from the centre of mass, not a world point; the arm is what turns
    // part of the push into spin.
    btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: b->applyForce(ToBt(f), rel); break;
        case ForceMode::Acceleration: b->applyForce(ToBt(f * _mass), rel); break;
        case ForceMode::Impulse: b->applyImpulse(ToBt(f), rel); break;
        case ForceMode::VelocityChange: b->applyImpulse(ToBt(f * _mass), rel); break;
    }
    b->activate();
}

}  // namespace engine
