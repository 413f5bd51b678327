#include "engine/audio/AudioClip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/audio/detail/Backend.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
uint16_t U16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

int16_t ToI16(float v) {
    v = std::clamp(v, -1.f, 1.f);
    return (int16_t)std::lround(v * 32767.f);
}

// Mixes more than two channels down to mono so every clip stays mono or stereo.
void Finish(std::vector<float>& interleaved, int& channels) {
    if (channels <= 2) return;
    size_t frames = interleaved.size() / (size_t)channels;
    std::vector<float> mono(frames);
    for (size_t f = 0; f < frames; ++f) {
        float s = 0.f;
        for (int c = 0; c < channels; ++c) s += interleaved[f * (size_t)channels + (size_t)c];
        mono[f] = s / (float)channels;
    }
    interleaved.swap(mono);
    channels = 1;
}

}  // namespace

AudioClip::~AudioClip() { audio_detail::ReleaseClip(this); }

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, const float* samples, size_t frames,
                                             int channels, int frequency) {
    if (channels < 1 || frequency <= 0 || (!samples && frames > 0)) {
        Log::Error("[Audio] clip '{}': bad raw format ({} channels, {} Hz)", name, channels, frequency);
        return nullptr;
    }
    std::vector<float> v(samples, samples + frames * (size_t)channels);
    Finish(v, channels);
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->_name = name;
    c->_channels = channels;
    c->_frequency = frequency;
    c->_frames = frames;
    c->_data.resize(v.size());
    std::transform(v.begin(), v.end(), c->_data.begin(), ToI16);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& name, const uint8_t* d, size_t size) {
    auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
        Log::Error("[Audio] clip '{}': {}", name, why);
        return nullptr;
    };
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) return fail("not a WAV file");
    int format = 0, channels = 0, rate = 0, bits = 0, blockAlign = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmSize = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        uint32_t len = U32(d + pos + 4);
        const uint8_t* body = d + pos + 8;
        size_t avail = size - pos - 8;
        if (std::memcmp(d + pos, "fmt ", 4) == 0) {
            if (len < 16 || avail < 16) return fail("short fmt chunk");
            format = U16(body);
            channels = U16(body + 2);
            rate = (int)U32(body + 4);
            blockAlign = U16(body + 12);
            bits = U16(body + 14);
            if (format == 0xFFFE && len >= 26 && avail >= 26) format = U16(body + 24);  // extensible: sub-format
        } else if (std::memcmp(d + pos, "data", 4) == 0) {
            pcm = body;
            pcmSize = std::min<size_t>(len, avail);  // a truncated file plays what it has
        }
        pos += 8 + (size_t)len + (len & 1);
    }
    if (!pcm) return fail("no data chunk");
    if (channels < 1 || channels > 8 || rate <= 0 || rate > 384000) return fail("bad fmt values");
    int bytes = bits / 8;
    bool isFloat = format == 3;
    if (!(format == 1 || isFloat) || (isFloat && bits != 32 && bits != 64) ||
        (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return fail("unsupported sample format");
    if (blockAlign != bytes * channels) return fail("bad block alignment");
    size_t frames = pcmSize / (size_t)blockAlign;
    std::vector<float> v(frames * (size_t)channels);
    for (size_t i = 0; i < v.size(); ++i) {
        const uint8_t* p = pcm + i * (size_t)bytes;
        float s = 0.f;
        if (isFloat && bits == 32) {
            std::memcpy(&s, p, 4);
        } else if (isFloat) {
            double dd;
            std::memcpy(&dd, p, 8);
            s = (float)dd;
        } else if (bits == 8) {
            s = ((float)p[0] - 128.f) / 128.f;
        } else if (bits == 16) {
            s = (float)(int16_t)U16(p) / 32768.f;
        } else if (bits == 24) {
            int32_t x = (int32_t)((uint32_t)p[0] << 8 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 24) >> 8;
            s = (float)x / 8388608.f;
        } else {
            s = (float)((double)(int32_t)U32(p) / 2147483648.0);
        }
        if (!std::isfinite(s)) s = 0.f;
        v[i] = s;
    }
    return Create(name, v.data(), frames, channels, rate);
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(const std::string& name, const uint8_t* data, size_t size) {
    int channels = 0, rate = 0;
    short* out = nullptr;
    int frames = stb_vorbis_decode_memory(data, (int)size, &channels, &rate, &out);
    if (frames < 0 || !out || channels < 1) {
        std::free(out);
        Log::Error("[Audio] clip '{}': cannot decode OGG Vorbis", name);
        return nullptr;
    }
    std::vector<float> v((size_t)frames * (size_t)channels);
    for (size_t i = 0; i < v.size(); ++i) v[i] = (float)out[i] / 32768.f;
    std::free(out);
    return Create(name, v.data(), (size_t)frames, channels, rate);
}

std::shared_ptr<AudioClip> AudioClip::FromMemory(const std::string& name, const uint8_t* data, size_t size) {
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return FromOgg(name, data, size);
    return FromWav(name, data, size);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        Log::Error("[Audio] cannot open sound file '{}'", path);
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find_last_of('.'));
    return FromMemory(name, bytes.data(), bytes.size());
}

}  // namespace engine
