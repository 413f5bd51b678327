#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "game/level/LevelContent.h"
#include "game/level/TrackBuilder.h"
#include "game/level/TrackFactory.h"
#include "game/race/Block.h"

using namespace engine;
using namespace skylane;

namespace {

// The bots' wide sensor: 6 x 4 sphere casts across the track frame, radius 0.5, reach 100.
int FreeLanes(const Transform* at, float reach) {
    static const float xs[] = {-5, -3, -1, 1, 3, 5};
    static const float ys[] = {3, 1, -1, -3};
    const int mask = LayerMask::GetMask({"Obstacles"});
    int free = 0;
    RaycastHit hits[2];
    for (float y : ys)
        for (float x : xs) {
            const Vector3 from = at->position() + at->right() * x + at->up() * y;
            if (Physics::SphereCastNonAlloc(from, 0.5f, at->forward(), reach, hits, 2, mask) == 0) ++free;
        }
    return free;
}

// From every waypoint of every level the wide sensor finds a free lane within the reach the
// bots try first, so they always have somewhere to steer.
TEST(SensorWindows, EveryStretchOfEveryLevelLeavesAFreeLane) {
    const LevelContent& content = LevelContent::Shared();
    std::vector<const LevelSetup*> all;
    for (const LevelSetup& l : content.levels.levels) all.push_back(&l);
    all.push_back(&content.levels.bonusLevel);
    for (const LevelSetup* level : all) {
        FrameLoop::ResetWorld();
        GameObject* g = GameObject::Create("factories");
        content.AddFactories(g);
        auto blocks = BuildTrack(*g->GetComponent<TrackFactory>(), level->blocks);
        auto wps = CollectWaypoints(blocks);
        FrameLoop::RunFrame(0.02f);
        Physics::SyncTransforms();
        int blocked100 = 0;
        for (size_t i = 0; i < wps.size(); ++i) {
            if (FreeLanes(wps[i], 100.f) == 0) {
                ++blocked100;
                ADD_FAILURE() << level->name << ": no free lane within 100 from waypoint " << i;
            }
        }
        EXPECT_EQ(blocked100, 0) << level->name;
    }
    FrameLoop::ResetWorld();
}

}  // namespace
