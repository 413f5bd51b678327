#include <vector>

#include "RaceSceneFixture.h"
#include "engine/core/Time.h"
#include "game/flow/CoreLoop.h"
#include "game/flow/GameplayController.h"
#include "game/flow/PauseLoop.h"
#include "game/flow/StartLoop.h"
#include "game/level/LevelContent.h"
#include "game/progression/PlayerController.h"
#include "game/race/FinishLine.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"
#include "game/race/WaypointsMover.h"

namespace flowtest {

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
        if (!w || !w->GetFinishLine()) continue;
        if (finishedAt < 0 && w->GetFinishLine()->PlayerFinished()) finishedAt = f;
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

TEST_F(RaceScene, SeededRaceRepeatsExactly) {
    LoadRace(2, true, 7);
    Outcome a = PlayUntilFinished(20000, 30);
    FrameLoop::ResetWorld();
    Input::Reset();
    LoadRace(2, true, 7);
    Outcome b = PlayUntilFinished(20000, 30);
    ASSERT_FALSE(a.places.empty());
    EXPECT_EQ(a.places, b.places);
    EXPECT_EQ(a.finishFrames, b.finishFrames);
    ASSERT_EQ(a.positions.size(), b.positions.size());
    for (size_t i = 0; i < a.positions.size(); ++i) EXPECT_EQ(a.positions[i], b.positions[i]) << i;
    EXPECT_GE(a.playerPlace, 1);
    EXPECT_NE(a.finishFrames[0], -1);  // the player (first racer) finished
}

TEST_F(RaceScene, EveryLevelOfTheCatalogueCanBeRacedToTheFinish) {
    const LevelData& levels = LevelContent::Shared().levels;
    // Stored numbers covering every regular level once and the bonus level.
    std::vector<int> stored;
    for (int s = 0; (int)stored.size() < (int)levels.levels.size() + 1 && s < 200; ++s) {
        bool bonus = levels.IsBonusLevel(s);
        if (bonus && s != levels.bonusLevelInterval - 1) continue;
        stored.push_back(s);
    }
    ASSERT_EQ(stored.size(), levels.levels.size() + 1);
    for (int s : stored) {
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
        EXPECT_GT(r.frames, lastFrames);
        lastFrames = r.frames;
    }
}

}  // namespace flowtest
