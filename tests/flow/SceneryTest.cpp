/*
 * Checks that every level style has scenery, then races two stored levels with autoplay and
 * measures them. While a race runs, the highest draw call count of a frame is kept. Once the loop
 * ends, the placed scenery is read from the "factories" object and each shape is measured against
 * each waypoint of the track.
 */
#include <algorithm>

#include "RaceSceneFixture.h"
#include "engine/render/Graphics.h"
#include "game/level/LevelContent.h"
#include "game/level/Scenery.h"
#include "game/level/WorldBuilder.h"
#include "game/pickups/FinishLine.h"

namespace flowtest {

// Every style has scenery; in a race it stands clear of the whole track, and the rendered race
// (scenery, sixteen riders with their labels, pickups, effects) keeps within 60 draw calls a frame.
TEST_F(RaceScene, SceneryStandsClearOfTheTrackAndTheRaceStaysWithinSixtyDrawCalls) {
    const LevelContent& content = LevelContent::Shared();
    for (int s = 0; s < LevelStyleCount; ++s)
        EXPECT_TRUE(std::any_of(content.scenery.begin(), content.scenery.end(),
                                [s](const SceneryStyle& x) { return (int)x.style == s; }))
            << LevelStyleName((LevelStyle)s);

    for (int stored : {0, 13}) {
        FrameLoop::ResetWorld();
        Input::Reset();
        LoadRace(stored);
        int most = 0, frames = 0;
        // At most 9000 frames, or 150 seconds of race; normally the player's finish ends the loop
        // earlier.
        for (int f = 0; f < 60 * 150; ++f) {
            FrameLoop::RunFrame(1.f / 60.f);
            World* w = CurrentWorld();
            if (w && w->GetFinishLine() && w->GetFinishLine()->PlayerFinished()) break;
            // Frames 0 to 30 are left out of the measurement. The later check on frames makes sure
            // that more than ten seconds of race were really measured.
            if (f > 30) {
                most = std::max(most, Graphics::LastFrameStats().drawCalls);
                ++frames;
            }
        }
        EXPECT_GT(frames, 600);
        EXPECT_LE(most, 60) << "stored level " << stored;
        GameObject* factories = GameObject::Find("factories");
        ASSERT_NE(factories, nullptr);
        auto* scenery = factories->GetComponent<Scenery>();
        ASSERT_NE(scenery, nullptr);
        EXPECT_GT(scenery->LastPlaced().size(), 20u) << stored;
        const auto& waypoints = CurrentWorld()->Builder()->GetWaypoints();
        ASSERT_FALSE(waypoints.empty());
        for (const Scenery::Placed& p : scenery->LastPlaced())
            for (Transform* w : waypoints) {
                const Vector3 d = w->position() - p.centre;
                // The distance is taken flat, without the height, and runs to the shape's edge: a
                // shape of radius 5 needs its centre at least MinClearance + 5 away from every
                // waypoint. The last term only allows for rounding.
                ASSERT_GE(std::sqrt(d.x * d.x + d.z * d.z), Scenery::MinClearance + p.radius - 1e-3f);
            }
        std::printf("stored level %d: at most %d draw calls, %zu scenery shapes\n", stored, most,
                    scenery->LastPlaced().size());
    }
}

}  // namespace flowtest
