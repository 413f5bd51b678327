// OpenAL Soft voices: a fixed pool of sources, one buffer per clip (uploaded on first play). A
// streamed clip instead gets a few buffers of its own on the voice, refilled from the file on
// every Tick (the frame loop), so a long piece of music never sits in memory whole.
// Positions convert from our left-handed space to OpenAL's right-handed one by negating z.
// The loopback kind renders mixed samples on Tick instead of playing them, so a test (or a
// headless run) sees sources finish on the frame loop's clock rather than the wall clock.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/detail/Backend.h"
#include "engine/core/Log.h"

namespace engine::audio_detail {
namespace {

// Has to stay within 255, since a handle keeps slot + 1 in its low byte.
constexpr int WantedVoices = 64;
constexpr int LoopbackRate = 44100;
constexpr int StreamBuffers = 4;
constexpr int StreamBlockFrames = 8192;  // 4 x 8192 frames: 0.74 s queued at 44.1 kHz

// Play and PlayStream claim a slot from a pool that Open fills once. A voice counts as taken while
// Sounding says so, and Get applies the same test to handles, so a voice that ends needs no notice
// to its owner: its handle just stops resolving. For streams, Restart fills the queue, Refill
// keeps it filled from Tick, and both use Queue to read the file.
class OpenALBackend final : public Backend {
    struct Voice;

public:
    // May fail halfway and return false; the destructor copes with a missing device or context and
    // with an empty pool.
    bool Open(int kind) {
        _loopback = kind == 1;
        if (_loopback) {
            auto open = (LPALCLOOPBACKOPENDEVICESOFT)alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT");
            _render = (LPALCRENDERSAMPLESSOFT)alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
            if (!open || !_render) return false;
            _device = open(nullptr);
            if (!_device) return false;
            ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                              ALC_FREQUENCY, LoopbackRate, 0};
            _context = alcCreateContext(_device, attrs);
        } else {
            _device = alcOpenDevice(nullptr);
            if (!_device) return false;
            ALCint attrs[] = {ALC_MONO_SOURCES, WantedVoices, ALC_STEREO_SOURCES, WantedVoices / 2, 0};
            _context = alcCreateContext(_device, attrs);
        }
        if (!_context || !alcMakeContextCurrent(_context)) return false;
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        for (int i = 0; i < WantedVoices; ++i) {
            ALuint s = 0;
            // Clears any earlier error, so the check below speaks for alGenSources alone. The loop
            // takes as many sources as the device grants, up to the wanted count.
            alGetError();
            alGenSources(1, &s);
            if (alGetError() != AL_NO_ERROR) break;
            _voices.push_back({});
            _voices.back().src = s;
        }
        if (_voices.size() < 32) Log::Warning("[Audio] only {} OpenAL sources available", _voices.size());
        return !_voices.empty();
    }
    ~OpenALBackend() override {
        for (auto& v : _voices) {
            alSourceStop(v.src);
            // Buffers must be detached before they are deleted: OpenAL refuses to delete one that
            // a source still uses.
            alSourcei(v.src, AL_BUFFER, 0);
            alDeleteSources(1, &v.src);
            if (v.streamBuffers[0]) alDeleteBuffers(StreamBuffers, v.streamBuffers);
        }
        for (ALuint b : _buffers) alDeleteBuffers(1, &b);
        // A context has to stop being current before it can be destroyed, and the device can close
        // only after its context is gone.
        alcMakeContextCurrent(nullptr);
        if (_context) alcDestroyContext(_context);
        if (_device) alcCloseDevice(_device);
    }
    const char* Name() const override { return _loopback ? "openal-loopback" : "openal"; }

