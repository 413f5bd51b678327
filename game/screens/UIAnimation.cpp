/*
 * Moves one rect between two anchored positions with a single tween. Show and Hide share Slide and
 * differ in direction, timing and whether the object is switched on at the start or off at the
 * end.
 */
#include "game/screens/UIAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace skylane {
using namespace engine;

void UIAnimation::Prepare() {
    if (!transform) return;
    // A slide still running would overwrite the parked position.
    _tween.Kill();
    transform->anchoredPosition = positionStart;
    transform->gameObject()->SetActive(false);
}

bool UIAnimation::IsActive() const { return transform && transform->gameObject()->activeSelf(); }

void UIAnimation::Slide(Vector2 from, Vector2 to, float duration, float delay, Ease curve, bool showing,
                        std::function<void()> onComplete) {
    if (!transform) return;
    // A new slide replaces one still running, so two never fight over the position.
    _tween.Kill();
    RectTransform* rt = transform;
    // The tween runs a fraction, not the position: from y -200 to 0, u 0.25 gives -150. A curve
    // that overshoots 1 carries the group past its end point.
    _tween = Tweens::To([] { return 0.f; }, [rt, from, to](float u) { rt->anchoredPosition = from + (to - from) * u; },
                        1.f, duration)
                 .SetDelay(delay)
                 .SetEase(curve)
                 .SetTarget(rt->gameObject());
    if (showing) _tween.OnStart([rt] { rt->gameObject()->SetActive(true); });
    _tween.OnComplete([rt, showing, done = std::move(onComplete)] {
        // The action comes first, so it runs before this slide switches the group off.
        if (done) done();
        if (!showing) rt->gameObject()->SetActive(false);
    });
}

void UIAnimation::Show(Ease curve, std::function<void()> onComplete) {
    Slide(positionStart, positionFinish, showDuration, showDelay, curve, true, std::move(onComplete));
}

void UIAnimation::Hide(Ease curve, std::function<void()> onComplete) {
    Slide(positionFinish, positionStart, hideDuration, hideDelay, curve, false, std::move(onComplete));
}

}  // namespace skylane
