// The program's audio start: muted runs open no audio device, only the null backend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/Log.h"

namespace {

// Runs the whole program for two frames and returns the log lines that name the audio backend. The
// profile is a throwaway file in the temp directory.
std::vector<std::string> BackendLines(bool mute) {
    setenv("ALSOFT_DRIVERS", "null", 1);  // a device that opens here when asked for
    std::vector<std::string> lines;
    int id = engine::Log::AddSink([&](engine::LogLevel, const std::string& s) {
        if (s.find("[Audio] backend") != std::string::npos) lines.push_back(s);
    });
    app::Options o;
    o.frames = 2;
    o.mute = mute;
    o.profile = (std::filesystem::temp_directory_path() / ("skylane-mute-" + std::to_string(getpid()) + ".db")).string();
    EXPECT_EQ(app::Run(o), 0);
    // The sink writes to the local vector, so it has to go before this function returns.
    engine::Log::RemoveSink(id);
    std::filesystem::remove(o.profile);
    return lines;
}

TEST(MuteRun, MutedWindowOpensNoAudioDeviceAndUnmutedDoes) {
    const auto muted = BackendLines(true);
    // Exactly one line also rules out a run that opens a device first and then falls back to the
    // null backend.
    ASSERT_EQ(muted.size(), 1u);
    EXPECT_NE(muted[0].find("backend null"), std::string::npos) << muted[0];
    const auto unmuted = BackendLines(false);
    ASSERT_EQ(unmuted.size(), 1u);
    EXPECT_NE(unmuted[0].find("backend openal"), std::string::npos) << unmuted[0];
}

}  // namespace
