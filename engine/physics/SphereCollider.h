#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    ColliderShape shapeType() const override { return ColliderShape::Sphere; }
    float radius() const { return _radius; }
    void SetRadius(float r);
    // Radius in world units (the largest axis of the scale applies).
    float WorldRadius() const;

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& p) const override;

private:
    float _radius = 0.5f;
};

}  // namespace engine
