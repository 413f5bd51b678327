#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    ColliderShape shapeType() const override { return ColliderShape::Box; }
    // Full size in the object's local space (scaled by the transform).
    const Vector3& size() const { return _size; }
    void SetSize(const Vector3& s);
    // Half size in world units.
    Vector3 WorldHalfExtents() const;

    Bounds bounds() const override;
    Vector3 ClosestPoint(const Vector3& p) const override;

private:
    Vector3 _size{1.f};
};

}  // namespace engine
