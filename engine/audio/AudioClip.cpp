// Clip decoding goes through libsndfile: one maintained library for WAV and OGG Vorbis that is
// fuzzed upstream, reads straight to 16-bit, and can stream a file block by block.
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/detail/Backend.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Turns sound files and raw float samples into 16-bit samples, mono or stereo. Raw samples and
// file images in memory are converted at once, while Load reads only the header and leaves the
// samples to the first call of data(). A clip marked as streamed is never decoded whole;
// AudioStream opens the file again and reads it in pieces. The file paths share Supported for the
// format limits and ReadShort for the conversion, so whole and streamed reading give samples of
// the same form. Failures are logged, and the caller gets null, -1 or a clip without samples.
constexpr int MaxChannels = 8;
constexpr int MaxRate = 384000;
constexpr sf_count_t MaxSamples = sf_count_t(1) << 28;  // 512 MB of 16-bit samples
constexpr sf_count_t DecodeBlock = 1 << 15;              // frames per read while decoding

// NaN and infinities become 0, and other values are clamped before scaling, so the cast can't
// overflow. 1 gives 32767, -1 gives -32767, and 0.5 gives 16384, since lround rounds 16383.5 away
// from zero.
int16_t ToI16(float v) {
    v = std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
    return (int16_t)std::lround(v * 32767.f);
}

// A file image in memory, read through libsndfile's virtual I/O.
struct MemoryFile {
    const uint8_t* data;
    sf_count_t size, pos;
};
sf_count_t MemLength(void* u) { return static_cast<MemoryFile*>(u)->size; }
sf_count_t MemSeek(sf_count_t offset, int whence, void* u) {
    auto* m = static_cast<MemoryFile*>(u);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : m->size;
    sf_count_t p = 0;
    // A target outside the data, or a sum that overflows, returns -1 and leaves pos alone, so pos
    // stays within 0 and size. With a size of 100, -4 from the end lands on 96; 101 from the start
    // is refused.
    if (__builtin_add_overflow(base, offset, &p) || p < 0 || p > m->size) return -1;
    m->pos = p;
    return p;
}
sf_count_t MemRead(void* out, sf_count_t count, void* u) {
    auto* m = static_cast<MemoryFile*>(u);
    // Gives what is left when less than count remains: at position 90 of 100, a request for 32
    // bytes copies 10, and the next one returns 0.
    sf_count_t n = std::clamp<sf_count_t>(m->size - m->pos, 0, std::max<sf_count_t>(count, 0));
    if (n > 0) std::memcpy(out, m->data + m->pos, (size_t)n);
    m->pos += n;
    return n;
}
// The virtual I/O table has a slot for writing, but the file is opened with SFM_READ, so this only
// reports that nothing was written.
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* u) { return static_cast<MemoryFile*>(u)->pos; }

// Only the forms the game ships: WAV (PCM 8/16/24/32-bit, float 32/64) and OGG Vorbis.
bool Supported(const SF_INFO& info, std::string& why) {
    const int major = info.format & SF_FORMAT_TYPEMASK, sub = info.format & SF_FORMAT_SUBMASK;
    const bool wav = major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX;
    const bool pcm = sub == SF_FORMAT_PCM_U8 || sub == SF_FORMAT_PCM_16 || sub == SF_FORMAT_PCM_24 ||
                     sub == SF_FORMAT_PCM_32 || sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;
    if (!((wav && pcm) || (major == SF_FORMAT_OGG && sub == SF_FORMAT_VORBIS))) {
        why = "unsupported sample format";
        return false;
    }
    if (info.channels < 1 || info.channels > MaxChannels || info.samplerate < 1 || info.samplerate > MaxRate) {
        why = "bad format values";
        return false;
    }
    // Dividing the limit avoids a product that could overflow. With 8 channels, at most 33554432
    // frames pass. DecodeAll sizes its buffer from this header value, so the test has to come
    // before it.
    if (info.frames < 0 || info.frames > MaxSamples / info.channels) {
        why = "too long";
        return false;
    }
    return true;
}

// Samples come through as normalised floats whatever the file holds (integer PCM, float, Vorbis),
// then to 16-bit here; a file of more than two channels is mixed down to mono.
void SetReadScaling(SNDFILE* f) { sf_command(f, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE); }

// Returns frames, not samples; 0 or less comes straight from libsndfile. out needs room for frames
// times the channels after mixing, which is one for files with more than two. scratch belongs to
// the caller so that its storage is reused from block to block.
sf_count_t ReadShort(SNDFILE* f, int fileChannels, int16_t* out, sf_count_t frames, std::vector<float>& scratch) {
    scratch.resize((size_t)(frames * fileChannels));
    sf_count_t got = sf_readf_float(f, scratch.data(), frames);
    if (got <= 0) return got;
    if (fileChannels <= 2) {
        std::transform(scratch.begin(), scratch.begin() + (long)(got * fileChannels), out, ToI16);
        return got;
    }
    for (sf_count_t i = 0; i < got; ++i) {
        float sum = 0.f;
        for (int c = 0; c < fileChannels; ++c) sum += scratch[(size_t)(i * fileChannels + c)];
        // The mean, not the sum, keeps the mix within range: six channels with one at 0.6 and the
        // rest silent give 0.1, stored as 3277.
        out[i] = ToI16(sum / (float)fileChannels);
    }
    return got;
}

