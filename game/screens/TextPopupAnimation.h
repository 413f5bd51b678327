#pragma once
// A text that rises by animationHeight while it fades out (ease-out-back, after `delay`), then
// removes itself; an optional icon fades with it. A reusable one hides instead, and Play() shows
// it again from where it first started.
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tween.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace skylane {

class TextPopupAnimation : public engine::Component {
public:
    float animationHeight = 160.f;  // reference pixels
    float duration = 1.f;           // seconds
    float delay = 0.f;
    engine::Image* icon = nullptr;
    bool reusable = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Play();
    bool IsPlaying() const { return _alphaTween.IsActive(); }

private:
    engine::Text* _text = nullptr;
    bool _played = false;
    engine::Vector2 _home{0.f};
    float _textAlpha = 1.f, _iconAlpha = 1.f;
    engine::Tween _positionTween;
    engine::Tween _alphaTween;
    engine::Tween _iconTween;
};

}  // namespace skylane
