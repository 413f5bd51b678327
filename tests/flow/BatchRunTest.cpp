#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/Options.h"
#include "engine/core/Time.h"
#include "game/services/LoadAhead.h"

namespace flowtest {

namespace {
std::string BatchTemp(const std::string& name) {
    return "/tmp/skylane-batchtest-" + std::to_string(::getpid()) + "-" + name;
}
}  // namespace

// Every race of an unattended batch is raced to the finish: the screens between races (prize,
// advertisements, the next menu) must never hold the next race back.
TEST(BatchRun, EveryRaceOfABatchFinishes) {
    const std::string profile = BatchTemp("profile.db"), report = BatchTemp("report.jsonl");
    for (const char* s : {"", "-wal", "-shm"}) std::remove((profile + s).c_str());
    std::remove(report.c_str());
    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.races = 3;
    o.seed = 3;
    o.seedSet = true;
    o.profile = profile;
    o.report = report;
    pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::_exit(app::Run(o));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(report);
    std::string line;
    int races = 0;
    while (std::getline(in, line)) {
        ++races;
        EXPECT_EQ(line.find("\"finish_time\": -1.000"), std::string::npos) << "race " << races << ": " << line;
    }
    EXPECT_EQ(races, 3);
    for (const char* s : {"", "-wal", "-shm"}) std::remove((profile + s).c_str());
    std::remove(report.c_str());
}

// Batch races have no boot screen: the work it does ahead (the run's shared meshes and maps) is done
// before the first race's first frame, not inside it.
TEST(BatchRun, TheWarmUpRunsBeforeTheFirstRace) {
    const std::string profile = BatchTemp("warm.db");
    for (const char* s : {"", "-wal", "-shm"}) std::remove((profile + s).c_str());
    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.races = 1;
    o.level = 0;
    o.seed = 2;
    o.seedSet = true;
    o.profile = profile;
    pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        // Queued with the race's own warm-up jobs: the frame it runs in.
        int frameSeen = -1;
        skylane::LoadAhead::AddSource([&](std::vector<skylane::LoadAhead::Job>& jobs) {
            jobs.push_back([&] { frameSeen = engine::Time::FrameCount(); });
        });
        const int rc = app::Run(o);
        // 0: ran; 10: the race failed; 11: the job never ran; 12: it ran in a frame; 13: too few jobs
        if (rc != 0) ::_exit(10);
        if (frameSeen < 0) ::_exit(11);
        if (frameSeen > 0) ::_exit(12);
        if (skylane::LoadAhead::JobsRun() < 5) ::_exit(13);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (const char* s : {"", "-wal", "-shm"}) std::remove((profile + s).c_str());
}

}  // namespace flowtest
