/*
 * Lays out a grid of landing places on top of the platform's collider and hands them out at
 * random, while a weak static pointer gives access to the newest platform.
 */
#include "game/pickups/PlatformAttribute.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"

namespace skylane {
using namespace engine;

void PlatformAttribute::Awake() {
    _current = this;
    Layout();
}

void PlatformAttribute::OnDestroy() {
    // An older platform destroyed after a newer one awoke must not clear the newer one's
    // registration.
    if (_current.get() == this) _current = nullptr;
}

void PlatformAttribute::Layout() {
    _positions.clear();
    auto* collider = GetComponent<Collider>();
    if (!collider) {
        Log::Warning("PlatformAttribute: {} has no collider; no landing places", gameObject()->name);
        return;
    }
    const Bounds b = collider->bounds();
    const Vector3 c = b.center, s = b.size();
    const Vector3 R = Vec3::Normalize(transform()->right()), F = Vec3::Normalize(transform()->forward());
    // With a width of 20 and 5 places a side, W is 8 and w is 1.6, so the rows' offsets are 3.2,
    // 1.6, 0, -1.6 and -3.2.
    const float W = 0.4f * s.x, D = 0.4f * s.z;
    const int n = maxPositions;
    const float w = W / (float)n, d = D / (float)n;
    const Vector3 B(c.x, b.max().y, c.z);
    _positions.reserve((size_t)(n * n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            _positions.push_back(B + R * ((W - w) / 2.f - (float)i * w) + F * ((D - d) / 2.f - (float)j * d));
    _specialPosition = B - F * (0.7f * 0.5f * s.z);
}

Vector3 PlatformAttribute::GetPlace() {
    if (_positions.empty()) throw std::out_of_range("PlatformAttribute: no landing place left");
    const int i = Random::Range(0, (int)_positions.size());
    Vector3 p = _positions[(size_t)i];
    _positions.erase(_positions.begin() + i);
    const Vector2 k = Random::InsideUnitCircle();
    // The noise is horizontal only, so the place stays at the height of the platform's top.
    return p + Vector3(k.x * positionNoise, 0.f, k.y * positionNoise);
}

}  // namespace skylane
