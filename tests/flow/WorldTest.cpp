#include "RaceSceneFixture.h"
#include "engine/render/CameraRig.h"
#include "game/level/LevelSetup.h"
#include "game/level/WorldBuilder.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/progression/PlayerStorage.h"
#include "game/race/LockCameraAxis.h"
#include "game/race/OrientToTarget.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"

namespace flowtest {

using WorldBoot = RaceScene;

TEST_F(WorldBoot, LevelNumbersRacerIdsCameraAndReviewFollowTheBuild) {
    struct Case {
        int stored, level, sublevel;
        bool bonus;
    };
    // The level controller shows one more than the record's level; the bonus record counts stored numbers.
    const Case cases[] = {{4, 4, 0, false}, {3, 4, 3, true}, {13, 11, 1, false}};
    for (const Case& c : cases) {
        FrameLoop::ResetWorld();
        Input::Reset();
        SettingsStore::Instance().DeleteAll();
        EXPECT_FALSE(SettingsStore::Instance().HasKey(PlayerStorage::HasReview));
        LoadRace(c.stored, false);
        FrameLoop::RunFrame(1.f / 60.f);
        World* world = CurrentWorld();
        WorldController* wc = Controller();
        ASSERT_NE(wc, nullptr) << c.stored;
        EXPECT_EQ(wc->LevelController()->GetLevel(), world->LevelSetup()->GetLevel() + 1) << c.stored;
        EXPECT_EQ(wc->LevelController()->GetLevel(), c.level) << c.stored;
        EXPECT_EQ(wc->LevelController()->GetSubLevel(), c.sublevel) << c.stored;
        EXPECT_EQ(wc->LevelController()->IsBonusLevel(), c.bonus) << c.stored;

        // Ids 0, 1, 2, … in the builder's order, the player first.
        const auto& racers = world->Builder()->GetRacers();
        ASSERT_EQ(world->Racers().size(), racers.size());
        for (size_t i = 0; i < racers.size(); ++i) {
            EXPECT_EQ(racers[i]->System()->GetId(), (int)i);
            EXPECT_EQ(world->Racers()[i], racers[i]->transform());
        }
        ASSERT_TRUE(racers.front()->IsPlayer());

        // The camera follows and looks at the player's orientation root, locked to its heading.
        OrientToTarget* orientator = racers.front()->System()->OrientToTarget();
        auto* vcam = world->Camera()->GetComponent<VirtualCamera>();
        ASSERT_NE(vcam, nullptr);
        EXPECT_EQ(vcam->Follow(), orientator->GetOrientationRoot());
        EXPECT_EQ(vcam->LookAt(), orientator->GetOrientationRoot());
        EXPECT_EQ(world->Camera()->GetComponent<LockCameraAxis>()->GetOrientToTarget(), orientator);

        // The review service reports success at once: the first scene on a fresh profile records it.
        EXPECT_TRUE(wc->PlayerController()->HasReview()) << c.stored;
    }
}

TEST_F(WorldBoot, DestructLeavesTheCameraOnTheWorldItself) {
    LoadRace(1, false);
    FrameLoop::RunFrame(1.f / 60.f);
    World* world = CurrentWorld();
    ASSERT_NE(Controller(), nullptr);
    ASSERT_NE(world->Crown(), nullptr);
    world->Destruct();
    auto* vcam = world->Camera()->GetComponent<VirtualCamera>();
    EXPECT_EQ(vcam->Follow(), world->transform());
    EXPECT_EQ(vcam->LookAt(), world->transform());
    EXPECT_EQ(world->Camera()->GetComponent<LockCameraAxis>()->GetOrientToTarget(), nullptr);
    EXPECT_EQ(world->Crown(), nullptr);
    EXPECT_TRUE(world->Racers().empty());
    EXPECT_TRUE(world->Waypoints().empty());
    EXPECT_TRUE(world->Builder()->GetCollectibles().empty());
    FrameLoop::Step(5);  // the race scene keeps running without a camera target
}

}  // namespace flowtest
