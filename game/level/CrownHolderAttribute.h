#pragma once
// Marks the crown holder: the crown model the racer registry moves onto the leader, and the
// audio source it plays when the player takes the lead.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace skylane {

class CrownHolderAttribute : public engine::Component {
public:
    engine::Transform* crown = nullptr;
    // The crown's sound: the object that carries the audio source once audio is wired in.
    engine::Transform* audioSource = nullptr;
    const char* soundName = "Crown";

    engine::Transform* GetCrown() const { return crown; }
    engine::Transform* GetAudioSource() const { return audioSource; }
    bool WantsUpdates() const override { return false; }
};

}  // namespace skylane
