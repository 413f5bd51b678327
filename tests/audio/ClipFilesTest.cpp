// Clips read from files: damaged WAV and OGG files made here, decoding on demand, and streaming.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The process id in the name keeps test processes running at the same time out of each other's
// files. Calling this again is harmless, since create_directories accepts a directory that exists.
fs::path TempDir() {
    fs::path d = fs::temp_directory_path() / ("skylane-clips-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
}

// A sine written by libsndfile in the given container (a real encoder, so OGG pages are genuine).
std::vector<uint8_t> Encode(int format, float seconds, int channels = 1, int rate = 22050) {
    // The format number is part of the name, and the file is removed again once its bytes have
    // been read back.
    fs::path p = TempDir() / ("tone" + std::to_string(format) + ".bin");
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
    EXPECT_TRUE(f) << sf_strerror(nullptr);
    // EXPECT records the failure but doesn't leave the function, so an empty result is returned
    // here; callers that go on to cut or patch the bytes check the size first.
    if (!f) return {};
    const int frames = (int)(seconds * (float)rate);
    std::vector<float> s((size_t)frames * (size_t)channels);
    // All channels carry the same sine, so a mix down to mono by averaging keeps the peak at 0.5.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[(size_t)(i * channels + c)] = 0.5f * std::sin(6.2831853f * 440.f * (float)i / (float)rate);
    sf_writef_float(f, s.data(), frames);
    // Closing writes out what the encoder still holds and completes the header, so it has to come
    // before the file is read back.
    sf_close(f);
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    fs::remove(p);
    return bytes;
}

fs::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::path p = TempDir() / name;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the path is returned.
    std::ofstream(p, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return p;
}

// Counts the error lines logged during its lifetime. The sink holds a pointer to this object, so
// it must stay where it was made and unregister itself before it goes.
struct ErrorCount {
    int errors = 0, id;
    ErrorCount() {
        id = Log::AddSink([this](LogLevel l, const std::string&) { errors += l == LogLevel::Error; });
    }
    ~ErrorCount() { Log::RemoveSink(id); }
};

const int Wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
const int Vorbis = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

// Feeds each damaged image to AudioClip twice, from memory and as a file. A refusal from memory
// must log an error, and a clip that does load must report sizes that agree with its samples.
TEST(ClipFiles, DamagedWavAndOggNeverCrashAndFailWithAnError) {
    const auto wav = Encode(Wav16, 0.5f);
    const auto ogg = Encode(Vorbis, 1.f);
    // Guards the fixed offsets below: cut needs at least as many bytes as it is asked to keep.
    ASSERT_GT(wav.size(), 1000u);
    ASSERT_GT(ogg.size(), 1000u);
    // Overwrites bytes in a copy, which leaves the source image intact for the next case. Bytes
    // that would fall past the end are dropped, so the size never changes.
    auto with = [](std::vector<uint8_t> b, size_t at, std::vector<uint8_t> bytes) {
        for (size_t i = 0; i < bytes.size() && at + i < b.size(); ++i) b[at + i] = bytes[i];
        return b;
    };
    auto cut = [](const std::vector<uint8_t>& b, size_t n) { return std::vector<uint8_t>(b.begin(), b.begin() + (long)n); };
    // Replaces the bytes from a given offset on with a pseudo-random sequence. The same seed gives
    // the same damage on every run, so a failure can be repeated; the unsigned arithmetic wraps by
    // design.
    auto noise = [](std::vector<uint8_t> b, size_t from, uint32_t seed) {
        for (size_t i = from; i < b.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            b[i] = (uint8_t)(seed >> 24);
        }
        return b;
    };
    std::vector<uint8_t> ogSig = {'O', 'g', 'g', 'S'};
    // resize keeps the four signature bytes and fills the rest, so the signature is right and the
    // page behind it is not.
    ogSig.resize(4096, 0xA5);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool mayLoad;  // damage past the headers may still leave a playable clip
    };
    // The WAV offsets follow the plain 44-byte header: format tag at 20, channels at 22, rate at
    // 24, data size at 40 and samples from 44. The huge data size is 0x7FFFFFFF, far more than the
    // file holds, and may still load with the samples that are there.
    const Case cases[] = {
        {"empty", {}, false},
        {"RIFF only", cut(wav, 4), false},
        {"cut inside fmt", cut(wav, 30), false},
        {"zero channels", with(wav, 22, {0, 0}), false},
        {"zero rate", with(wav, 24, {0, 0, 0, 0}), false},
        {"ADPCM tag", with(wav, 20, {2, 0}), false},
        {"huge data size", with(wav, 40, {0xFF, 0xFF, 0xFF, 0x7F}), true},
        {"wav noise after header", noise(wav, 44, 7), true},
        {"OggS then filler", ogSig, false},
        {"ogg cut in the first page", cut(ogg, 40), false},
        {"ogg cut in the headers", cut(ogg, 200), false},
        {"ogg cut halfway", cut(ogg, ogg.size() / 2), true},
        {"ogg headers zeroed", with(ogg, 60, std::vector<uint8_t>(200, 0)), true},
        {"ogg noise after the headers", noise(ogg, 4000, 3), true},
        {"ogg noise everywhere but the signature", noise(ogg, 4, 11), false},
        {"ogg every 97th byte flipped", [&] {
             // Starts at byte 50 and inverts one byte in 97, which spreads small faults over
             // headers and audio alike.
             auto b = ogg;
             for (size_t i = 50; i < b.size(); i += 97) b[i] ^= 0xFF;
             return b;
         }(), true},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so errors of an earlier case can't satisfy the check below.
        ErrorCount log;
        auto fromMemory = AudioClip::FromMemory(c.what, c.bytes.data(), c.bytes.size());
        if (!fromMemory) {
            EXPECT_GE(log.errors, 1) << c.what;
        }
        if (!c.mayLoad) {
            EXPECT_FALSE(fromMemory) << c.what;
        }
        if (fromMemory) {
            // Damaged audio may decode to less than the header promised, but never to more than
            // the reported frames times channels.
            EXPECT_LE(fromMemory->data().size(), fromMemory->samples() * (size_t)fromMemory->channels()) << c.what;
            EXPECT_LE(fromMemory->channels(), 2) << c.what;
        }
        // The same bytes as a file: header checked at load, samples decoded on first use.
        auto file = AudioClip::Load(Write("damaged.bin", c.bytes).string(), AudioClip::Streaming::Never);
        if (!c.mayLoad) {
            EXPECT_FALSE(file) << c.what;
        }
        if (file) {
            // Asking for the samples comes first because it triggers the decoding, and failed()
            // can tell of a decoding error only after that.
            const auto& samples = file->data();
            if (file->failed()) {
                EXPECT_TRUE(samples.empty()) << c.what;
            }
            // For a clip that failed this also means that its reported frame count has dropped to
            // zero, to match the empty samples.
            EXPECT_EQ(samples.size(), file->samples() * (size_t)file->channels()) << c.what;
        }
    }
}

