#pragma once
// The audio server behind AudioSource: voices (an OpenAL source each, or virtual ones) play clips.
// A voice handle carries a generation, so a handle whose voice was stolen or finished goes stale
// and answers "not playing".
#include <cstdint>
#include <memory>

#include "engine/math/Mathf.h"

namespace engine {
class AudioClip;

namespace audio_detail {

struct VoiceParams {
    float gain = 1.f;   // volume, mute already applied
    float pitch = 1.f;
    bool loop = false;
    bool spatial = false;
    Vector3 position{0.f};
    float minDistance = 1.f, maxDistance = 500.f;
    int priority = 128;  // 0 highest
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;
    // Starts clip at `offset` seconds; returns a handle, or 0 when no voice is free.
    virtual uint32_t Play(AudioClip& clip, const VoiceParams& p, float offset) = 0;
    virtual void Apply(uint32_t voice, const VoiceParams& p) = 0;
    virtual void Stop(uint32_t voice) = 0;
    virtual void SetPaused(uint32_t voice, bool paused) = 0;
    // Still sounding or paused (not finished, not stopped).
    virtual bool IsActive(uint32_t voice) = 0;
    virtual float Offset(uint32_t voice) = 0;
    virtual void SetOffset(uint32_t voice, float seconds) = 0;
    virtual void SetListener(const Vector3& pos, const Vector3& forward, const Vector3& up) = 0;
    virtual void SetMasterGain(float g) = 0;
    // Advances by `realSeconds` (the null backend's clock; loopback renders that many samples).
    virtual void Tick(double realSeconds) = 0;
    virtual int MaxVoices() const = 0;
    virtual void ReleaseClip(AudioClip& clip) = 0;
    // Loopback only: the largest absolute sample of the last mixed block (0..1).
    virtual float LastPeak() const { return 0.f; }
};

std::unique_ptr<Backend> CreateNullBackend(int voices);
// kind: 0 = the default output device, 1 = loopback (rendered on Tick; deterministic).
std::unique_ptr<Backend> CreateOpenALBackend(int kind);

// The backend, created as null on first use when Init was not called.
Backend* Current();
Backend* Existing();
void ReleaseClip(AudioClip* clip);

}  // namespace audio_detail
}  // namespace engine
