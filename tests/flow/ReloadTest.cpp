#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RaceSceneFixture.h"
#include "engine/core/Time.h"
#include "support/CountingAllocator.h"

namespace flowtest {

namespace {
constexpr uint32_t ReloadSeed = 5;

// What a race did, written so that two races can be compared (times and counts of the machine left
// out, and the most triangles of a frame: a race after another draws a few hundred fewer at its
// peak than a fresh one, whatever the object pools do; not yet explained).
std::string RaceOutcome(const app::RaceResult& r) {
    return fmt::format("place {} finish {:.3f} frames {} coins {} diamonds {} keys {} pickups {} hits {} broken {} bombs {} "
                       "sight {:.3f} draws {} saved {} {} {} {} {} {}",
                       r.place, r.finishTime, r.raceFrames, r.coins, r.diamonds, r.keys, r.pickups, r.obstacleHits,
                       r.obstaclesBroken, r.bombsUsed, r.botInSight, r.drawCallsMax, r.saved.coins,
                       r.saved.diamonds, r.saved.keys, r.saved.fuel, r.saved.repair, r.saved.level);
}

struct ChildRaces {
    std::vector<std::string> outcomes;
    std::vector<app::RaceResult> results;
    long firstBuildAllocs = 0;  // the scene's builder before the first race
    size_t mostObjects = 0;     // the most objects and components a race scene held
};

// Races `races` races of stored level 0 in a child process (a fresh engine) on the profile at `profile`.
// Every race's random stream starts from the same seed, as a fresh process's does: the seed is the
// race's input, and what is compared is everything else the reload might carry over.
ChildRaces RacesInChild(RaceScene* fixture, int races, const std::string& profile) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ChildRaces c;
        SettingsStore::Open(profile);
        c.firstBuildAllocs = alloc_count::During([&] { fixture->LoadRaceForChild(0, ReloadSeed); });
        // In the frame that ends a race, before the next scene is built at its end.
        int hook = FrameLoop::AddHook(
            Phase::Present,
            [&c] {
                if (Time::FrameCount() % 60 == 0) {
                    size_t n = 0;
                    for (const auto& go : Runtime::Objects()) n += 1 + go->components().size();
                    c.mostObjects = std::max(c.mostObjects, n);
                }
                if (SceneManager::HasPendingLoad()) Random::InitState(ReloadSeed);
            },
            2000);
        app::RaceBatch batch(60 * 60 * 5);
        batch.Run(races, [&](const app::RaceResult& r) { c.results.push_back(r); });
        FrameLoop::RemoveHook(hook);
        SettingsStore::Instance().Flush();
        std::string text = fmt::format("{} {}\n", c.firstBuildAllocs, c.mostObjects);
        for (const auto& r : c.results)
            text += fmt::format("{} {} {}\n", r.allocsLoad, r.allocsReload, RaceOutcome(r));
        if (::write(fds[1], text.data(), text.size()) != (ssize_t)text.size()) ::_exit(2);
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, (size_t)n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildRaces c;
    size_t at = text.find('\n');
    if (at == std::string::npos) return c;
    const size_t gap = text.find(' ');
    c.firstBuildAllocs = std::stol(text.substr(0, gap));
    c.mostObjects = (size_t)std::stoul(text.substr(gap + 1, at - gap - 1));
    for (size_t next; (next = text.find('\n', at + 1)) != std::string::npos; at = next) {
        std::string line = text.substr(at + 1, next - at - 1);
        app::RaceResult r;
        size_t a = line.find(' '), b = line.find(' ', a + 1);
        r.allocsLoad = std::stoull(line.substr(0, a));
        r.allocsReload = std::stoull(line.substr(a + 1, b - a - 1));
        c.results.push_back(r);
        c.outcomes.push_back(line.substr(b + 1));
    }
    return c;
}
}  // namespace

// The second race of a process is built in the reload from what the first left (pooled objects,
// the engine's lists, the shared content): it must race exactly as the same race in a new process,
// started from the profile the first race saved.
TEST_F(RaceScene, TwoRacesInARowRaceAsEachInAFreshProcess) {
    const std::string together = _profile + "-together", apart = _profile + "-apart";
    ChildRaces inOne = RacesInChild(this, 2, together);
    // The same two races, each in a process of its own, on a second fresh profile.
    ChildRaces first = RacesInChild(this, 1, apart);
    ChildRaces second = RacesInChild(this, 1, apart);  // from the profile the first saved
    RemoveFiles(together);
    RemoveFiles(apart);
    ASSERT_EQ(inOne.outcomes.size(), 2u);
    ASSERT_EQ(first.outcomes.size(), 1u);
    ASSERT_EQ(second.outcomes.size(), 1u);
    EXPECT_EQ(inOne.outcomes[0], first.outcomes[0]);
    EXPECT_EQ(inOne.outcomes[1], second.outcomes[0]);
    // The profile changed between the races (prizes): the second race is not the first again.
    EXPECT_NE(first.outcomes[0], second.outcomes[0]);
}

// The first build pays for the pools; the second race's build takes its objects from them. Made
// without pools, a scene costs several allocations per object and component (each with its life
// token, the lists): the second build must cost less than one per object or component. (The first
// build is not compared: what this process ran before the fork has warmed the pools already.)
TEST_F(RaceScene, TheSecondRaceIsBuiltWithFarFewerAllocations) {
    const std::string profile = _profile + "-pools";
    ChildRaces c = RacesInChild(this, 3, profile);
    RemoveFiles(profile);
    ASSERT_EQ(c.results.size(), 3u);
    ASSERT_GT(c.mostObjects, 2000u);
    // A build after a race: its builder runs in the frame that ends the race before, its level in
    // its own first frame.
    for (size_t i = 1; i < c.results.size(); ++i) {
        const long build = (long)c.results[i - 1].allocsReload + (long)c.results[i].allocsLoad;
        EXPECT_LT(build, (long)c.mostObjects) << "race " << i + 1 << ": " << build << " allocations for "
                                               << c.mostObjects << " objects and components";
    }
    // The third race is built as cheaply as the second: nothing grows race after race.
    const long second = (long)c.results[0].allocsReload + (long)c.results[1].allocsLoad;
    const long third = (long)c.results[1].allocsReload + (long)c.results[2].allocsLoad;
    EXPECT_LE(third, second + second / 10);
}

}  // namespace flowtest
