/*
 * Turns finger movement into a clamped content offset and fits the view around the banner. Drags,
 * re-enabling and BannerInset's per-frame pass all go through SetOffset, so one clamp serves them.
 * The finger subscription ends on disable, while the offset is kept.
 */
#include "game/screens/ShopScroll.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/ScreenLink.h"
#include "game/screens/ServiceLayouts.h"

namespace skylane {
using namespace engine;

void ShopScroll::OnEnable() {
    if (!_fingers) _fingers = Input::OnFingerUpdate().Subscribe([this](const Finger& f) { OnFinger(f); });
    SetOffset(_offset);
}

void ShopScroll::OnDisable() {
    if (_fingers) _fingers->Dispose();
    _fingers.reset();
    // Forgets a drag in progress: after re-enabling, scrolling needs a new press in the view.
    _finger = -1000000;
    _dragging = false;
}

float ShopScroll::MaxOffset() const {
    const float viewHeight = view ? view->rect().height : 0.f;
    // Content of 900 in a view of 600 gives 300; shorter content gives 0, keeping the clamp's
    // bounds in order.
    return std::max(0.f, contentHeight - viewHeight);
}

void ShopScroll::SetOffset(float offset) {
    _offset = std::clamp(offset, 0.f, MaxOffset());
    if (auto* rt = GetComponent<RectTransform>()) rt->anchoredPosition.y = _offset;
}

void ShopScroll::OnFinger(const Finger& f) {
    if (f.Down && view && view->ContainsScreenPoint(f.ScreenPosition)) {
        _finger = f.Index;
        _dragging = false;
        _startOffset = _offset;
        return;
    }
    if (f.Index != _finger) return;
    const float moved = f.ScreenPosition.y - f.StartScreenPosition.y;
    if (!_dragging && std::abs(moved) > DragThreshold) {
        _dragging = true;
        EventSystem::CancelPress(f.Index);
    }
    // Screen pixels become reference pixels: 60 moved at scale 2 adds 30 to the offset held at the
    // press.
    if (_dragging) SetOffset(_startOffset + moved / std::max(Canvas::ScaleFactor(), 0.0001f));
    if (f.Up) {
        _finger = -1000000;
        _dragging = false;
    }
}

void BannerInset::LateUpdate() {
    ScreenAds* a = ads ? ads : ScreenAds::Current();
    const float inset = a && a->BannerShown() ? ServiceLayouts::BannerStrip : 0.f;
    // The initial -1 makes the first pass set the height even without a banner.
    if (view && inset != _inset) {
        _inset = inset;
        view->sizeDelta.y = -top - inset;
    }
    // The view's rectangle follows at the next layout pass: clamp again every frame.
    for (ShopScroll* s : scrolls)
        if (s && s->isActiveAndEnabled()) s->SetOffset(s->Offset());
}

}  // namespace skylane