// Decodes every frame of an open file; false (with why) on a decode error. A file shorter than its
// header says keeps the frames it has.
bool DecodeAll(SNDFILE* f, const SF_INFO& info, std::vector<int16_t>& out, std::string& why) {
    const int channels = info.channels <= 2 ? info.channels : 1;
    out.resize((size_t)(info.frames * channels));
    std::vector<float> scratch;
    sf_count_t done = 0;
    while (done < info.frames) {
        // The last block is cut to what remains: 70000 frames are read as 32768, 32768 and 4464.
        sf_count_t want = std::min(DecodeBlock, info.frames - done);
        sf_count_t got = ReadShort(f, info.channels, out.data() + done * channels, want, scratch);
        // An error flag counts even when some frames arrived, so a damaged file isn't mistaken for
        // one that is merely short.
        if (got < 0 || sf_error(f) != SF_ERR_NO_ERROR) {
            why = sf_strerror(f);
            out.clear();
            out.shrink_to_fit();
            return false;
        }
        done += got;
        if (got < want) break;
    }
    out.resize((size_t)(done * channels));
    out.shrink_to_fit();
    return true;
}

// "sfx/door.open.wav" gives "door.open". Without a slash, npos + 1 wraps to 0 and the whole string
// is kept; without a dot, nothing is cut off.
std::string NameOf(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    return name.substr(0, name.find_last_of('.'));
}

}  // namespace

// Lets the backend drop what it holds for this clip. ReleaseClip does nothing when no backend
// exists, so destroying a clip never starts one.
AudioClip::~AudioClip() { audio_detail::ReleaseClip(this); }

// Samples are interleaved, frames times channels of them, and are copied, so the caller keeps its
// buffer. A null pointer is accepted only with zero frames.
std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, const float* samples, size_t frames,
                                             int channels, int frequency) {
    if (channels < 1 || channels > MaxChannels || frequency <= 0 || (!samples && frames > 0)) {
        Log::Error("[Audio] clip '{}': bad raw format ({} channels, {} Hz)", name, channels, frequency);
        return nullptr;
    }
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->_name = name;
    c->_channels = channels <= 2 ? channels : 1;
    c->_fileChannels = channels;
    c->_frequency = frequency;
    c->_frames = frames;
    c->_decoded = true;
    c->_data.resize(frames * (size_t)c->_channels);
    for (size_t f = 0; f < frames; ++f) {
        const float* in = samples + f * (size_t)channels;
        if (channels <= 2) {
            for (int ch = 0; ch < channels; ++ch) c->_data[f * (size_t)channels + (size_t)ch] = ToI16(in[ch]);
        } else {
            float sum = 0.f;
            for (int ch = 0; ch < channels; ++ch) sum += in[ch];
            c->_data[f] = ToI16(sum / (float)channels);
        }
    }
    return c;
}

// All decoding happens before the return, so data need only live for the duration of the call.
std::shared_ptr<AudioClip> AudioClip::FromMemory(const std::string& name, const uint8_t* data, size_t size) {
    MemoryFile mem{data, (sf_count_t)size, 0};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* f = size > 0 && data ? sf_open_virtual(&io, SFM_READ, &info, &mem) : nullptr;
    std::string why;
    if (!f) {
        Log::Error("[Audio] clip '{}': {}", name, size > 0 ? sf_strerror(nullptr) : "empty file");
        return nullptr;
    }
    std::shared_ptr<AudioClip> c(new AudioClip());
    bool ok = Supported(info, why);
    SetReadScaling(f);
    if (ok) ok = DecodeAll(f, info, c->_data, why);
    sf_close(f);
    if (!ok) {
        Log::Error("[Audio] clip '{}': {}", name, why);
        return nullptr;
    }
    c->_name = name;
    c->_fileChannels = info.channels;
    c->_channels = info.channels <= 2 ? info.channels : 1;
    c->_frequency = info.samplerate;
    // Counted from the decoded samples rather than the header, so a file that ends early gets its
    // true length. Supported has already ruled out zero channels.
    c->_frames = c->_data.size() / (size_t)c->_channels;
    c->_decoded = true;
    return c;
}

namespace {
bool Tagged(const uint8_t* data, size_t size, const char* tag) { return data && size >= 4 && std::memcmp(data, tag, 4) == 0; }
}  // namespace

