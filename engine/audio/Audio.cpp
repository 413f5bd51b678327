#include "engine/audio/Audio.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/detail/Backend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"

namespace engine {
namespace {

constexpr int NullVoices = 64;

struct State {
    std::unique_ptr<audio_detail::Backend> backend;
    std::vector<AudioSource*> sources;
    std::vector<AudioSource*> ticking;  // copy walked by Tick
    std::vector<AudioListener*> listeners;
    float master = 1.f;
    bool hooked = false;
};

// Never freed: sources and clips may be destroyed during static teardown.
State& S() {
    static State* s = new State;
    return *s;
}

void Hook() {
    if (S().hooked) return;
    S().hooked = true;
    // The clock advances at the start of the frame: a sound started anywhere in frame N has
    // sounded for one frame time at frame N+1. Listener and positions follow after the camera rig.
    FrameLoop::AddHook(Phase::Events, [] { Audio::Tick(Time::UnscaledDeltaTime()); }, -1000);
    FrameLoop::AddHook(Phase::CameraRig, [] { Audio::SyncPositions(); }, 1000);
}

}  // namespace

namespace audio_detail {

Backend* Current() {
    if (!S().backend) Audio::InitWith(AudioBackendKind::Null);
    return S().backend.get();
}

Backend* Existing() { return S().backend.get(); }

void ReleaseClip(AudioClip* clip) {
    if (clip && S().backend) S().backend->ReleaseClip(*clip);
}

void RegisterSource(AudioSource* s) { S().sources.push_back(s); }
void UnregisterSource(AudioSource* s) { std::erase(S().sources, s); }
void RegisterListener(AudioListener* l) {
    std::erase(S().listeners, l);
    S().listeners.push_back(l);
}
void UnregisterListener(AudioListener* l) { std::erase(S().listeners, l); }

}  // namespace audio_detail

void Audio::Init(bool enabled) { InitWith(enabled ? AudioBackendKind::Device : AudioBackendKind::Null); }

void Audio::InitWith(AudioBackendKind kind) {
    auto& s = S();
    // Sources keep stale voice handles; they read as "not playing" on the new backend.
    // With no backend yet there is nothing to stop (and stopping would start one lazily).
    if (s.backend)
        for (AudioSource* src : s.sources) src->Stop();
    s.backend.reset();
    if (kind != AudioBackendKind::Null) {
        s.backend = audio_detail::CreateOpenALBackend(kind == AudioBackendKind::Loopback ? 1 : 0);
        if (!s.backend) Log::Warning("[Audio] cannot open the audio device; running silent");
    }
    if (!s.backend) s.backend = audio_detail::CreateNullBackend(NullVoices);
    s.backend->SetMasterGain(s.master);
    Log::Info("[Audio] backend {} with {} voices", s.backend->Name(), s.backend->MaxVoices());
    Hook();
}

void Audio::Shutdown() {
    auto& s = S();
    for (AudioSource* src : s.sources) src->Stop();
    s.backend.reset();
}

bool Audio::IsInitialized() { return S().backend != nullptr; }
std::string Audio::BackendName() { return S().backend ? S().backend->Name() : "none"; }
int Audio::MaxVoices() { return S().backend ? S().backend->MaxVoices() : 0; }

void Audio::SetMasterVolume(float v) {
    S().master = std::max(0.f, v);
    if (S().backend) S().backend->SetMasterGain(S().master);
}
float Audio::MasterVolume() { return S().master; }
float Audio::LastMixPeak() { return S().backend ? S().backend->LastPeak() : 0.f; }

void Audio::SyncPositions() {
    auto& s = S();
    if (!s.backend) return;
    if (!s.listeners.empty()) {
        Transform* t = s.listeners.back()->transform();
        s.backend->SetListener(t->position(), t->forward(), t->up());
    }
    for (AudioSource* src : s.sources) src->SyncPosition();
}

void Audio::Tick(double seconds) {
    auto& s = S();
    if (!s.backend) return;
    s.backend->Tick(seconds);
    // A finish callback may create or destroy sources: walk a copy, skip the departed.
    s.ticking.assign(s.sources.begin(), s.sources.end());
    for (AudioSource* src : s.ticking)
        if (std::find(s.sources.begin(), s.sources.end(), src) != s.sources.end()) src->TickAudio();
}

AudioListener* AudioListener::Active() { return S().listeners.empty() ? nullptr : S().listeners.back(); }

}  // namespace engine
