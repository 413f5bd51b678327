/*
 * Plays one sound on one source and works out when that source is free again. Play sets up the
 * source and starts a waiter routine chosen by the mode; the waiter ends in DoStopped, which
 * clears the state, raises PlaybackComplete and calls the callback. StopImmediate takes the same
 * exit early. _isWaiting marks a registered playback, and _generation lets a routine from an older
 * playback notice that it is out of date.
 */
#include "game/audio/SoundPlayer.h"

#include <cmath>
#include <stdexcept>

#include "game/audio/SoundRandom.h"
#include "fmt/format.h"
#include "game/audio/SoundManager.h"

namespace skylane {

using engine::Routine;
using engine::Vector3;
using engine::Wait;

// The transform is read from the source here, so source must not be null.
SoundPlayer::SoundPlayer(engine::AudioSource* source, SoundManager* routines, const SoundManagerDebugLogger* log)
    : _log(log), _audioSource(source), _audioTransform(source->transform()), _routines(routines) {}

engine::AudioSource* SoundPlayer::Play(const SoundEntity& soundEntity, float volumeMultiplier, float pitchMultiplier,
                                       PlayMode playMode, engine::Transform* targetTransform,
                                       const Vector3& targetPosition, Callback callback) {
    // Refuse an unknown mode before anything starts, so a bad call leaves the player idle.
    if (playMode != PlayMode::Simple && playMode != PlayMode::Positioned && playMode != PlayMode::Tracking)
        throw std::invalid_argument(
            fmt::format("Cannot process unknown {0} '{1}'.", "PlayMode", static_cast<int>(playMode)));
    // The source is held weakly. If it is gone, nothing starts and the callback is dropped without
    // a call.
    engine::AudioSource* source = _audioSource.get();
    if (!source) return nullptr;

    _currentSound = soundEntity.soundType;
    _currentCallback = std::move(callback);
    float pitch = SoundRandom::Range(soundEntity.pitchLow, soundEntity.pitchHigh);
    float volume = SoundRandom::Range(soundEntity.volumeLow, soundEntity.volumeHigh);
    source->SetVolume(volume * volumeMultiplier);
    source->SetPitch(pitch * pitchMultiplier);
    source->SetClip(soundEntity.audioClip);
    source->Play();
    float length = soundEntity.audioClip ? soundEntity.audioClip->length() : 0.f;
    // A 3 s clip at a total pitch of 1.5 ends after 2 s. The absolute value keeps the wait
    // positive for a negative pitch, and a null clip counts as 0 s. The margin is added later, in
    // PlainWaiter.
    _releaseTime = std::fabs(length / (pitch * pitchMultiplier));

    // Raised before the waiter starts, so the waiter carries the new number and an older one no
    // longer matches.
    unsigned generation = ++_generation;
    switch (playMode) {
        case PlayMode::Simple:
            _currentRoutine = _routines->StartRoutine(PlainWaiter(generation, false, Vector3(0.f)));
            break;
        case PlayMode::Positioned:
            _currentRoutine = _routines->StartRoutine(PositionedWaiter(generation, targetPosition));
            break;
        case PlayMode::Tracking: {
            engine::Weak<engine::GameObject> target(targetTransform ? targetTransform->gameObject() : nullptr);
            _currentRoutine = _routines->StartRoutine(TrackingWaiter(generation, target));
            break;
        }
    }
    return source;
}

Routine SoundPlayer::PlainWaiter(unsigned generation, bool restore, Vector3 home) {
    // Must be set before the first wait: TrackingWaiter tests it right after starting this routine
    // and would quit if it were false.
    _isWaiting = true;
    co_await Wait::RealSeconds(_releaseTime + RELEASE_MARGIN);
    int extraWaits = 0;
    for (;;) {
        if (generation != _generation) co_return;  // stopped and replaced meanwhile
        engine::AudioSource* source = _audioSource.get();
        // A destroyed source counts as finished, so the completion callback still runs.
        if (!source || !source->isPlaying()) {
            _isWaiting = false;
            // Back home before the release, so a playback started from the callback is not moved.
            if (restore && source) _audioTransform->SetPosition(home);
            DoStopped();
            co_return;
        }
        if (_log) _log->AudioSourceNeededExtraWait(++extraWaits);
        co_await Wait::Seconds(RETRYRELEASE_WAIT);
    }
}

Routine SoundPlayer::PositionedWaiter(unsigned generation, Vector3 position) {
    Vector3 home = _audioTransform->position();
    _audioTransform->SetPosition(position);
    co_await PlainWaiter(generation, true, home);
}

Routine SoundPlayer::TrackingWaiter(unsigned generation, engine::Weak<engine::GameObject> target) {
    Vector3 home = _audioTransform->position();
    _releaseRoutine = _routines->StartRoutine(PlainWaiter(generation, true, home));
    for (;;) {
        if (!_isWaiting || generation != _generation) co_return;  // released: the waiter put it back
        if (!_audioSource) co_return;
        // Without a target the source stays at its last position while the sound plays on.
        if (auto* t = target.get()) _audioTransform->SetPosition(t->transform()->position());
        co_await Wait::Frame();
    }
}

void SoundPlayer::DoStopped() {
    if (_isWaiting) throw std::logic_error("Playback completion handling cannot execute. Active playback still registered.");
    // Clear this playback's state first: the callback may start the next playback on this very
    // player (it is back on top of the pool), and that one must keep its own state.
    Callback callback = std::move(_currentCallback);
    GameSound sound = _currentSound;
    _currentCallback = nullptr;
    _currentRoutine = engine::TaskHandle();
    _releaseRoutine = engine::TaskHandle();
    _currentSound = GameSound::None;
    PlaybackComplete.OnNext(this);
    if (callback) callback(sound);
}

// Ends the playback now; the completion callback still runs. The caller passes the position
// because the home position lives only in the routines being stopped. Throws when idle, so check
// IsPlaying first.
void SoundPlayer::StopImmediate(const Vector3& restorePosition) {
    if (!_isWaiting) throw std::logic_error("Cannot stop, no active playback is registered.");
    if (auto* source = _audioSource.get()) {
        source->Stop();
        _audioTransform->SetPosition(restorePosition);
    }
    _routines->StopRoutine(_currentRoutine);
    _routines->StopRoutine(_releaseRoutine);
    ++_generation;
    // Cleared before DoStopped, which throws while a playback is still registered.
    _isWaiting = false;
    DoStopped();
}

}  // namespace skylane
