#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    enum Axis { X = 0, Y = 1, Z = 2 };

    ColliderShape shapeType() const override { return ColliderShape::Capsule; }
    float radius() const { return _radius; }
    void SetRadius(float r);
    // Total height, caps included; never less than twice the radius in effect.
    float height() const { return _height; }
    void SetHeight(float h);
    // Local axis the capsule runs along.
    int direction() const { return _direction; }
    void SetDirection(int axis);

    // Radius and half the cylinder length, in world units.
    void WorldDimensions(float& radius, float& halfSegment) const;
    // End points of the inner segment, in world space.
    void WorldSegment(Vector3& a, Vector3& b) const;

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& p) const override;

private:
    float _radius = 0.5f;
    float _height = 2.f;
    int _direction = Y;
};

}  // namespace engine
