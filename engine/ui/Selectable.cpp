/*
 * Turns pointer hooks into press state, listener calls and slider values. The base class records
 * the pressing finger and whether it is still inside; the overrides of the down, drag, up and
 * cancel hooks call it first, so listeners already see the new state.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

Color Selectable::StateColor() const {
    if (!IsInteractable()) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

void Selectable::OnPointerDown(const Finger& f) {
    _pressFinger = f.Index;
    _pointerInside = true;
}

void Selectable::OnPointerDrag(const Finger&, bool inside) { _pointerInside = inside; }

void Selectable::OnPointerUp(const Finger&, bool) {
    _pressFinger = NoFinger;
    _pointerInside = false;
}

void Selectable::OnPointerCancel() {
    _pressFinger = NoFinger;
    _pointerInside = false;
}

void Button::OnPointerClick(const Finger&) { onClick.Invoke(); }

void HoldArea::OnPointerDown(const Finger& f) {
    Selectable::OnPointerDown(f);
    onPress.Invoke();
}

void HoldArea::OnPointerUp(const Finger& f, bool inside) {
    Selectable::OnPointerUp(f, inside);
    onRelease.Invoke();
}

void HoldArea::OnPointerCancel() {
    // Read before the base call clears it; a cancel without a press must not report a release.
    bool was = isHeld();
    Selectable::OnPointerCancel();
    if (was) onRelease.Invoke();
}

void Slider::SetValue(float v) {
    v = std::clamp(v, 0.f, 1.f);
    // Compared after clamping, so dragging on past an end does not notify again.
    if (v == _value) return;
    _value = v;
    Apply();
    onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float v) {
    _value = std::clamp(v, 0.f, 1.f);
    Apply();
}

void Slider::Apply() {
    if (fillRect) {
        fillRect->anchorMin = {0, 0};
        fillRect->anchorMax = {_value, 1};
        fillRect->anchoredPosition = {0, 0};
        fillRect->sizeDelta = {0, 0};
    }
    if (handleRect) {
        // Both anchors share one x, so the handle keeps the width in its sizeDelta and only moves.
        handleRect->anchorMin = {_value, 0};
        handleRect->anchorMax = {_value, 1};
        handleRect->anchoredPosition = {0, 0};
    }
}

void Slider::FromFinger(const Finger& f) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Vector2 c[4];
    rt->GetWorldCorners(c);
    // Bottom-left and bottom-right corners in screen pixels: with x0 = 100 and x1 = 500, a finger
    // at 200 gives 0.25. Positions beyond the ends are clamped by SetValue.
    float x0 = c[0].x, x1 = c[3].x;
    if (x1 - x0 < 1e-3f) return;
    SetValue((f.ScreenPosition.x - x0) / (x1 - x0));
}

void Slider::OnPointerDown(const Finger& f) {
    Selectable::OnPointerDown(f);
    FromFinger(f);
}

void Slider::OnPointerDrag(const Finger& f, bool inside) {
    Selectable::OnPointerDrag(f, inside);
    FromFinger(f);
}

}  // namespace engine