    uint32_t Play(AudioClip& clip, const VoiceParams& p, float offset) override {
        if (clip.streamed()) return PlayStream(clip, p, offset);
        // The buffer comes before the slot, so a clip that fails to decode or upload does not cost
        // another voice its place.
        ALuint buf = Buffer(clip);
        if (!buf) return 0;
        int slot = FreeSlot(p.priority);
        if (slot < 0) return 0;
        Voice& v = _voices[(size_t)slot];
        // OpenAL rejects a new AL_BUFFER on a playing or paused source, and a stolen voice may be
        // either.
        alSourceStop(v.src);
        // Must precede Push, which turns on the source's own looping only for a voice without a
        // stream.
        v.stream.reset();
        v.paused = false;
        alSourcei(v.src, AL_BUFFER, (ALint)buf);
        ++v.gen;
        v.clip = &clip;
        v.priority = p.priority;
        v.started = ++_clock;
        v.length = clip.length();
        Push(v, p);
        if (offset > 0.f) alSourcef(v.src, AL_SEC_OFFSET, std::min(offset, v.length));
        alSourcePlay(v.src);
        return Handle((size_t)slot);
    }

    int FreeSlot(int priority) {
        int slot = -1;
        for (size_t i = 0; i < _voices.size(); ++i)
            if (!Sounding(_voices[i])) {
                slot = (int)i;
                break;
            }
        if (slot < 0) slot = Steal(priority);
        return slot;
    }

    uint32_t PlayStream(AudioClip& clip, const VoiceParams& p, float offset) {
        // Opened before a slot is claimed, so a file that fails to open steals nothing.
        auto stream = AudioStream::Open(clip);
        if (!stream || clip.samples() == 0) return 0;
        int slot = FreeSlot(p.priority);
        if (slot < 0) return 0;
        Voice& v = _voices[(size_t)slot];
        alSourceStop(v.src);
        alSourcei(v.src, AL_BUFFER, 0);
        // Made on the voice's first stream and kept for later ones; the destructor deletes them.
        if (!v.streamBuffers[0]) alGenBuffers(StreamBuffers, v.streamBuffers);
        v.stream = std::move(stream);
        ++v.gen;
        v.clip = &clip;
        v.priority = p.priority;
        v.started = ++_clock;
        v.length = clip.length();
        v.paused = false;
        // Needs v.stream set, to leave the source's own looping off, and must run before Restart,
        // because Queue reads the v.loop it stores.
        Push(v, p);
        // Seconds to frames: 1.5 s at 44100 Hz is frame 66150. If nothing can be queued, Restart
        // frees the voice and the handle returned below is already stale.
        Restart(v, (size_t)(std::clamp(offset, 0.f, v.length) * (float)clip.frequency()));
        return Handle((size_t)slot);
    }

    // Empties the queue, seeks the file to `frame` and queues fresh blocks from there.
    void Restart(Voice& v, size_t frame) {
        alSourceStop(v.src);
        // Buffer 0 detaches the whole queue at once, played or not, so all the stream buffers may
        // be filled again.
        alSourcei(v.src, AL_BUFFER, 0);
        v.queued = 0;
        v.head = 0;
        v.ended = !v.stream->Seek(std::min(frame, v.clip->samples()));
        v.base = frame;
        for (int i = 0; i < StreamBuffers && !v.ended; ++i) Queue(v, v.streamBuffers[i]);
        // Nothing to play, as after a failed seek or a start at the very end without looping.
        // Clearing the clip frees the voice, so callers must check v.clip before using it further.
        if (v.queued == 0) {
            v.stream.reset();
            v.clip = nullptr;
            return;
        }
        alSourcePlay(v.src);
    }

