/*
 * Checks recorded replays from two sides: that playing one back reproduces the race, and that
 * damaged files are refused. The first test runs the whole program in child processes, once to
 * record and twice to play back, and judges playback by the exit code: 0 when the outcome matches,
 * 1 when it differs. Between the playbacks it loads the file, alters one finish frame and writes
 * it back. The second test stays in the test process and feeds altered text to the parser.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Options.h"
#include "app/Replay.h"
#include "engine/platform/SettingsStore.h"

namespace flowtest {

namespace {
// Runs the whole program in a child process (a fresh engine) and returns its exit code.
int RunProgram(const app::Options& o) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // Only the child's standard output is silenced; the test's own output in the parent is
        // untouched.
        std::freopen("/dev/null", "w", stdout);
        ::_exit(app::Run(o));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1, which none of the expected codes
    // can match.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process id in the name keeps test runs going on at the same time from sharing files.
std::string Temp(const std::string& name) { return "/tmp/skylane-replaytest-" + std::to_string(::getpid()) + "-" + name; }
}  // namespace

// A recorded race played back headless ends with the same places and finish frames; a replay whose
// recorded outcome was altered is reported as different.
TEST(Replay, PlaybackReproducesPlacesAndFinishFrames) {
    const std::string file = Temp("race.json"), profile = Temp("profile.db");
    // SQLite keeps -wal and -shm files beside a database in write-ahead mode. They are removed
    // together with it, so that nothing from an earlier run is read into the new profile.
    for (const char* s : {"", "-wal", "-shm"}) std::remove((profile + s).c_str());
    {
        // A profile of some standing: the replay must start from it, not from a fresh one.
        engine::SettingsStore store(profile);
        store.SetInt("coins", 12345);
        // The coins are flushed and the store goes out of scope here, before the child process
        // opens the same profile.
        store.Flush();
    }
    app::Options rec;
    rec.headless = true;
    rec.autoplay = true;
    rec.skill = "average";
    rec.races = 1;
    rec.level = 1;
    rec.seed = 11;
    rec.seedSet = true;
    rec.profile = profile;
    rec.record = file;
    ASSERT_EQ(RunProgram(rec), 0);

    std::string error;
    auto data = app::ReplayData::Load(file, error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->seed, 11u);
    EXPECT_FALSE(data->events.empty());
    bool coins = false;
    for (const auto& [key, value] : data->profile) coins |= key == "coins" && value == engine::SettingsStore::Value(12345);
    EXPECT_TRUE(coins);
    ASSERT_EQ(data->races.size(), 1u);
    int finished = 0;
    // A negative finish frame marks a racer who did not arrive. At least two must have finished,
    // so that playback has more than one result to reproduce.
    for (const app::RacerOutcome& r : data->races[0]) finished += r.finishFrame >= 0;
    EXPECT_GE(finished, 2);

    app::Options play;
    // Only the replay path is set. Seed, level, skill and profile are not repeated, so playback
    // has to take them from the file.
    play.replay = file;
    EXPECT_EQ(RunProgram(play), 0);

    // The same input against an altered outcome: the check is real.
    data->races[0][0].finishFrame += 1;
    {
        // The stream closes at the end of this block, so the altered text is written out before
        // the next playback reads it. One frame's difference for a single racer has to be enough
        // to turn the exit code from 0 to 1.
        std::ofstream out(file, std::ios::trunc);
        out << data->ToJson();
    }
    EXPECT_EQ(RunProgram(play), 1);
    std::remove(file.c_str());
    for (const char* s : {"", "-wal", "-shm"}) std::remove((profile + s).c_str());
}

// The file comes from outside: every malformed piece is refused with its reason.
TEST(Replay, MalformedFilesAreRefused) {
    // A small valid file that every case below starts from. An event reads as frame, kind, finger
    // id and two position values, so [3,1,1,6,5] is kind 1 on frame 3 by finger 1 at 6, 5. The
    // races hold one race with one racer.
    const std::string good =
        R"({"format":"skylane-replay","version":1,"seed":1,"width":540,"height":960,"dpi":0,"pinnedLevel":-1,)"
        R"("autoplay":false,"skill":"good","frames":10,"profile":[["level","int",2]],)"
        R"("events":[[0,0,1,5,5],[3,1,1,6,5],[4,2,1,0,0]],"races":[[[0,1,8]]]})";
    std::string error;
    auto ok = app::ReplayData::Parse(good, error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->events.size(), 3u);
    EXPECT_EQ(ok->races[0][0], (app::RacerOutcome{0, 1, 8}));
    // Round trip.
    auto again = app::ReplayData::Parse(ok->ToJson(), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->races, ok->races);
    EXPECT_EQ(again->events.size(), ok->events.size());

    struct Case { std::string from, to, reason; };
    // Each case spoils a single piece of the good text and names a fragment the error must
    // contain. Moving the middle event to frame 12, for example, puts it ahead of the last one on
    // frame 4, which breaks the rising order.
    const Case cases[] = {
        {R"("version":1)", R"("version":2)", "version"},
        {R"("format":"skylane-replay")", R"("format":"other")", "format"},
        {R"("frames":10)", R"("frames":-3)", "frames"},
        {R"("frames":10)", R"("frames":99999999)", "frames"},
        {R"("width":540)", R"("width":100000)", "width"},
        {R"([3,1,1,6,5])", R"([3,7,1,6,5])", "kind"},
        {R"([3,1,1,6,5])", R"([12,1,1,6,5])", "frames must rise"},
        {R"([3,1,1,6,5])", R"([0,0,0,0])", "expected [frame"},
        {R"([3,1,1,6,5])", R"([3,1,1,1e300,5])", "position"},
        {R"([3,1,1,6,5])", R"([3,1,-50,6,5])", "finger id"},
        {R"(["level","int",2])", R"(["level","blob",2])", "profile"},
        {R"("skill":"good")", R"("skill":"; rm -rf /")", "skill"},
        {R"("seed":1)", R"("seed":1,"extra":true)", "unknown key"},
        {R"([[0,1,8]])", R"([[0,1,"x"]])", "races"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        const size_t at = text.find(c.from);
        // Catches a case whose fragment no longer occurs in the good text, for instance after that
        // text was edited.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        // Cleared so that a message left by the previous case cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(app::ReplayData::Parse(text, error)) << c.to;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.to << " -> " << error;
    }
    EXPECT_FALSE(app::ReplayData::Parse("not json", error));
    // One byte more than the size limit allows.
    EXPECT_FALSE(app::ReplayData::Parse(std::string(app::ReplayData::MaxFileBytes + 1, ' '), error));
    EXPECT_FALSE(app::ReplayData::Load("/nonexistent/replay.json", error));
}

}  // namespace flowtest
