/*
 * Shows and hides the visual side of the player's pickups, tricks and finish. Awake looks up the
 * scene's post-processing volume, switches the shells off and prepares the final celebration, so
 * the later setters mostly toggle existing objects. Tricks arrive through a class-wide
 * notification, joined only while the component is enabled. Missing objects are tolerated: each
 * setter skips the parts it has not been given.
 */
#include "game/pickups/RiderEffects.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/tween/Tween.h"
#include "game/fx/FinalFx.h"
#include "game/pickups/RiderCollision.h"

namespace skylane {
using namespace engine;

void RiderEffects::Awake() {
    if (GameObject* volume = GameObject::Find(FinalFx::PostProcessingName))
        _fxVolume = volume->GetComponent<PostProcessVolume>();
    // Points into the volume's own settings, so a change of intensity takes effect there directly;
    // without a volume it stays null and the blur is left alone.
    if (_fxVolume) _motionBlur = &_fxVolume->motionBlur;
    _audioSource = GetComponent<AudioSource>();
    if (magnet) magnet->SetActive(false);
    PrepareFinalFx();
    if (forceField) forceField->SetActive(false);
    // The pickups' particles first play mid-race, on objects that stay off until then: their
    // room is made now.
    std::vector<ParticleSystem*> systems;
    for (GameObject* go : {magnet, forceField, superSpeed ? superSpeed->gameObject() : nullptr})
        if (go) go->GetComponentsInChildren(systems, true);
    for (ParticleSystem* ps : systems) ps->Reserve();
}

void RiderEffects::OnEnable() {
    _trickSubscription = RiderCollision::OnTrickCollided.Subscribe([this](const rx::Unit&) { PlayTrick(); });
}

void RiderEffects::OnDisable() {
    if (_trickSubscription) _trickSubscription->Dispose();
    _trickSubscription.reset();
}

void RiderEffects::OnDestroy() {
    // The celebration is created without a parent, so it does not go away with the rider and is
    // destroyed here.
    if (GameObject* fx = _finalFx.get()) Destroy(fx);
}

void RiderEffects::Shell(GameObject* shell, bool on, float scale, bool& shown) {
    if (!shell) return;
    // Switching off what is not shown would only replay the sound of an empty shell.
    if (!on && !shown) return;
    shown = on;
    Transform* t = shell->transform();
    // Ends a tween still running from the last toggle, which would otherwise keep writing the same
    // scale.
    Tweens::Kill(t);
    // Growing starts from nothing: the magnet goes from 0 to 0.4 linearly, reaching 0.2 after 0.25
    // s.
    t->SetLocalScale(Vector3(on ? 0.f : scale));
    shell->SetActive(on);
    Tweens::Scale(t, on ? scale : 0.f, ShellTime).SetEase(Ease::Linear);
}

void RiderEffects::SetMagnetState(bool on) { Shell(magnet, on, MagnetScale, _magnetShown); }

void RiderEffects::SetForceFieldState(bool on) {
    // Read before Shell runs, because Shell overwrites the flag; afterwards a real switch-off
    // would look like no change and stay silent.
    const bool changes = on || _forceFieldShown;
    Shell(forceField, on, ForceFieldScale, _forceFieldShown);
    if (changes && _audioSource) _audioSource->Play();
}

void RiderEffects::SetSuperSpeedState(bool on) {
    if (_motionBlur) _motionBlur->intensity = on ? BlurOn : BlurOff;
    if (!superSpeed) return;
    // The stream's object is off while it does not play, so an idle stream costs nothing.
    if (on) {
        superSpeed->gameObject()->SetActive(true);
        superSpeed->Play(true);
    } else {
        superSpeed->Stop(true);
        superSpeed->gameObject()->SetActive(false);
    }
}

void RiderEffects::PlayTrick() {
    ++_tricksPlayed;
    Haptics::Instance().Play(trickFeedback);
}

void RiderEffects::PrepareFinalFx() {
    // A copy that still exists is kept, so calling this again creates no second one.
    if (!finalFx || _finalFx.get()) return;
    GameObject* fx = Instantiate(finalFx, transform()->position(), Quat::Identity());
    if (!fx) return;
    fx->SetActive(false);  // awake (its sources made), hidden until the finish
    _finalFx = fx;
    _finalFxReady = true;
}

void RiderEffects::PlayFinalFx(bool isWinner) {
    if (!finalFx) return;
    // The prepared copy is used for one finish only; once the flag is cleared, a later call builds
    // a new celebration.
    GameObject* fx = _finalFxReady ? _finalFx.get() : nullptr;
    _finalFxReady = false;
    if (fx) {
        // The copy was placed where the rider stood when it was prepared, so it has to be moved to
        // the finish before it is shown.
        fx->transform()->SetPositionAndRotation(transform()->position(), Quat::Identity());
        fx->SetActive(true);
    } else {
        fx = Instantiate(finalFx, transform()->position(), Quat::Identity());
        _finalFx = fx;
    }
    if (!fx) return;
    if (auto* celebration = fx->GetComponent<FinalFx>()) {
        if (isWinner)
            celebration->PlayWinner();
        else
            celebration->PlayLooser();
    }
}

}  // namespace skylane
