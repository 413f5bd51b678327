/*
 * Flies a whole race and disturbs only its end. An input hook finds the player, waits for the last
 * waypoints, then forces a sideways direction each frame while recording how far the rider strays.
 * The frame loop runs until the finish screen shows, after which the landing is checked against
 * the platform target.
 */
#include <cmath>

#include "RaceSceneFixture.h"
#include "game/flow/UIContainer.h"
#include "game/pickups/RacerFinish.h"
#include "game/race/JetControl.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointController.h"
#include "game/race/WaypointsAgent.h"
#include "game/race/WaypointsMover.h"
#include "game/screens/LevelFinishScreen.h"

namespace flowtest {

// Over the last stretch the player steers as hard as it can to one side (overriding the autoplay's
// finger each frame): it still flies onto the winners' platform and the finish screen comes up.
TEST_F(RaceScene, RiderSteeringHardSidewaysNearTheFinishStillLands) {
    struct Case { float x, y; };
    const Case cases[] = {{9.f, 0.f}, {-9.f, 3.f}};
    for (const Case& c : cases) {
        FrameLoop::ResetWorld();
        Input::Reset();
        LoadRace(0);
        RacerPresenter* player = nullptr;
        float widest = 0.f;
        const int hook = FrameLoop::AddHook(
            Phase::Input,
            [&] {
                // The hook runs before the world is ready, so it first looks for the player and
                // returns; steering can begin on the next frame at the earliest.
                WorldController* wc = Controller();
                if (!wc || !player) {
                    if (wc)
                        for (RacerPresenter* r : wc->RacerController()->GetAllRacers())
                            if (r->IsPlayer()) player = r;
                    return;
                }
                WaypointsAgent* a = player->Agent();
                const int left = a->WaypointsMover()->GetWaypointController()->Length() - a->Waypoint();
                // Steers only within the last eight waypoints, and lets go once the mover has
                // finished so that the landing flight is not disturbed.
                if (left > 8 || a->WaypointsMover()->IsFinish()) return;
                a->JetControl()->SetDirection({c.x, c.y, 0.f});
                // In the agent's local space x is the sideways offset, whichever way the track is
                // heading.
                Vector3 local = a->transform()->InverseTransformPoint(player->System()->Rider()->position());
                widest = std::max(widest, std::abs(local.x));
            },
            50);
        bool shown = false;
        // The limit is 14400 frames, or 240 simulated seconds, so a race that never ends fails
        // instead of hanging.
        for (int f = 0; f < 60 * 240 && !shown; ++f) {
            FrameLoop::RunFrame(1.f / 60.f);
            World* w = CurrentWorld();
            shown = w && w->UIContainer()->LevelFinishScreen()->IsShown();
        }
        // Removed before the first assertion that can leave the test, because the hook refers to
        // locals of this loop pass.
        FrameLoop::RemoveHook(hook);
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(shown) << c.x;
        EXPECT_GT(widest, 6.f) << "the rider did fly wide";
        auto* flight = player->System()->GetComponent<RacerFinish>();
        ASSERT_NE(flight, nullptr);
        EXPECT_TRUE(flight->HasLanded());
        EXPECT_LT(Vec3::Distance(player->System()->Rider()->position(), flight->Target()), 2.5f);
    }
}

}  // namespace flowtest
