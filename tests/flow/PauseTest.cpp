#include "RaceSceneFixture.h"
#include "engine/core/Time.h"
#include "engine/platform/App.h"
#include "game/flow/CoreLoop.h"
#include "game/flow/GameplayController.h"
#include "game/flow/PauseControl.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/WaypointsAgent.h"

namespace flowtest {

namespace {
PauseControl* Pauser() {
    GameObject* go = GameObject::Find("Desktop Controls");
    return go ? go->GetComponent<PauseControl>() : nullptr;
}
Vector3 PlayerAt() {
    for (RacerPresenter* r : RaceScene::Controller()->RacerController()->GetAllRacers())
        if (r->IsPlayer()) return r->Agent()->transform()->position();
    return Vector3(0.f);
}
void Frames(int n) {
    for (int i = 0; i < n; ++i) FrameLoop::RunFrame(1.f / 60.f);
}
}  // namespace

// Losing focus mid-race freezes it; coming back counts down and then the race moves on. A pause the
// player asked for (Esc) outlasts focus coming back and ends with Space.
TEST_F(RaceScene, RacePausesOnFocusLossAndResumesAfterACountdown) {
    LoadRace(0);
    for (int f = 0; f < 600; ++f) {
        FrameLoop::RunFrame(1.f / 60.f);
        if (Controller() && dynamic_cast<CoreLoop*>(Controller()->GameplayController()->CurrentState())) break;
    }
    Frames(120);  // well into the race
    PauseControl* pause = Pauser();
    ASSERT_NE(pause, nullptr);
    ASSERT_FALSE(pause->IsPaused());

    App::NotifyPause(true);
    Frames(1);
    const Vector3 frozen = PlayerAt();
    Frames(90);
    EXPECT_TRUE(pause->IsPaused());
    EXPECT_EQ(Time::TimeScale(), 0.f);
    EXPECT_EQ(PlayerAt(), frozen);

    App::NotifyPause(false);
    Frames(1);
    EXPECT_FALSE(pause->IsPaused());
    EXPECT_TRUE(pause->IsCountingDown());
    Frames(60);  // the countdown (3 x 0.7 s) is still running
    EXPECT_EQ(PlayerAt(), frozen);
    Frames(90);
    EXPECT_FALSE(pause->IsCountingDown());
    EXPECT_EQ(Time::TimeScale(), 1.f);
    Frames(10);
    EXPECT_GT(Vec3::Distance(PlayerAt(), frozen), 1.f);

    // Esc: a pause of the player's own, which focus coming back does not end.
    Input::SimulateKey(Key::Escape, true);
    Frames(1);
    Input::SimulateKey(Key::Escape, false);
    Frames(1);
    EXPECT_TRUE(pause->IsPaused());
    App::NotifyPause(true);
    App::NotifyPause(false);
    Frames(200);
    EXPECT_TRUE(pause->IsPaused());
    Input::SimulateKey(Key::Space, true);
    Frames(1);
    Input::SimulateKey(Key::Space, false);
    Frames(1);
    EXPECT_TRUE(pause->IsCountingDown());
    Frames(200);
    EXPECT_EQ(Time::TimeScale(), 1.f);
    App::ResetForTests();
}

// On the menu nothing pauses: the racers only hover there.
TEST_F(RaceScene, FocusLossOnTheMenuDoesNotPause) {
    LoadRace(0, false);
    Frames(30);
    ASSERT_NE(Pauser(), nullptr);
    App::NotifyPause(true);
    Frames(5);
    EXPECT_FALSE(Pauser()->IsPaused());
    EXPECT_EQ(Time::TimeScale(), 1.f);
    App::NotifyPause(false);
    App::ResetForTests();
}

}  // namespace flowtest
