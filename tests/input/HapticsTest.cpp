/*
 * Checks that the default haptics turn patterns into log lines and that a replacement instance
 * receives the patterns instead. The instance is global, so both tests pass null to SetInstance to
 * get the default back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"

using namespace engine;

TEST(Haptics, DesktopLogsEveryPatternAtInformationLevel) {
    Haptics::SetInstance(nullptr);  // back to the build's implementation
    std::vector<std::string> lines;
    int sink = Log::AddSink([&](LogLevel level, const std::string& text) {
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        if (level == LogLevel::Info && text.rfind("[Haptics]", 0) == 0) lines.push_back(text);
    });
    auto& h = Haptics::Instance();
    h.PlayFinish();
    h.PlayExplode();
    h.PlayCrash();
    h.LightImpact();
    h.PlayTrick();
    // The sink refers to the local lines, so it must go before they do.
    Log::RemoveSink(sink);
    std::vector<std::string> want = {"[Haptics] finish (400 ms)", "[Haptics] explode (300 ms)",
                                     "[Haptics] crash (150 ms)", "[Haptics] light impact (20 ms)",
                                     "[Haptics] trick (60 ms)"};
    EXPECT_EQ(lines, want);
}

TEST(Haptics, ReplacedInstanceReceivesThePatterns) {
    struct Recorder : Haptics {
        std::vector<HapticPattern>* out;
        explicit Recorder(std::vector<HapticPattern>* o) : out(o) {}
        void Play(HapticPattern p) override { out->push_back(p); }
    };
    std::vector<HapticPattern> got;
    Haptics::SetInstance(std::make_unique<Recorder>(&got));
    Haptics::Instance().PlayCrash();
    Haptics::Instance().LightImpact();
    // The recorder holds a bare pointer to got, so it is replaced while got still exists.
    Haptics::SetInstance(nullptr);
    EXPECT_EQ(got, (std::vector<HapticPattern>{HapticPattern::Crash, HapticPattern::LightImpact}));
}