TEST(ClipFiles, WavAndOggLoadWithTheirFormat) {
    struct Case {
        const char* what;
        int format, channels;
        float seconds;
    };
    // The last case has more than two channels and is expected to come out as mono.
    const Case cases[] = {
        {"wav 16-bit mono", Wav16, 1, 0.5f},
        {"wav 24-bit stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 0.25f},
        {"wav float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 0.25f},
        {"wav 8-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 0.25f},
        {"vorbis stereo", Vorbis, 2, 0.5f},
        {"wav four channels to mono", Wav16, 4, 0.25f},
    };
    for (const auto& c : cases) {
        auto bytes = Encode(c.format, c.seconds, c.channels);
        auto path = Write("ok.bin", bytes);
        auto clip = AudioClip::Load(path.string());
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->channels(), c.channels <= 2 ? c.channels : 1) << c.what;
        EXPECT_EQ(clip->frequency(), 22050) << c.what;
        // The tolerance takes in the half frame that Encode cuts off: 0.25 s at 22050 Hz is 5512.5
        // frames.
        EXPECT_NEAR(clip->length(), c.seconds, 0.01f) << c.what;
        // Has to be checked before the first call of data(), which does the decoding.
        EXPECT_EQ(clip->heldBytes(), 0u) << c.what << ": nothing decoded at load";
        ASSERT_FALSE(clip->data().empty()) << c.what;
        int peak = 0;
        for (int16_t s : clip->data()) peak = std::max(peak, std::abs((int)s));
        // Wide enough for the overshoot of lossy Vorbis, yet narrow enough to catch a wrong scale
        // or four channels summed instead of averaged.
        EXPECT_NEAR(peak / 32767.f, 0.5f, 0.06f) << c.what;
        auto again = AudioClip::FromMemory(c.what, bytes.data(), bytes.size());
        ASSERT_TRUE(again) << c.what;
        // Both routes, decoding on demand from a file and decoding from memory, must give
        // identical samples.
        EXPECT_EQ(again->data(), clip->data()) << c.what;
    }
}

// Sets the driver and clears the world but starts no backend: each test picks its own with
// InitWith before it plays anything.
class ClipPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        FrameLoop::ResetWorld();
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        Audio::Shutdown();
    }
    AudioSource* Source(std::shared_ptr<AudioClip> clip) {
        auto* src = GameObject::Create("speaker")->AddComponent<AudioSource>();
        src->playOnAwake = false;
        src->SetClip(std::move(clip));
        return src;
    }
};

