#pragma once
// An image that pulses towards flashColor and back, without end, from the moment it is created.
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
}

namespace skylane {

class ImageFlash : public engine::Component {
public:
    engine::Color flashColor{1.f, 1.f, 1.f, 1.f};
    float duration = 0.5f;  // seconds each way
    float delay = 0.f;

    // The pulse starts on the first frame the image is live, with the colour it had then.
    void Start() override;
    void OnDestroy() override { _tween.Kill(); }
    engine::Color StartColor() const { return _startColor; }

private:
    engine::Color _startColor{1.f, 1.f, 1.f, 1.f};
    engine::Tween _tween;
};

}  // namespace skylane
