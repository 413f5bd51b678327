/*
 * Starts up to three tweens side by side: the rise, the text fade and the icon fade. The text fade
 * sets the lifetime: its completion destroys the object, and OnDestroy stops whatever still runs.
 */
#include "game/screens/TextPopupAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace skylane {
using namespace engine;

void TextPopupAnimation::Awake() { _text = gameObject()->GetComponent<Text>(); }

void TextPopupAnimation::Start() {
    GameObject* go = gameObject();
    if (icon) {
        Image* img = icon;
        // No delay here: with delay 0.5 and duration 1 the icon is gone half a second before the
        // text.
        _iconTween = Tweens::ToAlpha([img] { return img->color; }, [img](Color c) { img->color = c; }, 0.f, duration)
                         .SetTarget(img->gameObject());
    }
    if (auto* rt = go->GetComponent<RectTransform>()) {
        // Read once, so the popup must be in place before Start; the rise overwrites later moves.
        Vector2 from = rt->anchoredPosition;
        float h = animationHeight;
        _positionTween = Tweens::To([] { return 0.f; }, [rt, from, h](float u) { rt->anchoredPosition = from + Vector2(0.f, h * u); },
                                    1.f, duration)
                             .SetDelay(delay)
                             .SetEase(Ease::OutBack)
                             .SetTarget(go);
    }
    Text* t = _text;
    _alphaTween = Tweens::To([] { return 1.f; },
                             [t](float a) {
                                 // Ease-out-back overshoots its end, which would take alpha below
                                 // 0 before it settles.
                                 if (t) t->color.a = a < 0.f ? 0.f : a;
                             },
                             0.f, duration)
                      .SetDelay(delay)
                      .SetEase(Ease::OutBack)
                      .SetTarget(go)
                      .OnComplete([this, go] {
                          // The rise writes through a raw rect pointer, so it stops before the
                          // object goes.
                          _positionTween.Kill();
                          Destroy(go);
                      });
}

void TextPopupAnimation::OnDestroy() {
    _positionTween.Kill();
    _alphaTween.Kill();
    _iconTween.Kill();
}

}  // namespace skylane
