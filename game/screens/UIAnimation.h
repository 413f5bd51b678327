#pragma once
// A group that slides between an off-screen and an on-screen anchored position. Prepare parks it
// off-screen and hidden; Show activates it when its tween starts (after showDelay) and slides it in;
// Hide slides it out and deactivates it after running the completion action. Times in seconds,
// positions in reference pixels.
#include <functional>

#include "engine/math/Mathf.h"
#include "engine/tween/Tween.h"

namespace engine {
class RectTransform;
}

namespace skylane {

struct UIAnimation {
    engine::RectTransform* transform = nullptr;
    engine::Vector2 positionStart{0.f};
    engine::Vector2 positionFinish{0.f};
    float showDuration = 1.f;
    float hideDuration = 0.5f;
    float showDelay = 0.f;
    float hideDelay = 0.f;

    void Prepare();
    void Show(engine::Ease curve, std::function<void()> onComplete = nullptr);
    void Hide(engine::Ease curve, std::function<void()> onComplete = nullptr);
    bool IsActive() const;

private:
    void Slide(engine::Vector2 from, engine::Vector2 to, float duration, float delay, engine::Ease curve,
               bool showing, std::function<void()> onComplete);
    engine::Tween _tween;
};

}  // namespace skylane
