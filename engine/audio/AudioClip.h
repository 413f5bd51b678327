#pragma once
// A sound: 16-bit interleaved samples, mono or stereo (more channels are mixed down to mono), at
// the file's rate. Files are read through libsndfile (WAV in its PCM and float forms, OGG Vorbis).
// A clip loaded from a file reads only the header at load; its samples are decoded once, on the
// first play by a backend that mixes (the null backend never asks, so it holds none). A long clip
// (music) is never held whole: it is streamed from the file in blocks while it plays.
// A damaged or unsupported file logs an error: at load it gives null, during decoding the clip
// stays silent. The caller plays nothing either way.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Decoded clips above this many bytes are streamed (about 12 s of 44.1 kHz stereo).
    static constexpr size_t StreamAboveBytes = 2u << 20;
    enum class Streaming { Auto, Never, Always };

    static std::shared_ptr<AudioClip> Load(const std::string& path, Streaming streaming = Streaming::Auto);
    // Decodes a whole file image now (WAV or OGG, told apart by its content).
    static std::shared_ptr<AudioClip> FromMemory(const std::string& name, const uint8_t* data, size_t size);
    // The same, for an image that must be of that container.
    static std::shared_ptr<AudioClip> FromWav(const std::string& name, const uint8_t* data, size_t size);
    static std::shared_ptr<AudioClip> FromOgg(const std::string& name, const uint8_t* data, size_t size);
    // Raw samples in -1..1, interleaved by channel.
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
    bool streamed() const { return _streamed; }
    // The file the clip was loaded from (empty for clips made in memory).
    const std::string& path() const { return _path; }
    // The samples of a clip held in memory, decoded on first use; empty for a streamed clip and
    // for one that failed to decode.
    const std::vector<int16_t>& data() const;
    // Bytes of samples held now (0 for a clip not yet decoded, a streamed or a failed one).
    size_t heldBytes() const { return _data.capacity() * sizeof(int16_t); }
    bool failed() const { return _failed; }

    // Backend-side handle (an OpenAL buffer); 0 until first played.
    uint32_t backendHandle = 0;

private:
    friend class AudioStream;
    AudioClip() = default;
    void Decode() const;

    std::string _name;
    std::string _path;  // empty for clips made in memory
    int _channels = 1;
    int _fileChannels = 1;
    int _frequency = 44100;
    mutable size_t _frames = 0;
    bool _streamed = false;
    mutable bool _decoded = false;
    mutable bool _failed = false;
    mutable std::vector<int16_t> _data;
};

// Reads a streamed clip's file block by block (one per playing voice).
class AudioStream {
public:
    // Null (with an error logged) when the file no longer opens.
    static std::unique_ptr<AudioStream> Open(const AudioClip& clip);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Up to `frames` frames of the clip's channels into out; 0 at the end, -1 after a decode error
    // (logged once).
    long Read(int16_t* out, long frames);
    bool Seek(size_t frame);

private:
    AudioStream() = default;
    struct File;
    std::unique_ptr<File> _file;
    std::string _name;
    int _fileChannels = 1;
    std::vector<float> _scratch;
    bool _failed = false;
};

}  // namespace engine
