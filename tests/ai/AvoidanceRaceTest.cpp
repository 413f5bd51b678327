// Whole races on a level with obstacles: how many obstacles the bots fly into with their sensors
// on and off. Riders pass through obstacles here, so a hit never stops a bot and both runs fly the
// same races; a hit is a bot body's sweep over a frame touching an obstacle it was not touching
// the frame before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/platform/SettingsStore.h"
#include "game/ai/AIInput.h"
#include "game/ai/ObstacleAvoidance.h"
#include "game/flow/WorldController.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"
#include "support/RaceScene.h"

namespace aitest {

using namespace engine;
using namespace skylane;

// Flies full races through the real level loading and counts obstacle contacts from outside, by
// sweeping each bot's path. Each race resets the world and the stored settings first, so the runs
// do not affect one another.
class AvoidanceRace : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        racescene::InitServices("test");
        // The process id keeps test processes running at the same time from sharing one settings
        // file.
        _profile = "/tmp/skylane-aitest-" + std::to_string(::getpid()) + ".db";
        SettingsStore::Open(_profile);
    }
    void TearDown() override {
        FrameLoop::ResetWorld();
        Input::Reset();
        racescene::RemoveProfile(_profile);
    }

    // Hits and casts are summed over all bots of the race, not per bot.
    struct Outcome {
        int hits = 0;
        int bots = 0;
        int casts = 0;
    };

    // One race of `seconds` on the stored level, bots' sensors on or off.
    Outcome Race(int level, uint32_t seed, bool avoidance, float seconds) {
        FrameLoop::ResetWorld();
        // Settings stored during the previous race must not carry over into this one.
        SettingsStore::Instance().DeleteAll();
        racescene::LoadRace(level, true, seed);
        const int racer = LayerMask::NameToLayer("Racer"), obstacles = LayerMask::NameToLayer("Obstacles");
        // Obstacles stay visible to the sweep below, which selects them by mask, even though
        // racers no longer collide with them.
        Physics::IgnoreLayerCollision(racer, obstacles, true);
        const int mask = LayerMask::GetMask("Obstacles");

        Outcome out;
        // Bots can be knocked out by bombs mid-race: hold them weakly.
        std::vector<Weak<GameObject>> bodies;
        // The four lists here share one index per bot. Entries are never removed, so a knocked-out
        // bot keeps its slot and the others keep their numbers.
        std::vector<Weak<ObstacleAvoidance>> sensors;
        int castsOfGone = 0;
        std::vector<Vector3> last;
        std::vector<std::set<Collider*>> touching;
        RaycastHit hits[16];
        const float dt = 1.f / 60.f;
        // The cast cuts off the fraction. At 60 s this is about 3600 frames, and frames spent
        // waiting for the bots to appear count among them.
        const int frames = (int)(seconds / dt);
        for (int f = 0; f < frames; ++f) {
            FrameLoop::RunFrame(dt);
            // The level may need several frames to produce its controller and bots, so the search
            // repeats until it finds some. The frame that finds them only records starting
            // positions, because a sweep needs a previous one.
            if (bodies.empty()) {
                WorldController* wc = racescene::Controller();
                if (!wc) continue;
                for (RacerPresenter* r : wc->RacerController()->GetAllRacers()) {
                    if (r->IsPlayer()) continue;
                    auto* sensor = r->Agent()->GetComponent<ObstacleAvoidance>();
                    if (!sensor) continue;
                    // Sensors are switched in the same frame the bots are found, since the test
                    // expects a switched-off run to make no cast at all.
                    sensor->SetEnabled(avoidance);
                    sensors.push_back(sensor);
                    bodies.push_back(r->System()->gameObject());
                    last.push_back(r->System()->transform()->position());
                }
                // The sets start empty, so an obstacle already touched in the first sweep counts
                // as a hit.
                touching.resize(bodies.size());
                out.bots = (int)bodies.size();
                continue;
            }
            for (size_t i = 0; i < bodies.size(); ++i) {
                if (!bodies[i]) continue;
                if (sensors[i] && sensors[i]->gameObject()->IsDestroyRequested()) castsOfGone += (int)sensors[i]->CastCount();
                Vector3 now = bodies[i]->transform()->position();
                Vector3 d = now - last[i];
                float len = Vec3::Magnitude(d);
                // Sweeping a sphere from the old position to the new one catches obstacles a fast
                // bot would jump over between frames: at 60 units a second it moves a whole unit
                // per frame. A bot that stood still has no direction to normalize, so a forward
                // sweep of 0.0001 stands in and avoids dividing by zero. At most 16 contacts are
                // returned per sweep.
                int n = Physics::SphereCastNonAlloc(last[i], 0.5f, len > 1e-5f ? d / len : Vector3(0, 0, 1),
                                                    std::max(len, 1e-4f), hits, 16, mask);
                std::set<Collider*> now_touching;
                for (int k = 0; k < n; ++k) now_touching.insert(hits[k].collider);
                // Only new contacts count. Touching one obstacle in frames 10 to 12 is a single
                // hit; leaving it and coming back later is a second one.
                for (Collider* c : now_touching)
                    if (!touching[i].count(c)) ++out.hits;
                touching[i] = std::move(now_touching);
                last[i] = now;
            }
        }
        out.casts = castsOfGone;
        // Handles of bots that are gone are empty by now, so only sensors that still exist add
        // their counts here.
        for (auto& s : sensors)
            if (s) out.casts += (int)s->CastCount();
        // The layer rule is global physics state, so it is put back for whatever runs next.
        Physics::IgnoreLayerCollision(racer, obstacles, false);
        return out;
    }
    std::string _profile;
};

// Compares the two settings over 20 seeds, which makes 40 races. Totals are compared, not single
// races, because one seed may happen to favour either side.
TEST_F(AvoidanceRace, BotsWithSensorsHitFarFewerObstacles) {
    // Level06 (stored 6): a long track with obstacles and nine bots; 60 s of each race.
    const int level = 6, races = 20;
    int with = 0, without = 0, bots = 0;
    long casts = 0;
    for (int seed = 1; seed <= races; ++seed) {
        // Both races use the same level and seed, so the sensors are the only setting that differs
        // between them.
        Outcome on = Race(level, (uint32_t)seed, true, 60.f);
        Outcome off = Race(level, (uint32_t)seed, false, 60.f);
        // Without bots the numbers mean nothing, so this stops the test at once, while the checks
        // below let the remaining races run.
        ASSERT_GT(on.bots, 0);
        EXPECT_EQ(off.casts, 0) << "switched-off sensors cast nothing";
        EXPECT_GT(on.casts, 0);
        with += on.hits;
        without += off.hits;
        bots = on.bots;
        casts += on.casts;
    }
    std::printf("RESULT bot_obstacle_hits_with_avoidance %d hits (%d races, %d bots each)\n", with, races, bots);
    std::printf("RESULT bot_obstacle_hits_without_avoidance %d hits (%d races, %d bots each)\n", without, races, bots);
    std::printf("RESULT avoidance_casts_per_race %.0f casts\n", (double)casts / races);
    EXPECT_GT(without, 0) << "the level has obstacles in the bots' way";
    // Strictly less than half: with 100 hits without sensors, 49 pass and 50 fail.
    EXPECT_LT(with * 2, without) << "the sensors should prevent most hits";
}

}  // namespace aitest
