/*
 * Fits a 3D model to a UI rectangle by comparing two boxes, the rectangle's corners and the
 * renderers' joint bounds. Their ratio per axis is narrowed to one factor by the fit mode and
 * multiplied into the parent's current scale. Start and LateUpdate set this off, and LateUpdate
 * does so only when the rectangle's size differs from the last one seen.
 */
#include "game/screens/CanvasElement3D.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace skylane {
using namespace engine;

void CanvasElement3D::Start() {
    if (auto* rt = gameObject()->GetComponent<RectTransform>()) _lastSize = rt->rect().size();
    if (scaleOnStart) ScaleRenderer(1.f);
}

void CanvasElement3D::LateUpdate() {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    Vector2 size = rt->rect().size();
    if (size == _lastSize) return;
    // Recorded even with autoUpdate off, so switching it on later refits only at the next size
    // change.
    _lastSize = size;
    if (autoUpdate) ScaleRenderer(1.f);
}

void CanvasElement3D::ScaleRenderer(float k) {
    if (parentTransform) parentTransform->SetLocalScale(TargetScale(k));
}

Vector3 CanvasElement3D::TargetScale(float k) const {
    Vector3 s = parentTransform ? parentTransform->localScale() : Vector3(1.f);
    return s * FittingScaleFactor() * k;
}

float CanvasElement3D::FittingScaleFactor() const {
    Vector2 f2 = CalculateScaleFactor();
    float f;
    switch (fit) {
        case Fit::height: f = f2.y; break;
        case Fit::width: f = f2.x; break;
        case Fit::best: f = std::fmin(f2.x, f2.y); break;
        default: f = 1.f; break;
    }
    if (std::isnan(f) || std::isinf(f)) return 1.f;
    // A collapsed rectangle must not give scale 0: the model's bounds would then be empty too, the
    // next ratio infinite, and the factor 1 would keep the scale at 0 for good.
    if (FloatNullCheck(f)) return 0.01f;
    return f;
}

Vector2 CanvasElement3D::CalculateScaleFactor() const {
    Vector3 rect = GetBoundsForRectTransform().size();
    Vector3 model = CreateUnifiedBounds(rendererToScale).size();
    return {rect.x / model.x, rect.y / model.y};
}

Bounds CanvasElement3D::CreateUnifiedBounds(const std::vector<MeshRenderer*>& renderers) const {
    Vector3 centre = parentTransform ? parentTransform->position() : Vector3(0.f);
    // The box grows from the parent's position, so the pivot counts as part of the model: one
    // spanning 1 to 3 units beside it measures 3, not 2.
    Bounds b(centre, Vector3(0.f));
    for (MeshRenderer* r : renderers)
        if (r && r->isActiveAndEnabled()) b.Encapsulate(r->bounds());
    return b;
}

Bounds CanvasElement3D::GetBoundsForRectTransform() const {
    auto* rt = const_cast<CanvasElement3D*>(this)->gameObject()->GetComponent<RectTransform>();
    if (!rt) return Bounds(transform()->position(), Vector3(0.f));
    Rect r = rt->rect();
    const Vector2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    auto& corners = const_cast<std::array<Vector3, 4>&>(cornersArray);
    Vector2 half = Canvas::CanvasSize() * 0.5f;
    for (int i = 0; i < 4; ++i) {
        Vector2 c = rt->localToCanvas().Apply(local[i]);
        // Moves the origin to the canvas centre before dividing: x = 300 on a canvas 1000 wide, at
        // 100 per unit, becomes -2.
        corners[i] = stage ? stage->TransformPoint(Vector3(c.x - half.x, c.y - half.y, 0.f) / canvasPerStageUnit)
                           : Vector3(c * Canvas::ScaleFactor(), 0.f);
    }
    Bounds b(0.5f * (corners[0] + corners[2]), Vector3(0.f));
    for (const Vector3& c : corners) b.Encapsulate(c);
    return b;
}

bool CanvasElement3D::FloatNullCheck(float f) { return Mathf::Approximately(f, 0.f); }
bool CanvasElement3D::VectorNullCheck(Vector2 v) { return FloatNullCheck(v.x) && FloatNullCheck(v.y); }
bool CanvasElement3D::VectorNullCheck(Vector3 v) { return FloatNullCheck(v.x) && FloatNullCheck(v.y) && FloatNullCheck(v.z); }

}  // namespace skylane
