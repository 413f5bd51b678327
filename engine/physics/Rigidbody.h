#pragma once
// A body driven by the physics world. Settings live here and are pushed to the world while the
// body is in it (enabled on an active object); the transform follows the body after each step,
// and moving the transform by script teleports the body before the next one.
// Colliders on the body's object and children (up to the next body) form one compound shape;
// each collider is filtered by its own object's layer.
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace detail {
struct BodyProxy;
class PhysicsWorld;
}  // namespace detail

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Bit flags; the values match the usual editor enumeration.
enum RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;
    bool WantsUpdates() const override { return false; }

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(const Vector3& w);

    float mass() const { return _mass; }
    void SetMass(float m);
    float drag() const { return _drag; }  // per second: v *= 1 / (1 + drag * dt) each step
    void SetDrag(float d);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float d);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool g);
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool k);

    int constraints() const { return _constraints; }
    void SetConstraints(int c);
    bool freezeRotation() const { return (_constraints & FreezeRotation) == FreezeRotation; }
    void SetFreezeRotation(bool f);
    // Never lets the body fall asleep (racers steer it every step).
    bool sleepingDisabled() const { return _sleepingDisabled; }
    void SetSleepingDisabled(bool d);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // Pose of the body (the transform's after the last step or teleport).
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 worldCenterOfMass() const;
    // Kinematic bodies sweep to the target during the next step (pushing what they meet);
    // dynamic bodies are placed there.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& t, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class detail::PhysicsWorld;
    detail::BodyProxy* _proxy = nullptr;
    float _mass = 1.f;
    float _drag = 0.f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _sleepingDisabled = false;
    int _constraints = None;
    // Kept while out of the world so a re-enabled body resumes its motion.
    Vector3 _velocity{0.f};
    Vector3 _angularVelocity{0.f};
};

}  // namespace engine
