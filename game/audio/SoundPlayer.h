#pragma once
// One pooled audio source. A playback runs a release routine on the manager's routine runner:
// it waits the clip's length at its pitch plus a margin of real time, then polls in game time
// until the source is quiet, and hands the player back (PlaybackComplete) before calling the
// caller's completion callback. Positioned playbacks move the player's object to a point,
// tracking playbacks move it onto a target every frame; both put it back before release.
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/InlineFunction.h"
#include "engine/rx/Subject.h"
#include "engine/tasks/Tasks.h"
#include "game/audio/PlayMode.h"
#include "game/audio/SoundEntity.h"
#include "game/audio/SoundManagerDebugLogger.h"

namespace skylane {

class SoundManager;

class SoundPlayer {
public:
    // Kept inline: a sound with a report is started mid-race.
    using Callback = engine::InlineFunction<void(GameSound), 48>;

    static constexpr float RELEASE_MARGIN = 1.f;       // seconds of real time past the clip's end
    static constexpr float RETRYRELEASE_WAIT = 0.1f;  // seconds of game time between later checks

    SoundPlayer(engine::AudioSource* source, SoundManager* routines, const SoundManagerDebugLogger* log);

    // Raised when a playback is released, with this player.
    engine::rx::Subject<SoundPlayer*> PlaybackComplete;

    engine::AudioSource* Play(const SoundEntity& soundEntity, float volumeMultiplier, float pitchMultiplier,
                              PlayMode playMode, engine::Transform* targetTransform,
                              const engine::Vector3& targetPosition, Callback callback);
    void StopImmediate(const engine::Vector3& restorePosition);
    bool IsPlaying() const { return _isWaiting; }

    GameSound CurrentSound() const { return _currentSound; }
    engine::AudioSource* Source() const { return _audioSource.get(); }
    engine::GameObject* Object() const { return _audioSource ? _audioSource->gameObject() : nullptr; }
    // Seconds from the start of the current playback to its first release check.
    float ReleaseTime() const { return _releaseTime; }

private:
    engine::Routine PlainWaiter(unsigned generation, bool restore, engine::Vector3 home);
    engine::Routine PositionedWaiter(unsigned generation, engine::Vector3 position);
    engine::Routine TrackingWaiter(unsigned generation, engine::Weak<engine::GameObject> target);
    void DoStopped();

    const SoundManagerDebugLogger* _log;
    engine::Weak<engine::AudioSource> _audioSource;
    engine::Transform* _audioTransform;
    SoundManager* _routines;
    GameSound _currentSound = GameSound::None;
    Callback _currentCallback;
    engine::TaskHandle _currentRoutine;
    engine::TaskHandle _releaseRoutine;  // the plain waiter a tracking playback runs beside its follower
    bool _isWaiting = false;
    float _releaseTime = 0.f;
    unsigned _generation = 0;  // counts playbacks, so a finished routine never touches a newer one
};

}  // namespace skylane
