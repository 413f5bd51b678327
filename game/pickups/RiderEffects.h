#pragma once
// What the player's power-ups look like: the magnet and the force-field shell grow in and shrink
// away over 0.5 s, super speed streams particles past the rider and deepens the motion blur, a
// trick plays its vibration, and the finish hands over to the fireworks.
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Haptics.h"
#include "engine/rx/Disposable.h"

namespace engine {
class AudioSource;
class ParticleSystem;
class PostProcessVolume;
struct MotionBlur;
}  // namespace engine

namespace skylane {

class RiderEffects : public engine::Component {
public:
    static constexpr float ShellTime = 0.5f;  // seconds to grow or shrink a shell
    static constexpr float MagnetScale = 0.4f;
    static constexpr float ForceFieldScale = 2.4f;
    static constexpr float BlurOn = 0.3f, BlurOff = 0.1f;

    engine::GameObject* forceField = nullptr;
    engine::GameObject* magnet = nullptr;
    engine::ParticleSystem* superSpeed = nullptr;
    engine::Template finalFx;
    engine::HapticPattern trickFeedback = engine::HapticPattern::Trick;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    void SetMagnetState(bool on);
    void SetForceFieldState(bool on);
    void SetSuperSpeedState(bool on);
    void PlayTrick();
    void PlayFinalFx(bool isWinner);
    // Builds the celebration ahead, hidden (done on waking), so the finish creates nothing.
    void PrepareFinalFx();

    engine::GameObject* FinalFxInstance() const { return _finalFx.get(); }
    int TricksPlayed() const { return _tricksPlayed; }

private:
    void Shell(engine::GameObject* shell, bool on, float scale, bool& shown);

    engine::PostProcessVolume* _fxVolume = nullptr;
    engine::AudioSource* _audioSource = nullptr;
    engine::MotionBlur* _motionBlur = nullptr;
    engine::Weak<engine::GameObject> _finalFx;
    engine::rx::Disposable _trickSubscription;
    bool _finalFxReady = false;
    bool _magnetShown = false, _forceFieldShown = false;
    int _tricksPlayed = 0;
};

}  // namespace skylane
