#pragma once
// Drags a tall content rectangle up and down inside its view. A finger that goes down in the view
// and moves more than DragThreshold pixels scrolls: what it pressed is let go without a click, so a
// scroll never buys or selects. The content's top stays between the view's top and the point where
// its bottom meets the view's bottom.
#include <vector>

#include "engine/core/Component.h"
#include "engine/rx/Disposable.h"

namespace engine {
class RectTransform;
struct Finger;
}  // namespace engine

namespace skylane {

class ScreenAds;

class ShopScroll : public engine::Component {
public:
    static constexpr float DragThreshold = 24.f;  // screen pixels
    engine::RectTransform* view = nullptr;
    float contentHeight = 0.f;  // reference pixels; the content's top-anchored offset runs 0..max

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }
    // Scrolls to this offset (clamped).
    void SetOffset(float offset);
    float Offset() const { return _offset; }
    float MaxOffset() const;

private:
    void OnFinger(const engine::Finger& f);
    engine::rx::Disposable _fingers;
    int _finger = -1000000;
    bool _dragging = false;
    float _startOffset = 0.f;
    float _offset = 0.f;
};

// Keeps the grids' view above the bottom banner while one shows, so the last row can be scrolled
// into sight: the view runs from `top` (reference pixels under the screen's top) down to the
// screen's bottom, or to the banner's strip.
class BannerInset : public engine::Component {
public:
    engine::RectTransform* view = nullptr;
    float top = 0.f;
    ScreenAds* ads = nullptr;  // none: the service of the platform, if any
    std::vector<ShopScroll*> scrolls;  // clamped again when the view's height changes

    void LateUpdate() override;
    float Inset() const { return _inset; }

private:
    float _inset = -1.f;
};

}  // namespace skylane