    // Fills one buffer from the stream (wrapping at the end when looping) and queues it.
    bool Queue(Voice& v, ALuint buffer) {
        // One scratch block serves all voices, because alBufferData copies the samples out of it.
        _block.resize((size_t)StreamBlockFrames * (size_t)v.clip->channels());
        long got = 0;
        bool emptyPass = false;  // a looping file that yields nothing after a rewind ends
        while (got < StreamBlockFrames) {
            // A looping block runs across the seam: with 3000 frames left in the file, it takes
            // those, rewinds at the 0 that follows and reads 5192 more, so the loop has no gap. A
            // clip shorter than a block repeats within it.
            long n = v.stream->Read(_block.data() + got * v.clip->channels(), StreamBlockFrames - got);
            if (n < 0) {
                // Frames read before the error are still queued below; ended only stops further
                // reads.
                v.ended = true;
                break;
            }
            if (n > 0) {
                got += n;
                emptyPass = false;
                continue;
            }
            if (!v.loop || emptyPass || !v.stream->Seek(0)) {
                v.ended = true;
                break;
            }
            emptyPass = true;
        }
        // The buffer stays out of the queue but remains in streamBuffers, ready for the next
        // Restart.
        if (got == 0) return false;
        alBufferData(buffer, v.clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, _block.data(),
                     (ALsizei)(got * v.clip->channels() * (long)sizeof(int16_t)), v.clip->frequency());
        alSourceQueueBuffers(v.src, 1, &buffer);
        // The slot after the last queued one in the ring: head 3 with 2 queued gives (3 + 2) % 4 =
        // 1.
        v.frames[(v.head + v.queued) % StreamBuffers] = (size_t)got;
        ++v.queued;
        return true;
    }

    // Moves played blocks back to the file's read position; restarts a voice the queue ran dry on.
    void Refill(Voice& v) {
        ALint processed = 0;
        alGetSourcei(v.src, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0 && v.queued > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(v.src, 1, &b);
            // OpenAL counts its sample offset from the first buffer still queued, so base moves on
            // by the length of the one removed and Offset stays continuous.
            v.base += v.frames[v.head];
            if (v.loop && v.clip->samples() > 0) v.base %= v.clip->samples();
            v.head = (v.head + 1) % StreamBuffers;
            --v.queued;
            // After the end of the file, played buffers are no longer refilled and the queue
            // drains.
            if (!v.ended) Queue(v, b);
        }
        ALint st = AL_STOPPED;
        alGetSourcei(v.src, AL_SOURCE_STATE, &st);
        if (st == AL_STOPPED && v.queued > 0 && !v.paused) alSourcePlay(v.src);  // it ran dry: go on
        // The last block has played out. Dropping the clip frees the slot and makes the handle
        // stale, which is how the owner learns of the end.
        if (st == AL_STOPPED && v.queued == 0) {
            v.stream.reset();
            v.clip = nullptr;
        }
    }

