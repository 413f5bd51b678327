#pragma once
// A highlight that sweeps across its parent every few seconds: the image runs from just left of
// the parent (one parent height out) to its right edge in 1.5 s after a 3 s pause, fading to a
// faint white, and starts over.
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace skylane {

class ShineEffect : public engine::Component {
public:
    static constexpr float SweepSeconds = 1.5f, PauseSeconds = 3.f;

    void Start() override;
    void OnDestroy() override {
        _shine.Kill();
        _alpha.Kill();
    }

private:
    engine::Tween _shine;
    engine::Tween _alpha;
};

}  // namespace skylane
