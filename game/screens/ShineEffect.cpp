/*
 * Runs two endless tweens, one on the position and one on the colour. Their delay, length, easing
 * and loop are equal, so the fade keeps step with the sweep; change them together.
 */
#include "game/screens/ShineEffect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace skylane {
using namespace engine;

void ShineEffect::Start() {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    Transform* parent = transform()->parent();
    auto* prt = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
    // Without a rect on both the object and its parent there is nothing to measure, and no tween
    // starts.
    if (!rt || !prt) return;
    // The layout pass may not have run yet for a fresh object: fall back to the declared size.
    Vector2 size = prt->rect().width > 0.f ? Vector2(prt->rect().width, prt->rect().height) : prt->sizeDelta;
    float h = size.y, w = size.x;
    // With a 600 by 150 parent the run goes from x = -150 to x = 600.
    rt->anchoredPosition = {-h, 0.f};
    _shine = Tweens::To([rt] { return rt->anchoredPosition; }, [rt](Vector2 p) { rt->anchoredPosition = p; },
                        Vector2(w, 0.f), SweepSeconds)
                 .SetDelay(PauseSeconds)
                 .SetEase(Ease::OutQuad)
                 .SetLoops(-1, LoopType::Restart)
                 .SetTarget(gameObject());
    // An object without an Image still sweeps, just without the fade.
    if (auto* img = gameObject()->GetComponent<Image>())
        _alpha = Tweens::To([img] { return img->color; }, [img](Color c) { img->color = c; },
                            Color(1.f, 1.f, 1.f, 0.1f), SweepSeconds)
                     .SetDelay(PauseSeconds)
                     .SetEase(Ease::OutQuad)
                     .SetLoops(-1, LoopType::Restart)
                     .SetTarget(gameObject());
}

}  // namespace skylane
