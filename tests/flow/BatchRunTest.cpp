#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/Options.h"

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

}  // namespace flowtest
