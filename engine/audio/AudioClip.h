#pragma once
// Decoded sound: 16-bit interleaved samples, mono or stereo, at the file's rate.
// Loading a damaged or unsupported file logs an error and returns null; the caller plays nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // WAV (PCM 8/16/24/32-bit, float 32/64) or OGG Vorbis, chosen by the file's signature.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    static std::shared_ptr<AudioClip> FromMemory(const std::string& name, const uint8_t* data, size_t size);
    static std::shared_ptr<AudioClip> FromWav(const std::string& name, const uint8_t* data, size_t size);
    static std::shared_ptr<AudioClip> FromOgg(const std::string& name, const uint8_t* data, size_t size);
    // Raw samples in -1..1, interleaved by channel (1 or 2 channels).
    static std::shared_ptr<AudioClip> Create(const std::string& name, const float* samples, size_t frames,
                                             int channels, int frequency);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return _name; }
    int channels() const { return _channels; }
    int frequency() const { return _frequency; }
    size_t samples() const { return _frames; }  // frames per channel
    float length() const { return _frequency > 0 ? (float)_frames / (float)_frequency : 0.f; }
    const std::vector<int16_t>& data() const { return _data; }

    // Backend-side handle (an OpenAL buffer); 0 until first played.
    uint32_t backendHandle = 0;

private:
    AudioClip() = default;
    std::string _name;
    int _channels = 1;
    int _frequency = 44100;
    size_t _frames = 0;
    std::vector<int16_t> _data;
};

}  // namespace engine
