#pragma once
// One jetpack model with the markers where its two flames go. The flame systems may be shared by
// every model of one equipment: activating a model moves them onto it.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/character/AppearanceIds.h"

namespace engine {
class ParticleSystem;
}

namespace skylane {

class JetpackItem : public engine::Component {
public:
    JetpackType type = JetpackType::Standart;
    engine::Transform* rightFlameLocalPosition = nullptr;
    engine::Transform* leftFlameLocalPosition = nullptr;
    engine::ParticleSystem* leftFlameModel = nullptr;
    engine::ParticleSystem* rightFlameModel = nullptr;
    bool hasFlames = true;
    // The flame colours of this model (nozzle to tip) and its size at the nozzle, metres; applied
    // to the shared flame systems when the model is activated.
    engine::Color flameCore{1.f, 0.85f, 0.4f, 1.f};
    engine::Color flameTip{1.f, 0.25f, 0.05f, 0.f};
    float flameSize = 0.3f;

    void Awake() override;
    bool WantsUpdates() const override { return false; }

    JetpackType GetJetpackType() const { return type; }
    void Activate();
    void Deactivate();
    void PlayFlames();
    void StopFlames();

private:
    // Taken when created, or on first use for a model whose flames were set after that.
    void TakeFlames();
    engine::Transform* _transform = nullptr;
    engine::Transform* _leftFlame = nullptr;
    engine::Transform* _rightFlame = nullptr;
};

}  // namespace skylane
