/*
 * Plays the popup as separate tweens for position, text alpha and icon alpha. Start plays it
 * unless a caller has already done so; the first Play records the starting position and alphas,
 * and a later one returns to them before animating again. The text's alpha tween ends the popup:
 * its completion hides or destroys the object.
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
    if (!_played) Play();
}

void TextPopupAnimation::Play() {
    GameObject* go = gameObject();
    auto* rect = go->GetComponent<RectTransform>();
    if (!_played) {
        _played = true;
        if (rect) _home = rect->anchoredPosition;
        if (_text) _textAlpha = _text->color.a;
        if (icon) _iconAlpha = icon->color.a;
    } else {
        // Killed before the restore, or a tween still running could write over the restored
        // values.
        _positionTween.Kill();
        _alphaTween.Kill();
        _iconTween.Kill();
        if (rect) rect->anchoredPosition = _home;
        if (_text) _text->color.a = _textAlpha;
        if (icon) icon->color.a = _iconAlpha;
    }
    if (icon) {
        Image* img = icon;
        _iconTween = Tweens::ToAlpha([img] { return img->color; }, [img](Color c) { img->color = c; }, 0.f, duration)
                         .SetTarget(img->gameObject());
    }
    if (RectTransform* rt = rect) {
        Vector2 from = _home;
        float h = animationHeight;
        // OutBack overshoots before it settles: with a height of 160, a u of 1.1 puts the text 176
        // up, then it comes back to 160.
        _positionTween = Tweens::To([] { return 0.f; }, [rt, from, h](float u) { rt->anchoredPosition = from + Vector2(0.f, h * u); },
                                    1.f, duration)
                             .SetDelay(delay)
                             .SetEase(Ease::OutBack)
                             .SetTarget(go);
    }
    Text* t = _text;
    _alphaTween = Tweens::To([] { return 1.f; },
                             [t](float a) {
                                 // The same overshoot takes a below 0, hence the clamp.
                                 if (t) t->color.a = a < 0.f ? 0.f : a;
                             },
                             0.f, duration)
                      .SetDelay(delay)
                      .SetEase(Ease::OutBack)
                      .SetTarget(go)
                      .OnComplete([this, go] {
                          _positionTween.Kill();
                          if (reusable)
                              go->SetActive(false);
                          else
                              Destroy(go);
                      });
}

void TextPopupAnimation::OnDestroy() {
    // The setters hold raw pointers, so the tweens must not outlive the popup.
    _positionTween.Kill();
    _alphaTween.Kill();
    _iconTween.Kill();
}

}  // namespace skylane
