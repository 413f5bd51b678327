/*
 * Builds small WAV files byte by byte in memory and has AudioClip decode them, so that a header
 * field can be given a good or a bad value at will. The Put functions append to a byte vector, Wav
 * strings their output together into a whole file image, and the tests hand that image to
 * AudioClip::FromMemory and look at the channels, frame count, length and first sample. Vorbis
 * goes another way: the sox tool writes a real file, which AudioClip::Load opens.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/audio/AudioClip.h"

using namespace engine;

namespace {

// WAV numbers are little-endian, so the low byte goes first whatever the host's own order: 8000 is
// 0x1F40 and becomes 40 1F 00 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back((uint8_t)tag[i]);
}

// The pcm bytes must already be in the given format. Arguments go into the header unchecked, which
// lets the damage test ask for zero channels or a zero rate.
std::vector<uint8_t> Wav(int format, int channels, int rate, int bits, const std::vector<uint8_t>& pcm) {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, (uint32_t)(36 + pcm.size()));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, (uint16_t)format);
    Put16(b, (uint16_t)channels);
    Put32(b, (uint32_t)rate);
    Put32(b, (uint32_t)(rate * channels * bits / 8));
    Put16(b, (uint16_t)(channels * bits / 8));
    Put16(b, (uint16_t)bits);
    PutTag(b, "LIST");  // an unknown chunk to skip
    Put32(b, 3);
    // PutTag copies four bytes, so the string's closing zero serves as the pad byte.
    PutTag(b, "abc");  // odd size + pad byte
    PutTag(b, "data");
    Put32(b, (uint32_t)pcm.size());
    for (uint8_t x : pcm) b.push_back(x);
    return b;
}

TEST(AudioClipWav, DecodesEachSampleFormat) {
    struct Case {
        const char* what;
        int format, channels, bits;
        std::vector<uint8_t> pcm;  // two frames
        float first;               // first sample decoded
    };
    float half = 0.5f;
    std::vector<uint8_t> f32(16);
    for (int i = 0; i < 4; ++i) std::memcpy(f32.data() + 4 * i, &half, 4);
    // The first sample is half of full scale in each format: 8-bit is unsigned around 128, giving
    // (192 - 128) / 128, while 0x4000 / 0x8000 and 0x400000 / 0x800000 give the same for 16 and 24
    // bits.
    const Case cases[] = {
        {"pcm8 mono", 1, 1, 8, {192, 64}, 0.5f},
        {"pcm16 stereo", 1, 2, 16, {0x00, 0x40, 0x00, 0xC0, 0, 0, 0, 0}, 0.5f},
        {"pcm24 mono", 1, 1, 24, {0, 0, 0x40, 0, 0, 0xC0}, 0.5f},
        {"float32 stereo", 3, 2, 32, f32, 0.5f},
    };
    for (const auto& c : cases) {
        auto bytes = Wav(c.format, c.channels, 8000, c.bits, c.pcm);
        auto clip = AudioClip::FromMemory(c.what, bytes.data(), bytes.size());
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->channels(), c.channels) << c.what;
        EXPECT_EQ(clip->samples(), 2u) << c.what;
        EXPECT_FLOAT_EQ(clip->length(), 2.f / 8000.f) << c.what;
        EXPECT_NEAR(clip->data()[0] / 32767.f, c.first, 1e-3f) << c.what;
    }
}

TEST(AudioClipWav, LengthIsFramesOverRate) {
    std::vector<uint8_t> pcm(22050 * 2 * 2);  // 1 s of 16-bit stereo at 22.05 kHz
    auto bytes = Wav(1, 2, 22050, 16, pcm);
    auto clip = AudioClip::FromMemory("second", bytes.data(), bytes.size());
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 1.f);
}

TEST(AudioClipWav, DamagedFilesGiveNullNotACrash) {
    auto good = Wav(1, 1, 8000, 16, {1, 2, 3, 4});
    std::vector<std::vector<uint8_t>> bad = {
        {},
        {'R', 'I', 'F', 'F'},
        Wav(2, 1, 8000, 4, {1, 2}),     // ADPCM-like: unsupported
        Wav(1, 0, 8000, 16, {1, 2}),    // no channels
        Wav(1, 1, 0, 16, {1, 2}),       // no rate
        std::vector<uint8_t>(good.begin(), good.begin() + 30),  // cut inside fmt
    };
    for (size_t i = 0; i < bad.size(); ++i)
        EXPECT_FALSE(AudioClip::FromMemory("bad", bad[i].data(), bad[i].size())) << i;
    // Truncated data chunk: keeps the complete frames.
    std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    // Three of the four sample bytes are left: one whole 16-bit frame and half of another.
    auto clip = AudioClip::FromMemory("cut", cut.data(), cut.size());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 1u);
    EXPECT_FALSE(AudioClip::Load("/nonexistent/file.wav"));
}

TEST(AudioClipOgg, DecodesVorbisWrittenBySox) {
    if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox not installed";
    std::string path = ::testing::TempDir() + "skylane_tone.ogg";
    std::string cmd = "sox -n -r 22050 -c 1 " + path + " synth 0.5 sine 440 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto clip = AudioClip::Load(path);
    // Removed before the assertions, since a failing ASSERT returns at once and would leave the
    // file behind.
    std::remove(path.c_str());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
    EXPECT_EQ(clip->name(), "skylane_tone");
}

}  // namespace
