// The controllers hand out the scene's racer components by type, from the roots they were given.
#include "TestProfile.h"
#include "engine/core/Component.h"
#include "engine/loop/FrameLoop.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"

using namespace skylane;

namespace {
// The id tells the instances apart, so the test can check order and not just presence.
struct FakePresenter : engine::Component {
    int id;
    explicit FakePresenter(int i) : id(i) {}
};
}  // namespace

class SceneLookupTest : public testprofile::ProfileTest {
protected:
    // The world is cleared before the base closes and deletes the store.
    void TearDown() override {
        engine::FrameLoop::ResetWorld();
        ProfileTest::TearDown();
    }
};

// Lookup keeps the order of the roots given, not of creation: b (3) is passed before a (7). A root
// without the component yields a null entry instead of being skipped, so an index into the result
// still matches the index of the root.
TEST_F(SceneLookupTest, RacersAndPlayerComeFromTheRootsInOrder) {
    engine::FrameLoop::ResetWorld();
    auto* a = engine::GameObject::Create("racer0");
    auto* b = engine::GameObject::Create("racer1");
    auto* bare = engine::GameObject::Create("noPresenter");
    a->AddComponent<FakePresenter>(7);
    b->AddComponent<FakePresenter>(3);
    auto* wp = engine::GameObject::Create("wp0");

    PlayerController player;
    PlayerRacerLink link;
    link.player = b->transform();
    player.Initialize(PlayerStorage(*store), nullptr, link);
    ASSERT_NE(player.Player<FakePresenter>(), nullptr);
    EXPECT_EQ(player.Player<FakePresenter>()->id, 3);

    LevelController level;
    level.Initialize({wp->transform()}, {b->transform(), a->transform(), bare->transform()}, &player);
    auto racers = level.Racers<FakePresenter>();
    ASSERT_EQ(racers.size(), 3u);
    EXPECT_EQ(racers[0]->id, 3);
    EXPECT_EQ(racers[1]->id, 7);
    EXPECT_EQ(racers[2], nullptr);
    EXPECT_EQ(level.Waypoints(), std::vector<engine::Transform*>{wp->transform()});
}
