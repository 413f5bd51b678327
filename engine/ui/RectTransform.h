#pragma once
// The layout rectangle of a UI element, relative to its parent's rectangle.
// Canvas units: reference pixels, origin at the parent's bottom-left, y up.
//   anchor points = parent rect min + anchorMin/anchorMax x parent size
//   size          = (anchor max point - anchor min point) + sizeDelta
//   pivot point   = lerp(anchor min point, anchor max point, pivot) + anchoredPosition
// Scale and rotation (the GameObject's local scale, local rotation about z) apply about the pivot.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class CanvasGroup;
class Graphic;
class GridLayoutGroup;
class RectMask;
class Selectable;

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.f, 0.f};
    Vector2 sizeDelta{100.f, 100.f};

    bool WantsUpdates() const override { return false; }

    // Convenience setups.
    void Stretch(float inset = 0.f);  // fill the parent, inset on every side
    void Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotPoint = {0.5f, 0.5f});

    Vector3 localScale() const;
    void SetLocalScale(const Vector3& s);
    float localRotationZ() const;  // degrees
    void SetLocalRotationZ(float degrees);

    // Valid after the canvas's layout pass (Canvas::UpdateLayout, run every frame).
    // The rectangle in the element's own space (origin at the pivot).
    Rect rect() const { return _rect; }
    // Own space -> canvas units.
    const Affine2& localToCanvas() const { return _toCanvas; }
    // Corners bottom-left, top-left, top-right, bottom-right in screen pixels with the origin
    // at the bottom-left (world space of a screen canvas).
    void GetWorldCorners(Vector2 out[4]) const;
    // Same corners in window pixels with the origin at the top-left (as drawn).
    void GetScreenCorners(Vector2 out[4]) const;
    // Is the screen point (bottom-left origin) inside the rectangle?
    bool ContainsScreenPoint(Vector2 p) const;
    // Screen pixels per canvas unit of the canvas that laid this element out; 0 before any did.
    float layoutScale() const { return _layoutScale; }

private:
    friend class Canvas;
    // The other UI components of this object, looked up again when any object's set changes.
    struct Parts {
        uint64_t version = 0;
        Selectable* selectable = nullptr;
        CanvasGroup* group = nullptr;
        Graphic* graphic = nullptr;
        GridLayoutGroup* grid = nullptr;
        RectMask* mask = nullptr;
    } _parts;
    Rect _rect;
    Affine2 _toCanvas;
    float _canvasScale = 1.f;
    float _layoutScale = 0.f;
    float _screenHeight = 0.f;
};

}  // namespace engine
