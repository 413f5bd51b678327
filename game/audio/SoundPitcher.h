#pragma once
// Small per-instance variation for one-shot sources placed in templates, so copies of the
// same template do not sound identical.
#include "engine/core/Component.h"

namespace skylane {

class SoundPitcher : public engine::Component {
public:
    void Awake() override;
    bool WantsUpdates() const override { return false; }
};

}  // namespace skylane
