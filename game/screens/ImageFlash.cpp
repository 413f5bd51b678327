/*
 * Runs one endless tween on the colour of the Image beside it; the tween's functions hold that
 * image by raw pointer, so OnDestroy kills the tween.
 */
#include "game/screens/ImageFlash.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace skylane {
using namespace engine;

void ImageFlash::Start() {
    Image* img = gameObject()->GetComponent<Image>();
    if (!img) return;
    _startColor = img->color;
    _tween = Tweens::To([img] { return img->color; }, [img](Color c) { img->color = c; }, flashColor, duration)
                 .SetDelay(delay)
                 .SetEase(Ease::OutQuad)
                 .SetLoops(-1, LoopType::Yoyo)
                 .SetTarget(gameObject());
}

}  // namespace skylane