    void Apply(uint32_t h, const VoiceParams& p) override {
        auto* v = Get(h);
        if (!v) return;
        // A stream that stops looping has the wrapped start already queued: requeue from here.
        const bool unloop = v->stream && v->loop && !p.loop;
        // Read before Push clears v.loop, since Offset wraps the position only while that is set:
        // in a looping clip of 100000 frames, base 98000 plus 5000 played is frame 3000, not
        // 103000.
        const float at = unloop ? Offset(h) : 0.f;
        Push(*v, p);
        if (unloop) Restart(*v, (size_t)(at * (float)v->clip->frequency()));
    }
    void Stop(uint32_t h) override {
        if (auto* v = Get(h)) {
            alSourceStop(v->src);
            // Without a clip Sounding is false, so the handle goes stale at once and the slot is
            // free.
            v->clip = nullptr;
            v->stream.reset();
        }
    }
    void SetPaused(uint32_t h, bool paused) override {
        if (auto* v = Get(h)) {
            // Refill reads this flag so as not to start a paused stream.
            v->paused = paused;
            paused ? alSourcePause(v->src) : alSourcePlay(v->src);
        }
    }
    bool IsActive(uint32_t h) override { return Get(h) != nullptr; }
    float Offset(uint32_t h) override {
        auto* v = Get(h);
        if (!v) return 0.f;
        if (v->stream) {
            ALint played = 0;
            alGetSourcei(v->src, AL_SAMPLE_OFFSET, &played);
            size_t frame = v->base + (size_t)std::max(0, played);
            if (v->loop && v->clip->samples() > 0) frame %= v->clip->samples();
            return (float)frame / (float)v->clip->frequency();
        }
        ALfloat s = 0.f;
        alGetSourcef(v->src, AL_SEC_OFFSET, &s);
        return s;
    }
    void SetOffset(uint32_t h, float s) override {
        auto* v = Get(h);
        if (!v) return;
        if (!v->stream) {
            alSourcef(v->src, AL_SEC_OFFSET, std::clamp(s, 0.f, v->length));
            return;
        }
        const bool paused = v->paused;
        Restart(*v, (size_t)(std::clamp(s, 0.f, v->length) * (float)v->clip->frequency()));
        // Restart leaves the source playing, so a paused voice is paused again, unless Restart
        // found nothing to queue and freed it.
        if (paused && v->clip) alSourcePause(v->src);
    }
    void SetListener(const Vector3& pos, const Vector3& fwd, const Vector3& up) override {
        // Position, forward and up all have z negated, as source positions do in Push; flipping
        // only some would swap directions.
        alListener3f(AL_POSITION, pos.x, pos.y, -pos.z);
        ALfloat ori[6] = {fwd.x, fwd.y, -fwd.z, up.x, up.y, -up.z};
        alListenerfv(AL_ORIENTATION, ori);
    }
    void SetMasterGain(float g) override { alListenerf(AL_GAIN, std::max(0.f, g)); }
    void Tick(double dt) override {
        // Streams are refilled before the render below, so a loopback block mixes the fresh data.
        for (auto& v : _voices)
            if (v.stream && v.clip) Refill(v);
        if (!_loopback || dt <= 0.0) return;
        _pending += dt * LoopbackRate;
        int frames = (int)_pending;
        // The fraction of a frame carries over: steps of 1 ms are 44.1 frames each, so most render
        // 44 and about every tenth renders 45.
        _pending -= frames;
        if (frames <= 0) return;
        _scratch.resize((size_t)frames * 2);
        _render(_device, _scratch.data(), frames);
    }
    int MaxVoices() const override { return (int)_voices.size(); }
    void ReleaseClip(AudioClip& clip) override {
        // A voice playing from a single buffer keeps its clip pointer after it ends by itself, so
        // this also reaches finished voices and leaves no pointer to the clip behind.
        for (auto& v : _voices)
            if (v.clip == &clip) {
                alSourceStop(v.src);
                alSourcei(v.src, AL_BUFFER, 0);
                v.clip = nullptr;
                v.stream.reset();
            }
        if (clip.backendHandle) {
            ALuint b = clip.backendHandle;
            alDeleteBuffers(1, &b);
            std::erase(_buffers, b);
            // Back to 0, so a later play uploads the samples again.
            clip.backendHandle = 0;
        }
    }
    float LastPeak() const override {
        int peak = 0;
        for (int16_t v : _scratch) peak = std::max(peak, std::abs((int)v));
        // Full scale is 32768: a sample of -16384 gives 0.5 and -32768 gives 1. Without a rendered
        // block the result is 0.
        return (float)peak / 32768.f;
    }

private:
    struct Voice {
        ALuint src = 0;
        uint32_t gen = 0;
        AudioClip* clip = nullptr;
        int priority = 128;
        uint64_t started = 0;
        float length = 0.f;
        bool paused = false;
        // Streaming: the file, its buffers, the frames in each queued one (a ring from head), and
        // the clip frame where the first queued buffer starts.
        std::unique_ptr<AudioStream> stream;
        ALuint streamBuffers[StreamBuffers] = {};
        size_t frames[StreamBuffers] = {};
        int head = 0, queued = 0;
        size_t base = 0;
        bool loop = false, ended = false;
    };
    bool Sounding(const Voice& v) const {
        if (!v.clip) return false;
        if (v.stream) return true;  // between blocks the source may stand still for a moment
        ALint st = AL_STOPPED;
        alGetSourcei(v.src, AL_SOURCE_STATE, &st);
        // A paused voice counts as sounding, so FreeSlot does not hand its source to another clip.
        return st == AL_PLAYING || st == AL_PAUSED;
    }
    uint32_t Handle(size_t slot) const { return (_voices[slot].gen << 8) | (uint32_t)(slot + 1); }
    Voice* Get(uint32_t h) {
        size_t slot = h & 0xFF;
        if (slot == 0 || slot > _voices.size()) return nullptr;
        Voice& v = _voices[slot - 1];
        // Both tests are needed: the generation rejects a slot that was reused, Sounding one that
        // ended and was not.
        if ((v.gen & 0xFFFFFFu) != (h >> 8) || !Sounding(v)) return nullptr;
        return &v;
    }
    int Steal(int priority) {
        int best = -1;
        for (size_t i = 0; i < _voices.size(); ++i) {
            const Voice& v = _voices[i];
            // Equal priority may be stolen, a more important voice may not. With none left the
            // result is -1 and the new sound does not start.
            if (v.priority < priority) continue;
            const Voice* b = best < 0 ? nullptr : &_voices[(size_t)best];
            if (!b || v.priority > b->priority || (v.priority == b->priority && v.started < b->started)) best = (int)i;
        }
        return best;
    }
    void Push(Voice& v, const VoiceParams& p) {
        v.priority = p.priority;
        alSourcef(v.src, AL_GAIN, std::max(0.f, p.gain));
        // OpenAL cannot play backwards or at zero speed: the magnitude, kept in its valid range.
        alSourcef(v.src, AL_PITCH, std::clamp(std::fabs(p.pitch), 0.01f, 10.f));
        v.loop = p.loop;
        alSourcei(v.src, AL_LOOPING, p.loop && !v.stream ? AL_TRUE : AL_FALSE);  // a stream loops itself
        if (p.spatial) {
            alSourcei(v.src, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(v.src, AL_POSITION, p.position.x, p.position.y, -p.position.z);
            // With the inverse clamped model and a rolloff of 1, gain is the minimum distance over
            // the distance: 2 over 8 gives 0.25. It is full inside the minimum and falls no
            // further past the maximum, which is kept no smaller than the minimum.
            alSourcef(v.src, AL_REFERENCE_DISTANCE, std::max(0.01f, p.minDistance));
            alSourcef(v.src, AL_MAX_DISTANCE, std::max(p.minDistance, p.maxDistance));
            alSourcef(v.src, AL_ROLLOFF_FACTOR, 1.f);
        } else {
            // A 2D voice sits on the listener itself and has no rolloff, so moving the listener
            // changes nothing.
            alSourcei(v.src, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(v.src, AL_POSITION, 0.f, 0.f, 0.f);
            alSourcef(v.src, AL_ROLLOFF_FACTOR, 0.f);
        }
    }
    ALuint Buffer(AudioClip& clip) {
        // Voices playing the same clip share one buffer, whose name is kept in the clip.
        if (clip.backendHandle) return clip.backendHandle;
        // The call to data() decodes the clip on first use; it is empty if that failed.
        if (clip.data().empty()) return 0;
        ALuint b = 0;
        alGetError();
        alGenBuffers(1, &b);
        alBufferData(b, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.data().data(),
                     (ALsizei)(clip.data().size() * sizeof(int16_t)), clip.frequency());
        if (alGetError() != AL_NO_ERROR) {
            Log::Error("[Audio] cannot upload clip '{}'", clip.name());
            alDeleteBuffers(1, &b);
            return 0;
        }
        _buffers.push_back(b);
        clip.backendHandle = b;
        return b;
    }

    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
    bool _loopback = false;
    LPALCRENDERSAMPLESSOFT _render = nullptr;
    double _pending = 0.0;
    std::vector<int16_t> _scratch;
    std::vector<int16_t> _block;  // one stream block on its way to a buffer
    // Does not grow after Open, so the pointers Get returns stay valid.
    std::vector<Voice> _voices;
    std::vector<ALuint> _buffers;
    // Counts plays, not time; Steal uses it to find the oldest voice.
    uint64_t _clock = 0;
};

}  // namespace

std::unique_ptr<Backend> CreateOpenALBackend(int kind) {
    auto b = std::make_unique<OpenALBackend>();
    // On failure the unique_ptr runs the destructor, which releases whatever Open had acquired.
    if (!b->Open(kind)) return nullptr;
    return b;
}

}  // namespace engine::audio_detail
