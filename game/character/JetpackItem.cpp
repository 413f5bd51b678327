/*
 * Moves a pair of flame particle systems onto one jetpack model, colours them, and starts or stops
 * them. Since several models may point at the same pair, the previous model must be deactivated
 * before the next is activated.
 */
#include "game/character/JetpackItem.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace skylane {

void JetpackItem::Awake() { TakeFlames(); }

void JetpackItem::TakeFlames() {
    if (!hasFlames) return;
    _transform = transform();
    if (leftFlameModel) _leftFlame = leftFlameModel->transform();
    if (rightFlameModel) _rightFlame = rightFlameModel->transform();
}

void JetpackItem::Activate() {
    if (!hasFlames) return;
    // Flames assigned after Awake have no cached transform yet, so they are fetched here.
    if (!_transform || (leftFlameModel && !_leftFlame) || (rightFlameModel && !_rightFlame)) TakeFlames();
    if (_leftFlame) _leftFlame->gameObject()->SetActive(true);
    if (_rightFlame) _rightFlame->gameObject()->SetActive(true);
    PlayFlames();
    auto place = [this](engine::Transform* flame, engine::Transform* marker) {
        if (!flame) return;
        flame->SetParent(_transform, false);
        if (marker) {
            // Flame and marker share the model as parent, so local values can be copied directly.
            flame->SetLocalPosition(marker->localPosition());
            flame->SetLocalRotation(marker->localRotation());
        }
    };
    place(_leftFlame, leftFlameLocalPosition);
    place(_rightFlame, rightFlameLocalPosition);
    for (engine::ParticleSystem* ps : {leftFlameModel, rightFlameModel}) {
        if (!ps) continue;
        ps->startColor = flameCore;
        ps->startSize = flameSize;
        // At 60% of its life a dot is 70% of the way to the tip colour: with the defaults, green
        // goes 0.85, 0.43, 0.25.
        ps->colorOverLifetime.keys.assign({{0.f, flameCore}, {0.6f, flameCore + (flameTip - flameCore) * 0.7f},
                                           {1.f, flameTip}});
    }
}

void JetpackItem::Deactivate() {
    if (!hasFlames) return;
    StopFlames();
    if (_leftFlame) _leftFlame->gameObject()->SetActive(false);
    if (_rightFlame) _rightFlame->gameObject()->SetActive(false);
}

void JetpackItem::PlayFlames() {
    if (!hasFlames) return;
    if (leftFlameModel) leftFlameModel->Play();
    if (rightFlameModel) rightFlameModel->Play();
}

void JetpackItem::StopFlames() {
    if (!hasFlames) return;
    if (leftFlameModel) leftFlameModel->Stop();
    if (rightFlameModel) rightFlameModel->Stop();
}

}  // namespace skylane
