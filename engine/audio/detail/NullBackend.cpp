// Virtual voices: no sound, but playing state, offsets and ends follow the clock, so completion
// callbacks work without a sound card.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/detail/Backend.h"

namespace engine::audio_detail {
namespace {

// A voice is just a position that Tick moves along the clip's length. Calls that take a handle
// look it up through Get, so 0 or a stale handle is ignored, or answered with false or 0.
class NullBackend final : public Backend {
public:
    explicit NullBackend(int n) : _voices((size_t)n) {}
    const char* Name() const override { return "null"; }

    uint32_t Play(AudioClip& clip, const VoiceParams& p, float offset) override {
        int slot = -1;
        for (size_t i = 0; i < _voices.size(); ++i)
            if (!_voices[i].active) {
                slot = (int)i;
                break;
            }
        if (slot < 0) slot = Steal(p.priority);
        if (slot < 0) return 0;
        Voice& v = _voices[(size_t)slot];
        // Makes handles to the slot's previous play stale, including that of a voice just stolen.
        ++v.gen;
        v.active = true;
        v.paused = false;
        v.length = clip.length();
        v.clip = &clip;
        v.params = p;
        v.offset = std::clamp(offset, 0.f, v.length);
        v.started = ++_clock;
        // An empty clip still gets a non-zero handle, but one that is already inactive, so the
        // owner sees it end at its next check.
        if (v.length <= 0.f) v.active = false;
        return Handle((size_t)slot);
    }
    void Apply(uint32_t h, const VoiceParams& p) override {
        if (auto* v = Get(h)) v->params = p;
    }
    void Stop(uint32_t h) override {
        if (auto* v = Get(h)) v->active = false;
    }
    void SetPaused(uint32_t h, bool paused) override {
        if (auto* v = Get(h)) v->paused = paused;
    }
    bool IsActive(uint32_t h) override { return Get(h) != nullptr; }
    float Offset(uint32_t h) override {
        auto* v = Get(h);
        return v ? (float)v->offset : 0.f;
    }
    void SetOffset(uint32_t h, float s) override {
        if (auto* v = Get(h)) v->offset = std::clamp(s, 0.f, v->length);
    }
    void SetListener(const Vector3&, const Vector3&, const Vector3&) override {}
    void SetMasterGain(float) override {}
    void Tick(double dt) override {
        for (auto& v : _voices) {
            if (!v.active || v.paused) continue;
            // The magnitude, so a negative pitch also runs forward; at pitch 0 the voice stays
            // where it is.
            v.offset += dt * std::fabs((double)v.params.pitch);
            if (v.offset >= (double)v.length - 1e-6) {
                // The overshoot carries into the next round: length 2 s, offset 1.9 s, a step of
                // 0.1 s at pitch 2 gives 2.1, which wraps to 0.1.
                if (v.params.loop && v.length > 0.f)
                    v.offset = std::fmod(v.offset, (double)v.length);
                else
                    v.active = false;
            }
        }
    }
    int MaxVoices() const override { return (int)_voices.size(); }
    void ReleaseClip(AudioClip& clip) override {
        for (auto& v : _voices)
            if (v.clip == &clip) v.active = false;
    }

private:
    struct Voice {
        uint32_t gen = 0;
        bool active = false, paused = false;
        float length = 0.f;
        double offset = 0.0;  // double: thousands of small steps must sum to the length
        AudioClip* clip = nullptr;
        VoiceParams params;
        uint64_t started = 0;
    };
    // Slot + 1 in the low byte, generation above it: slot 2 at generation 5 gives 0x503. The + 1
    // keeps 0 free to mean no voice, and the byte has room for 255 slots.
    uint32_t Handle(size_t slot) const { return (_voices[slot].gen << 8) | (uint32_t)(slot + 1); }
    Voice* Get(uint32_t h) {
        size_t slot = (h & 0xFF);
        if (slot == 0 || slot > _voices.size()) return nullptr;
        Voice& v = _voices[slot - 1];
        // The handle holds only 24 bits of the generation, so the counter is masked to match.
        return v.active && (v.gen & 0xFFFFFFu) == (h >> 8) ? &v : nullptr;
    }
    // The lowest-priority voice (highest number), oldest first; only if not more important.
    int Steal(int priority) {
        // For a request at 128 against voices at 100, 200 (started 9th) and 200 (started 7th), the
        // first is passed over and the third is taken. The result stays -1 when all are more
        // important.
        int best = -1;
        for (size_t i = 0; i < _voices.size(); ++i) {
            const Voice& v = _voices[i];
            if (v.params.priority < priority) continue;
            if (best < 0 || v.params.priority > _voices[(size_t)best].params.priority ||
                (v.params.priority == _voices[(size_t)best].params.priority && v.started < _voices[(size_t)best].started))
                best = (int)i;
        }
        return best;
    }
    std::vector<Voice> _voices;
    uint64_t _clock = 0;
};

}  // namespace

std::unique_ptr<Backend> CreateNullBackend(int voices) { return std::make_unique<NullBackend>(voices); }

}  // namespace engine::audio_detail