// FromMemory takes either container, so the first four bytes are checked here to hold the caller
// to WAV.
std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& name, const uint8_t* data, size_t size) {
    if (!Tagged(data, size, "RIFF")) {
        Log::Error("[Audio] clip '{}': not a WAV file", name);
        return nullptr;
    }
    return FromMemory(name, data, size);
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(const std::string& name, const uint8_t* data, size_t size) {
    if (!Tagged(data, size, "OggS")) {
        Log::Error("[Audio] clip '{}': not an OGG file", name);
        return nullptr;
    }
    return FromMemory(name, data, size);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, Streaming streaming) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        Log::Error("[Audio] cannot open sound file '{}': {}", path, sf_strerror(nullptr));
        return nullptr;
    }
    std::string why;
    bool ok = Supported(info, why);
    sf_close(f);
    if (!ok) {
        Log::Error("[Audio] clip '{}': {}", path, why);
        return nullptr;
    }
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->_name = NameOf(path);
    c->_path = path;
    c->_fileChannels = info.channels;
    c->_channels = info.channels <= 2 ? info.channels : 1;
    c->_frequency = info.samplerate;
    c->_frames = (size_t)info.frames;
    // The decoded size decides, not the file's size. One minute of stereo at 48000 Hz is 2880000
    // frames, or 11520000 bytes; a file with six channels counts as mono.
    const size_t bytes = c->_frames * (size_t)c->_channels * sizeof(int16_t);
    c->_streamed = streaming == Streaming::Always || (streaming == Streaming::Auto && bytes > StreamAboveBytes);
    return c;
}

const std::vector<int16_t>& AudioClip::data() const {
    if (!_decoded) Decode();
    return _data;
}

void AudioClip::Decode() const {
    // Set before the attempt, so a clip that fails is tried and logged once, not on each call of
    // data().
    _decoded = true;
    // Clips made from memory already have their samples. For a streamed clip data() stays empty,
    // and its samples come through AudioStream.
    if (_path.empty() || _streamed) return;
    SF_INFO info{};
    SNDFILE* f = sf_open(_path.c_str(), SFM_READ, &info);
    std::string why = f ? "" : sf_strerror(nullptr);
    bool ok = f && Supported(info, why);
    // Load has already stored the channel count and rate, and samples of another layout would be
    // read wrongly with them.
    if (ok && (info.channels != _fileChannels || info.samplerate != _frequency)) {
        why = "the file changed since it was loaded";
        ok = false;
    }
    if (ok) {
        SetReadScaling(f);
        ok = DecodeAll(f, info, _data, why);
    }
    if (f) sf_close(f);
    if (!ok) {
        _failed = true;
        Log::Error("[Audio] clip '{}' cannot be decoded ({}); it stays silent", _path, why);
        return;
    }
    // A file shorter than its header said plays what it has.
    _frames = _data.size() / (size_t)_channels;
}

// ---- streaming

struct AudioStream::File {
    // Closing in the destructor covers the early returns of Open as well as the end of the stream.
    SNDFILE* f = nullptr;
    ~File() {
        if (f) sf_close(f);
    }
};

// Each stream has its own file handle and position, so several can read one clip independently. A
// clip without a path gives null without a log line.
std::unique_ptr<AudioStream> AudioStream::Open(const AudioClip& clip) {
    if (clip._path.empty()) return nullptr;
    auto file = std::make_unique<File>();
    SF_INFO info{};
    file->f = sf_open(clip._path.c_str(), SFM_READ, &info);
    std::string why = file->f ? "" : sf_strerror(nullptr);
    bool ok = file->f && Supported(info, why);
    if (ok && (info.channels != clip._fileChannels || info.samplerate != clip._frequency)) {
        why = "the file changed since it was loaded";
        ok = false;
    }
    if (!ok) {
        Log::Error("[Audio] clip '{}' cannot be streamed ({}); it stays silent", clip._path, why);
        return nullptr;
    }
    SetReadScaling(file->f);
    std::unique_ptr<AudioStream> s(new AudioStream());
    s->_file = std::move(file);
    s->_name = clip._path;
    s->_fileChannels = info.channels;
    return s;
}

// Defined here because destroying _file needs the complete File type, which only this source file
// has.
AudioStream::~AudioStream() = default;

// Returns the number of frames written, 0 at the end of the file, or -1 on an error. After an
// error each later call returns -1 at once, so the failure is logged only once.
long AudioStream::Read(int16_t* out, long frames) {
    if (_failed) return -1;
    sf_count_t got = ReadShort(_file->f, _fileChannels, out, frames, _scratch);
    if (got < 0 || sf_error(_file->f) != SF_ERR_NO_ERROR) {
        _failed = true;
        Log::Error("[Audio] clip '{}' failed while streaming ({}); it goes silent", _name, sf_strerror(_file->f));
        return -1;
    }
    return (long)got;
}

// The frame is counted from the start of the file. A failed stream stays failed: seeking doesn't
// revive it.
bool AudioStream::Seek(size_t frame) { return !_failed && sf_seek(_file->f, (sf_count_t)frame, SEEK_SET) >= 0; }

}  // namespace engine
