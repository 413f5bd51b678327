/*
 * Turns a component's settings into voices on the audio backend: one main voice for the clip and a
 * list of one-shot voices, known here only by their handles. Make gathers the settings into a
 * parameter block, which Play and PlayOneShot pass on at the start and Push sends again after a
 * change. Voices end on the backend's side, so TickAudio polls for that, drops dead handles and
 * raises the finished event, while SyncPosition resends the settings once the transform has moved.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/detail/Backend.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace audio_detail {
void RegisterSource(AudioSource* s);
void UnregisterSource(AudioSource* s);
void RegisterListener(AudioListener* l);
void UnregisterListener(AudioListener* l);
}  // namespace audio_detail

using audio_detail::Current;

struct AudioSource::Params : audio_detail::VoiceParams {};

AudioSource::AudioSource() { audio_detail::RegisterSource(this); }

AudioSource::~AudioSource() {
    audio_detail::UnregisterSource(this);
    // Existing rather than Current, so that destroying a source does not create a backend just to
    // stop nothing.
    if (auto* b = audio_detail::Existing()) {
        b->Stop(_voice);
        for (auto& s : _shots) b->Stop(s.voice);
    }
}

AudioSource::Params AudioSource::Make(float extraGain) const {
    Params p;
    p.gain = _mute ? 0.f : _volume * extraGain;
    p.pitch = _pitch;
    p.loop = _loop;
    p.spatial = Spatial();
    if (p.spatial && gameObject()) p.position = transform()->position();
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    p.priority = priority;
    return p;
}

void AudioSource::Push() {
    auto* b = Current();
    if (_voice) b->Apply(_voice, Make(1.f));
    for (auto& s : _shots) {
        Params p = Make(s.scale);
        // Make copies the source's own loop flag; on a one-shot it would repeat the sound until
        // Stop.
        p.loop = false;
        b->Apply(s.voice, p);
    }
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
    if (c == _clip) return;
    // Must come before the assignment: the old clip is still held here, and a voice keeps only a
    // raw pointer to it.
    Stop();  // changing the clip stops the current one
    _clip = std::move(c);
}
void AudioSource::SetVolume(float v) {
    _volume = std::clamp(v, 0.f, 1.f);
    Push();
}
void AudioSource::SetPitch(float p) {
    _pitch = p;
    Push();
}
void AudioSource::SetLoop(bool l) {
    _loop = l;
    Push();
}
void AudioSource::SetMute(bool m) {
    _mute = m;
    Push();
}
void AudioSource::SetSpatialBlend(float b) {
    _spatialBlend = std::clamp(b, 0.f, 1.f);
    Push();
}

void AudioSource::Play() {
    auto* b = Current();
    b->Stop(_voice);
    _voice = 0;
    _paused = false;
    _wasActive = false;
    if (!_clip) return;
    _voice = b->Play(*_clip, Make(1.f), 0.f);
    _wasActive = _voice != 0;
    // The voice already starts from this position, so the next SyncPosition has nothing to push.
    if (gameObject()) _seenVersion = transform()->version();
}

void AudioSource::Stop() {
    auto* b = Current();
    b->Stop(_voice);
    for (auto& s : _shots) b->Stop(s.voice);
    _shots.clear();
    _voice = 0;
    _paused = false;
    _wasActive = false;
}

void AudioSource::Pause() {
    // Only the main voice pauses; one-shots play on.
    if (!_voice || _paused) return;
    _paused = true;
    Current()->SetPaused(_voice, true);
}

void AudioSource::UnPause() {
    if (!_paused) return;
    _paused = false;
    Current()->SetPaused(_voice, false);
}

bool AudioSource::isPlaying() const { return _voice && !_paused && Current()->IsActive(_voice); }

float AudioSource::time() const { return _voice ? Current()->Offset(_voice) : 0.f; }

void AudioSource::SetTime(float seconds) {
    if (_voice) Current()->SetOffset(_voice, seconds);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
    if (!c) return;
    Params p = Make(volumeScale);
    p.loop = false;
    uint32_t v = Current()->Play(*c, p, 0.f);
    // The entry shares ownership of the clip while its voice plays. Handle 0 means nothing
    // started.
    if (v) _shots.push_back({v, std::move(c), volumeScale});
}

void AudioSource::OnEnable() {
    if (playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::TickAudio() {
    auto* b = Current();
    std::erase_if(_shots, [b](const Shot& s) { return !b->IsActive(s.voice); });
    if (_wasActive && !b->IsActive(_voice)) {
        // State is cleared before the event goes out, so a handler that calls Play keeps the voice
        // it starts.
        _wasActive = false;
        _voice = 0;
        _paused = false;
        _onFinished.OnNext(rx::Unit{});
    }
}

void AudioSource::SyncPosition() {
    if (!Spatial() || !gameObject() || (!_voice && _shots.empty())) return;
    if (transform()->version() == _seenVersion) return;
    _seenVersion = transform()->version();
    Push();
}

void AudioListener::OnEnable() { audio_detail::RegisterListener(this); }
void AudioListener::OnDisable() { audio_detail::UnregisterListener(this); }

}  // namespace engine
