#pragma once
// Base of every collider. A collider joins the physics world while enabled on an active object:
// it belongs to the nearest Rigidbody among its object and parents, or stands alone as a static
// collider. Shape changes rebuild its physics shape at once.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Rigidbody;
namespace detail {
struct ColliderProxy;
class PhysicsWorld;
}  // namespace detail

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
public:
    ~Collider() override;
    bool WantsUpdates() const override { return false; }

    virtual ColliderShape shapeType() const = 0;

    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool t);
    // Offset of the shape in the object's local space.
    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& c);

    // The Rigidbody this collider moves with (null when static or not in the world).
    Rigidbody* attachedRigidbody() const;
    // World-space bounds of the shape at the transform's current pose.
    virtual Bounds bounds() const = 0;
    // Closest point of the shape to p (world); p itself when inside or on the surface.
    virtual Vector3 ClosestPoint(const Vector3& p) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Called by setters of shape parameters.
    void ShapeChanged();
    // World pose of the shape frame (transform pose with the centre offset applied, no scale).
    void ShapePose(Vector3& position, Quaternion& rotation) const;

private:
    friend class detail::PhysicsWorld;
    detail::ColliderProxy* _proxy = nullptr;
    Vector3 _center{0.f};
    bool _isTrigger = false;
};

}  // namespace engine
