/*
 * Sets up anchors for common layouts, forwards scale and z rotation to the object's transform, and
 * converts between the element's own rectangle, canvas units and screen pixels.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

namespace engine {

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    // Size is the anchor span plus sizeDelta, so an inset of 10 in a 400-wide parent gives 400 -
    // 20 = 380.
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {-2 * inset, -2 * inset};
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotPoint) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    pivot = pivotPoint;
}

Vector3 RectTransform::localScale() const { return transform()->localScale(); }
void RectTransform::SetLocalScale(const Vector3& s) { transform()->SetLocalScale(s); }
float RectTransform::localRotationZ() const { return transform()->localEulerAngles().z; }
void RectTransform::SetLocalRotationZ(float degrees) { transform()->SetLocalEulerAngles({0, 0, degrees}); }

void RectTransform::GetWorldCorners(Vector2 out[4]) const {
    Rect r = _rect;
    const Vector2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) out[i] = _toCanvas.Apply(local[i]) * _canvasScale;
}

void RectTransform::GetScreenCorners(Vector2 out[4]) const {
    GetWorldCorners(out);
    for (int i = 0; i < 4; ++i) out[i].y = _screenHeight - out[i].y;
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const {
    // Undoes GetWorldCorners in reverse order, canvas scale first and matrix second. Testing in
    // own space keeps the hit exact for rotated elements.
    Vector2 local = _toCanvas.Inverse().Apply(p / _canvasScale);
    return _rect.Contains(local);
}

}  // namespace engine
