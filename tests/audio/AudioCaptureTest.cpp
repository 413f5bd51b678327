#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/AudioCapture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/loop/FrameLoop.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The wave writer runs in real time, like a sound card; this records about half a second.
TEST(AudioCapture, RecordsWhatPlaysAndLeavesOnlyTheWavFile) {
    fs::path dir = fs::temp_directory_path() / ("skylane-capture-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path wav = dir / "take.wav";
    FrameLoop::ResetWorld();
    ASSERT_TRUE(app::StartAudioCapture(wav.string()));
    ASSERT_EQ(Audio::BackendName(), "openal");

    std::vector<float> tone(static_cast<size_t>(0.3 * 44100));
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(6.2831853f * 440.f * (float)i / 44100.f);
    auto* src = GameObject::Create("speaker")->AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->SetClip(AudioClip::Create("tone", tone.data(), tone.size(), 1, 44100));
    src->Play();
    for (int f = 0; f < 30; ++f) FrameLoop::RunFrame(1.f / 60.f);
    FrameLoop::ResetWorld();
    Audio::Shutdown();  // closing the device completes the file

    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"take.wav"});
    auto clip = AudioClip::Load(wav.string());
    ASSERT_NE(clip, nullptr);
    EXPECT_GE(clip->length(), 0.3f);
    int peak = 0;
    for (int16_t s : clip->data()) peak = std::max(peak, std::abs((int)s));
    EXPECT_GT(peak, 0.2 * 32767);  // the tone, panned to the middle of the stereo file
    fs::remove_all(dir);
}

}  // namespace
