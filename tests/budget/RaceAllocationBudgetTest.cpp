// The allocation budget of a race, with the game's own frame: screens laid out and drawn through
// the screen renderer, the UI event system, the ad facade, the muted audio, the batch's test mode.
// A folder of its own: those services stay up for the rest of the process.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "app/FrameServices.h"
#include "app/Options.h"
#include "app/RaceBatch.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SettingsStore.h"
#include "game/localization/Localization.h"
#include "game/services/SDKManager.h"
#include "game/services/Version.h"
#include "support/RaceScene.h"

namespace budgettest {

using namespace engine;
using namespace skylane;

class RaceBudget : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        racescene::InitServices("budget");
        _profile = "/tmp/skylane-budget-" + std::to_string(::getpid()) + ".db";
        SettingsStore::Open(_profile);
        Localization::ChangeLanguage(app::Options().lang);
        app::StartFrameServices();
        Audio::SetMasterVolume(0.f);
        Version::ForceTestMode(true);
        SDKManager::Instance();
    }
    static void TearDownTestSuite() {
        FrameLoop::ResetWorld();
        racescene::RemoveProfile(_profile);
    }
    static inline std::string _profile;
};

// Once its first second has built and settled everything, no frame of a race takes from the heap,
// the finish and its screens included (the reload that ends it is not a race frame). The longest
// level, with the most riders, first in the process (nothing warmed by an earlier race), then the
// first level, then one whose obstacles break into many debris pieces; each on a fresh profile.
// To see where a frame does: SKYLANE_ALLOC_TRACE=FILE, then scripts/alloc-trace FILE.
TEST_F(RaceBudget, AfterItsFirstSecondARaceAllocatesNothing) {
    struct Case {
        int level;
        uint32_t seed;
    };
    for (Case c : {Case{14, 1}, Case{0, 1}, Case{2, 1}}) {
        FrameLoop::ResetWorld();
        Input::Reset();
        SettingsStore::Instance().DeleteAll();
        racescene::LoadRace(c.level, true, c.seed);
        app::RaceBatch batch;
        app::RaceResult result;
        batch.Run(1, [&](const app::RaceResult& r) { result = r; });
        ASSERT_TRUE(result.finished) << "level " << c.level;
        EXPECT_GT(result.raceFrames, 60 * 30) << c.level;  // a whole race, not a give-up
        EXPECT_GT(result.allocsLoad, 0u) << c.level;       // the counter sees this process's allocations
        EXPECT_EQ(result.allocsLate, 0u) << "level " << c.level << " seed " << c.seed;
        EXPECT_EQ(result.allocsPerFrame, 0.0) << c.level;
    }
}

}  // namespace budgettest
