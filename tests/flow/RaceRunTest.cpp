/*
 * Plays whole races at a fixed step and checks their results: the same seed repeats exactly, every
 * level can be finished, and batch races follow one another. For the seed test each race runs in a
 * forked child, which sends its outcome back to the parent through a pipe as raw bytes. The other
 * two tests run in the test process itself and collect results through the callback of RaceBatch.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "RaceSceneFixture.h"
#include "engine/core/Time.h"
#include "game/flow/CoreLoop.h"
#include "game/flow/GameplayController.h"
#include "game/flow/PauseLoop.h"
#include "game/flow/StartLoop.h"
#include "game/level/LevelContent.h"
#include "game/progression/PlayerController.h"
#include "game/pickups/FinishLine.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"
#include "game/race/WaypointsMover.h"

namespace flowtest {

// The three vectors run in parallel, one entry per racer in the order of GetAllRacers(), with the
// player first. A finish frame of -1 means the racer did not finish, and a default Outcome with
// empty vectors means that no result was obtained.
struct Outcome {
    std::vector<int> places;
    std::vector<int> finishFrames;
    std::vector<Vector3> positions;
    int playerPlace = 0;
};

// Plays one race until the player has finished and every racer has had time to arrive.
Outcome PlayUntilFinished(int maxFrames, int afterFinish) {
    Outcome out;
    int finishedAt = -1;
    for (int f = 0; f < maxFrames; ++f) {
        FrameLoop::RunFrame(1.f / 60.f);
        World* w = RaceScene::CurrentWorld();
        // Frames without a world or a finish line are passed over but still count towards
        // maxFrames.
        if (!w || !w->GetFinishLine()) continue;
        if (finishedAt < 0 && w->GetFinishLine()->PlayerFinished()) finishedAt = f;
        // With afterFinish at 30, a player who finishes on frame 5000 keeps the loop running until
        // frame 5030.
        if (finishedAt >= 0 && f - finishedAt >= afterFinish) break;
    }
    World* w = RaceScene::CurrentWorld();
    if (!w) return out;
    WorldController* wc = w->GetWorldController();
    for (RacerPresenter* r : wc->RacerController()->GetAllRacers()) {
        out.places.push_back(r->System()->GetPlace());
        out.finishFrames.push_back(w->GetFinishLine()->FinishFrame(r->System()->GetId()));
        out.positions.push_back(r->System()->transform()->position());
    }
    out.playerPlace = wc->PlayerController()->Place().Value();
    return out;
}

// Runs one seeded race in a child process (a fresh engine, physics world included) and reads back
// its outcome.
Outcome RaceInChild(RaceScene* fixture, int level, uint32_t seed) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    // The child leaves through _exit on every path. A plain return would carry it back into the
    // test runner, where it would go on with the remaining tests as a second copy.
    if (pid == 0) {
        ::close(fds[0]);
        fixture->LoadRaceForChild(level, seed);
        Outcome o = PlayUntilFinished(20000, 30);
        // A failed or short write ends the child at once with code 2, and the parent then sees the
        // pipe end early.
        auto put = [&](const void* p, size_t n) {
            if (::write(fds[1], p, n) != (ssize_t)n) ::_exit(2);
        };
        // The racer count goes first so the parent can size its vectors. The reads further down
        // must follow exactly this order: places, finish frames, positions, player's place. Raw
        // memory will do as a format because both ends are the same program.
        uint32_t n = (uint32_t)o.places.size();
        put(&n, sizeof n);
        put(o.places.data(), n * sizeof(int));
        put(o.finishFrames.data(), n * sizeof(int));
        put(o.positions.data(), n * sizeof(Vector3));
        put(&o.playerPlace, sizeof(int));
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    Outcome o;
    // A read may return fewer bytes than asked for, so it is repeated until n have arrived. Zero
    // means the child's end has closed, which can only be noticed because the parent has closed
    // its own copy of the write end.
    auto get = [&](void* p, size_t n) {
        size_t got = 0;
        while (got < n) {
            ssize_t r = ::read(fds[0], (char*)p + got, n - got);
            if (r <= 0) return false;
            got += (size_t)r;
        }
        return true;
    };
    uint32_t n = 0;
    // If the child died before writing, n is still 0 and the outcome stays empty. The upper bound
    // keeps a nonsense count from sizing the vectors.
    if (get(&n, sizeof n) && n < 1000) {
        o.places.resize(n);
        o.finishFrames.resize(n);
        o.positions.resize(n);
        get(o.places.data(), n * sizeof(int));
        get(o.finishFrames.data(), n * sizeof(int));
        get(o.positions.data(), n * sizeof(Vector3));
        get(&o.playerPlace, sizeof(int));
    }
    ::close(fds[0]);
    // The child is waited for only after the pipe has been read. The other way round, a child
    // blocked on a full pipe would never exit and both would hang.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return o;
}

TEST_F(RaceScene, SeededRaceRepeatsExactly) {
    Outcome a = RaceInChild(this, 2, 7);
    Outcome b = RaceInChild(this, 2, 7);
    // Two failed children would give two empty outcomes, which compare as equal, so emptiness is
    // ruled out first.
    ASSERT_FALSE(a.places.empty());
    EXPECT_EQ(a.places, b.places);
    EXPECT_EQ(a.finishFrames, b.finishFrames);
    ASSERT_EQ(a.positions.size(), b.positions.size());
    // Positions must match exactly, without a tolerance: any difference in the simulation counts
    // as a failure to repeat.
    for (size_t i = 0; i < a.positions.size(); ++i) EXPECT_EQ(a.positions[i], b.positions[i]) << i;
    EXPECT_GE(a.playerPlace, 1);
    EXPECT_NE(a.finishFrames[0], -1);  // the player (first racer) finished
    // Another seed is another race: the comparison above can tell races apart.
    Outcome c = RaceInChild(this, 2, 8);
    EXPECT_NE(a.positions, c.positions);
}

TEST_F(RaceScene, EveryLevelOfTheCatalogueCanBeRacedToTheFinish) {
    const LevelData& levels = LevelContent::Shared().levels;
    // Stored numbers covering every regular level once and the bonus level.
    std::vector<int> stored;
    // Of the bonus levels only the first is kept: with an interval of 5, number 4 is stored and 9
    // is skipped. The cap of 200 ends the search if the wanted count is never reached, and the
    // assertion below then fails.
    for (int s = 0; (int)stored.size() < (int)levels.levels.size() + 1 && s < 200; ++s) {
        bool bonus = levels.IsBonusLevel(s);
        if (bonus && s != levels.bonusLevelInterval - 1) continue;
        stored.push_back(s);
    }
    ASSERT_EQ(stored.size(), levels.levels.size() + 1);
    for (int s : stored) {
        // SetUp runs once per test and not once per pass, so the world and the input are reset
        // here before each level.
        FrameLoop::ResetWorld();
        Input::Reset();
        LoadRace(s);
        app::RaceBatch batch(60 * 60 * 5);
        app::RaceResult result;
        batch.Run(1, [&](const app::RaceResult& r) { result = r; });
        EXPECT_TRUE(result.finished) << "stored level " << s;
        EXPECT_GE(result.place, 1) << s;
        EXPECT_LE(result.place, result.racers) << s;
        EXPECT_GT(result.racers, 1) << s;
        EXPECT_GT(result.finishTime, 20.0) << s;
    }
}

TEST_F(RaceScene, BatchRacesFollowEachOtherThroughTheReload) {
    LoadRace(0);
    app::RaceBatch batch;
    std::vector<app::RaceResult> results;
    batch.Run(3, [&](const app::RaceResult& r) { results.push_back(r); });
    ASSERT_EQ(results.size(), 3u);
    int lastFrames = 0;
    for (const auto& r : results) {
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.level, 0);  // pinned
        EXPECT_GE(r.place, 1);
        EXPECT_LE(r.place, r.racers);
        // Each race must report more frames than the one before it, as a count that carries on
        // across the reloads does.
        EXPECT_GT(r.frames, lastFrames);
        lastFrames = r.frames;
    }
}

}  // namespace flowtest
