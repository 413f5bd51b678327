#pragma once
// A text that rises by animationHeight while it fades out (ease-out-back, after `delay`), then
// removes itself; an optional icon fades with it.
#include "engine/core/Component.h"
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

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Text* _text = nullptr;
    engine::Tween _positionTween;
    engine::Tween _alphaTween;
    engine::Tween _iconTween;
};

}  // namespace skylane
