#pragma once
// Plays a clip. Setters push to the audio backend at once. 2D by default (spatialBlend 0);
// with spatialBlend >= 0.5 the voice is positioned at this transform and attenuated by distance
// from the listener (OpenAL has no partial blend).
// isPlaying is true from Play until the clip ends (length / |pitch| seconds later, unless looping),
// Stop or Pause. Mute silences but the playback clock runs on. OnFinished fires when a
// non-looping play reaches its end (not on Stop).
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "engine/rx/Subject.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    void SetClip(std::shared_ptr<AudioClip> c);
    float volume() const { return _volume; }
    void SetVolume(float v);
    float pitch() const { return _pitch; }
    void SetPitch(float p);
    bool loop() const { return _loop; }
    void SetLoop(bool l);
    bool mute() const { return _mute; }
    void SetMute(bool m);
    float spatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float b);
    int priority = 128;  // 0 = most important; a busy pool steals from the least important
    float minDistance = 1.f, maxDistance = 500.f;
    bool playOnAwake = true;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    // Playback position in seconds.
    float time() const;
    void SetTime(float seconds);
    // Fire and forget at volume * scale; stopped by Stop().
    void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1.f);

    rx::Subject<rx::Unit>& OnFinished() { return _onFinished; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    // Backend bookkeeping, driven by Audio::Tick.
    void TickAudio();
    void SyncPosition();

private:
    struct Params;
    void Push();
    Params Make(float extraGain) const;
    bool Spatial() const { return _spatialBlend >= 0.5f; }

    std::shared_ptr<AudioClip> _clip;
    float _volume = 1.f, _pitch = 1.f, _spatialBlend = 0.f;
    bool _loop = false, _mute = false, _paused = false;
    uint32_t _voice = 0;
    bool _wasActive = false;
    struct Shot {
        uint32_t voice;
        std::shared_ptr<AudioClip> clip;
        float scale;
    };
    std::vector<Shot> _shots;
    uint32_t _seenVersion = 0;
    rx::Subject<rx::Unit> _onFinished;
};

// Hears for the scene; follows its transform (put it on the camera). The last enabled one wins.
class AudioListener : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }
    static AudioListener* Active();
};

}  // namespace engine
