/*
 * Drives the race scene through its flow states and checks what each change leaves behind on the
 * screens, the racers, the blocks and the music. Each test loads a level with autoplay off and
 * runs one frame before it uses the world controller. All but the treasure screen test then call
 * ReadyToStart and run a frame or two, after which the current state is expected to be a CoreLoop.
 * Three of them cast to that CoreLoop, and two call its OnFinish or UpdatePlaces directly instead
 * of racing to the point of interest.
 */
#include "RaceSceneFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/rx/Observable.h"
#include "game/flow/CoreLoop.h"
#include "game/flow/GameplayController.h"
#include "game/flow/PauseLoop.h"
#include "game/flow/StartLoop.h"
#include "game/flow/UIContainer.h"
#include "game/flow/UIController.h"
#include "game/level/WorldBuilder.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/race/Block.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointController.h"
#include "game/race/WaypointsAgent.h"
#include "game/race/WaypointsMover.h"
#include "game/screens/GameplayScreen.h"
#include "game/screens/LevelFinishScreen.h"
#include "game/screens/MenuScreen.h"

namespace flowtest {

using Loops = RaceScene;

template <typename T>
bool StateIs(WorldController* wc) {
    // The cast gives null for a state of another type and also when there is no state yet, so both
    // read as false. The controller itself must not be null.
    return dynamic_cast<T*>(wc->GameplayController()->CurrentState()) != nullptr;
}

TEST_F(Loops, StartWaitsForTheMenuThenTheRaceRunsUntilTheReload) {
    LoadRace(1, false);
    FrameLoop::RunFrame(1.f / 60.f);
    WorldController* wc = Controller();
    ASSERT_NE(wc, nullptr);
    UIController* ui = wc->UIController();
    EXPECT_TRUE(StateIs<StartLoop>(wc));
    // The crown holder came with the level and its sound is ready for the player's lead.
    ASSERT_NE(CurrentWorld()->Crown(), nullptr);
    ASSERT_NE(CurrentWorld()->CrownSound(), nullptr);
    EXPECT_NE(CurrentWorld()->CrownSound()->clip(), nullptr);
    EXPECT_TRUE(ui->MenuScreen()->IsShown());
    EXPECT_FALSE(ui->GameplayScreen()->IsLevelProgressShown());
    EXPECT_TRUE(ui->SplashScreen()->activeSelf());
    FrameLoop::Step(30);
    EXPECT_TRUE(StateIs<StartLoop>(wc));  // nobody pressed play
    // Racers wait: no movement while the menu is up.
    RacerPresenter* player = wc->RacerController()->GetAllRacers().front();
    // The position is compared exactly, with no tolerance, so even a small drift while waiting
    // fails the test.
    Vector3 before = player->Agent()->transform()->position();
    FrameLoop::Step(10);
    EXPECT_EQ(player->Agent()->transform()->position(), before);

    // Counted while the menu is still up, so that the later checks measure only what the race adds
    // and removes, whatever other streams are alive.
    int streamsBefore = rx::Observable::ActiveCount();
    wc->ReadyToStart();
    FrameLoop::RunFrame(1.f / 60.f);
    EXPECT_TRUE(StateIs<CoreLoop>(wc));
    EXPECT_FALSE(ui->MenuScreen()->IsShown());
    EXPECT_FALSE(ui->SplashScreen()->activeSelf());
    EXPECT_TRUE(ui->GameplayScreen()->IsLevelProgressShown());
    EXPECT_EQ(rx::Observable::ActiveCount(), streamsBefore + 6);  // the race's six ticks

    wc->Reload();
    bool sawPause = false;
    int disposedBy = 0;
    GameObject* worldBefore = CurrentWorld()->gameObject();
    // The same frame switches to PauseLoop, disposes the ticks and asks for the reload.
    int hook = FrameLoop::AddHook(Phase::Present, [&] {
        if (!sawPause && StateIs<PauseLoop>(wc)) {
            sawPause = true;
            disposedBy = rx::Observable::ActiveCount();
        }
    });
    FrameLoop::RunFrame(1.f / 60.f);
    FrameLoop::RemoveHook(hook);
    EXPECT_TRUE(sawPause);
    EXPECT_EQ(disposedBy, streamsBefore);
    ASSERT_NE(CurrentWorld(), nullptr);
    EXPECT_NE(CurrentWorld()->gameObject(), worldBefore);  // a new race scene
}

TEST_F(Loops, CullingStartsAfterOneSecondAndSwitchesSubBlocksOneLevelDown) {
    LoadRace(4, false);
    FrameLoop::RunFrame(1.f / 60.f);
    WorldController* wc = Controller();
    ASSERT_NE(wc, nullptr);
    wc->ReadyToStart();
    FrameLoop::RunFrame(1.f / 60.f);
    auto* core = dynamic_cast<CoreLoop*>(wc->GameplayController()->CurrentState());
    ASSERT_NE(core, nullptr);
    // The culling distance is nine tenths of 300, which makes 270.
    EXPECT_FLOAT_EQ(core->FarClipDistance(), 300.f * 0.9f);
    const auto& builderBlocks = wc->World()->Builder()->GetBlocks();
    size_t expected = 0;
    bool anyComposite = false;
    for (Block* b : builderBlocks) {
        // A composite block is counted by its sub-blocks and not by itself, while a plain block
        // counts as one. A plain block and a composite of three therefore give 1 + 3 = 4 entries
        // in AllBlocks().
        expected += b->Blocks().empty() ? 1 : b->Blocks().size();
        anyComposite |= !b->Blocks().empty();
    }
    EXPECT_TRUE(anyComposite);
    EXPECT_EQ(core->AllBlocks().size(), expected);
    // At sixty frames a second, 55 frames are about 0.92 s, so every block must still be on. The
    // ten frames after the check bring the race to about 1.08 s, past the point where culling
    // begins.
    FrameLoop::Step(55);  // just under a second of race
    for (Transform* t : core->AllBlocks()) EXPECT_TRUE(t->gameObject()->activeSelf());
    FrameLoop::Step(10);
    Vector3 player = wc->RacerController()->GetAllRacers().front()->System()->transform()->position();
    int off = 0;
    for (Transform* t : core->AllBlocks()) {
        // The distance runs from the player's rider to the block's own position, and the limit is
        // included: a block at exactly 270 stays on.
        bool near = Vec3::Distance(player, t->position()) <= core->FarClipDistance();
        EXPECT_EQ(t->gameObject()->activeSelf(), near);
        off += near ? 0 : 1;
    }
    // Without this the loop above would also pass if every block were near and nothing had been
    // culled.
    EXPECT_GT(off, 0);
}

TEST_F(Loops, FinishHandsPlacePrizeAndBonusToTheFinishScreen) {
    LoadRace(1, false);
    FrameLoop::RunFrame(1.f / 60.f);
    WorldController* wc = Controller();
    wc->ReadyToStart();
    FrameLoop::Step(2);
    auto* core = dynamic_cast<CoreLoop*>(wc->GameplayController()->CurrentState());
    ASSERT_NE(core, nullptr);
    LevelFinishScreen* finish = wc->UIController()->LevelFinishScreen();
    // Taken before OnFinish, so the finish screen is compared with the place the player held when
    // the race ended.
    int place = wc->PlayerController()->Place().Value();
    core->OnFinish();
    EXPECT_TRUE(finish->IsShown());
    EXPECT_FALSE(finish->IsBonus());
    EXPECT_EQ(finish->ShownPlace(), place);
    EXPECT_EQ(finish->Prize(), wc->LevelController()->GetDiamondsPrize(place));
    EXPECT_EQ(finish->Bonus(), wc->LevelController()->GetDiamondsBonus(place));
    EXPECT_FALSE(wc->UIController()->GameplayScreen()->IsLevelProgressShown());
    // The same race is finished a second time with the bonus flag set. Prize and bonus now have to
    // come from the coins getters, which take no place, instead of the diamonds getters, which do.
    wc->LevelController()->SetIsBonus(true);
    core->OnFinish();
    EXPECT_TRUE(finish->IsBonus());
    EXPECT_EQ(finish->Prize(), wc->LevelController()->GetCoinsPrize());
    EXPECT_EQ(finish->Bonus(), wc->LevelController()->GetCoinsBonus());
    EXPECT_EQ(finish->ShownPlace(), 0);  // no place on a bonus level
}

TEST_F(Loops, MusicFadesOutOnceWhenProgressPassesNinetyFivePercent) {
    LoadRace(1, false);
    FrameLoop::RunFrame(1.f / 60.f);
    WorldController* wc = Controller();
    wc->ReadyToStart();
    FrameLoop::Step(2);
    auto* core = dynamic_cast<CoreLoop*>(wc->GameplayController()->CurrentState());
    ASSERT_NE(core, nullptr);
    EXPECT_TRUE(wc->World()->IsBackgroundMusicOn());
    EXPECT_FALSE(core->BackgroundMusicWasStopped());
    // Walk the player's mover down the waypoints until its progress passes 0.95.
    RacerPresenter* player = wc->RacerController()->GetAllRacers().front();
    WaypointController* wps = wc->WaypointController();
    Transform* mover = player->Agent()->transform();
    Transform* body = player->System()->transform();
    int i = 0;
    for (; i < wps->Length() - 1; ++i) {
        // The order matters: the mover and the rider are both put on the waypoint, Move() then
        // works from the new position, and only after that does UpdatePlaces() run and the
        // progress get read.
        mover->SetPosition(wps->Position(i));
        body->SetPosition(wps->Position(i));
        player->Agent()->WaypointsMover()->Move();
        core->UpdatePlaces();
        // The loop is left before the two checks below, because the step that crosses 0.95 is the
        // one on which the music is expected to stop. Every earlier step must leave it playing. If
        // the waypoints run out first, the progress check after the loop fails.
        if (wc->PlayerController()->Progress().Value() > 0.95f) break;
        EXPECT_FALSE(core->BackgroundMusicWasStopped()) << i;
        EXPECT_TRUE(wc->World()->IsBackgroundMusicOn()) << i;
    }
    EXPECT_GT(wc->PlayerController()->Progress().Value(), 0.95f);
    EXPECT_TRUE(core->BackgroundMusicWasStopped());
    EXPECT_FALSE(wc->World()->IsBackgroundMusicOn());
    // Issued once: a later fade-in request is not undone by the race going on.
    wc->World()->SetBackgroundMusic(true);
    core->UpdatePlaces();
    EXPECT_TRUE(wc->World()->IsBackgroundMusicOn());
}

TEST_F(Loops, TreasureScreenIsCreatedOnceFromItsTemplate) {
    LoadRace(1, false);
    FrameLoop::RunFrame(1.f / 60.f);
    WorldController* wc = Controller();
    int built = 0;
    // The template is replaced by one that counts its calls, so the test can tell a screen that
    // was built from one that was handed out again.
    wc->World()->UIContainer()->treasureScreen = [&](Transform* parent) {
        ++built;
        return GameObject::Create("TreasureScreen", parent);
    };
    GameObject* a = wc->UIController()->TreasureScreen();
    GameObject* b = wc->UIController()->TreasureScreen();
    EXPECT_EQ(a, b);
    EXPECT_EQ(built, 1);
    Destroy(a);
    FrameLoop::RunFrame(1.f / 60.f);
    // After the destroy the pointer in a is no longer used. The build count is the proof of a new
    // screen, since a new object may happen to get the old one's address.
    EXPECT_NE(wc->UIController()->TreasureScreen(), nullptr);
    EXPECT_EQ(built, 2);  // destroyed: a new one
}

}  // namespace flowtest