TEST_F(ClipPlayback, TheNullBackendPlaysFileClipsWithoutDecodingThem) {
    Audio::InitWith(AudioBackendKind::Null);
    auto clip = AudioClip::Load(Write("null.wav", Encode(Wav16, 0.5f)).string());
    ASSERT_TRUE(clip);
    auto* src = Source(clip);
    src->Play();
    int frames = 0;
    // The limit of 100 frames ends the loop even if the source never stops; the check for 30 then
    // fails.
    while (src->isPlaying() && frames < 100) {
        FrameLoop::RunFrame(1.f / 60.f);
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1);
    // The right end time was reached with no samples held, so the timing rests on the header's
    // length.
    EXPECT_EQ(clip->heldBytes(), 0u);
}

TEST_F(ClipPlayback, LoopbackDecodesAFileClipOnceOnFirstPlay) {
    Audio::InitWith(AudioBackendKind::Loopback);
    ASSERT_EQ(Audio::BackendName(), "openal-loopback");
    auto clip = AudioClip::Load(Write("once.wav", Encode(Wav16, 0.5f)).string());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->heldBytes(), 0u);
    auto* src = Source(clip);
    src->Play();
    // Read straight after Play, with no frame run in between: starting the source is what decodes
    // the clip. Here that is 11025 mono samples, or 22050 bytes.
    const size_t held = clip->heldBytes();
    EXPECT_EQ(held, clip->samples() * sizeof(int16_t)) << "16-bit, exactly the clip";
    FrameLoop::RunFrame(1.f / 60.f);
    EXPECT_GT(Audio::LastMixPeak(), 0.2f);
    src->Play();
    // Playing again must not add a second copy of the samples.
    EXPECT_EQ(clip->heldBytes(), held);
}

// Streaming is forced, since the clip lasts just one second. Each format is played to its end,
// looped, and then sought close to the end, on the same source.
TEST_F(ClipPlayback, AStreamedClipPlaysLoopsSeeksAndEndsOnTime) {
    Audio::InitWith(AudioBackendKind::Loopback);
    ASSERT_EQ(Audio::BackendName(), "openal-loopback");
    struct Case {
        const char* what;
        int format;
    };
    for (Case c : {Case{"wav", Wav16}, Case{"vorbis", Vorbis}}) {
        auto clip = AudioClip::Load(Write("stream.bin", Encode(c.format, 1.f, 2)).string(),
                                    AudioClip::Streaming::Always);
        ASSERT_TRUE(clip) << c.what;
        ASSERT_TRUE(clip->streamed());
        auto* src = Source(clip);
        src->Play();
        float peak = 0.f;
        int frames = 0;
        while (src->isPlaying() && frames < 200) {
            FrameLoop::RunFrame(1.f / 60.f);
            // The highest peak of the whole run is kept, because the final frame may hold little
            // or no sound.
            peak = std::max(peak, Audio::LastMixPeak());
            ++frames;
            // Halfway check: 30 frames at 1/60 s put the position at 0.5 s.
            if (frames == 30) {
                EXPECT_NEAR(src->time(), 0.5f, 0.05f) << c.what;
            }
        }
        EXPECT_NEAR(frames, 60, 2) << c.what << ": ends with the clip";
        EXPECT_GT(peak, 0.2f) << c.what << ": it sounded";
        EXPECT_EQ(clip->heldBytes(), 0u) << c.what << ": never held whole";

        src->SetLoop(true);
        src->Play();
        for (int f = 0; f < 150; ++f) FrameLoop::RunFrame(1.f / 60.f);
        EXPECT_TRUE(src->isPlaying()) << c.what << ": a loop goes on";
        EXPECT_NEAR(src->time(), 0.5f, 0.05f) << c.what << ": 2.5 s into a 1 s loop";
        EXPECT_GT(Audio::LastMixPeak(), 0.2f) << c.what;
        // A seek while looping: the position has to follow at once, before another frame is run.
        src->SetTime(0.9f);
        EXPECT_NEAR(src->time(), 0.9f, 0.02f) << c.what;
        // Without looping, 0.1 s or 6 frames are left after the seek; running 9 leaves room for
        // the stream to drain.
        src->SetLoop(false);
        for (int f = 0; f < 9; ++f) FrameLoop::RunFrame(1.f / 60.f);
        EXPECT_FALSE(src->isPlaying()) << c.what << ": played out from the seek";
    }
}

}  // namespace
