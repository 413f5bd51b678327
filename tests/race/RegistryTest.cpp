/*
 * Exercises the racer registry, distance and place calculation, bot labels, and player and bot
 * steering on tracks built by RaceFixture. The suite names are aliases of that one fixture class,
 * so they differ in the test report but not in setup. Most race tests position the System
 * transforms, call UpdatePlaces and read the places back. Tests of labels and input advance
 * FrameLoop instead, because their results appear only after a frame has run.
 */
#include "RaceFixture.h"
#include "engine/input/Input.h"
#include "game/race/BotInput.h"
#include "game/race/JetControl.h"
#include "game/race/PlayerInput.h"

namespace racetest {

using Registry = RaceFixture;

// Ids come from a counter, not from free slots: after 0, 1 and 2, removing racer 1 and adding it
// again gives it id 3. It also moves to the end of the list, which keeps the order of adding.
TEST_F(Registry, IdsFollowAddOrderAndAreNeverReused) {
    MakeStraightTrack(3, 50.f);
    auto* a = AddRacer(true, {0, 0, -35});
    auto* b = AddRacer(false, {0, 0, -27});
    auto* c = AddRacer(false, {0, 0, -27});
    EXPECT_EQ(a->System()->GetId(), 0);
    EXPECT_EQ(b->System()->GetId(), 1);
    EXPECT_EQ(c->System()->GetId(), 2);
    racers.RemoveRacer(1);
    racers.RemoveRacer(1);  // absent: nothing
    racers.RemoveRacer(42);
    EXPECT_FALSE(racers.HasRacer(1));
    EXPECT_EQ(racers.Count(), 2);
    racers.AddRacer(b);
    EXPECT_EQ(b->System()->GetId(), 3);
    const auto& all = racers.GetAllRacers();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], a);
    EXPECT_EQ(all[1], c);
    EXPECT_EQ(all[2], b);
    // The racer is back under id 3 at z = -27, but the old id 1 finds nothing and yields 0.
    EXPECT_EQ(calculator.CalculateDistance(1), 0.f);  // no longer registered
}

TEST_F(Registry, CountChangesAreObserved) {
    MakeStraightTrack(3, 50.f);
    std::vector<int> counts;
    // The first value received is 1, so subscribing does not deliver the current count of 0. The
    // lambda writes to a local vector while the registry lives on in the fixture, hence the
    // Dispose at the end.
    auto sub = racers.ObserveCountChanged().Subscribe([&](const int& n) { counts.push_back(n); });
    auto* a = AddRacer(true, {0, 0, -35});
    AddRacer(false, {0, 0, -27});
    racers.RemoveRacer(a->System()->GetId());
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
    sub->Dispose();
}

using Distances = RaceFixture;

TEST_F(Distances, NegativeBeforeWaypointZeroAndExactAtTheProjection) {
    MakeTrack({{0, 0, 0}, {0, 0, 30}, {40, 0, 60}});  // segments 30 and 50
    auto* r = AddRacer(true, {3.f, 4.f, -12.f});
    // Before waypoint 0 the distance is the negated straight line to it: sqrt(9 + 16 + 144) = 13.
    // The percentage is a fraction of the total and goes negative too.
    EXPECT_FLOAT_EQ(calculator.CalculateDistance(0), -13.f);
    EXPECT_FLOAT_EQ(track.GetTotalDistance(), 80.f);
    EXPECT_FLOAT_EQ(calculator.CalculateDistancePercent(0), -13.f / 80.f);
    // Target waypoint 2, body level with waypoint 2's projection but off the line.
    r->Agent()->transform()->SetPosition({0, 0, 0});
    // Two moves, made at waypoints 0 and 1, bring the agent's target to waypoint 2. From here only
    // the body is moved, so the target stays fixed while the measured position changes.
    r->Agent()->WaypointsMover()->Move();
    r->Agent()->transform()->SetPosition({0, 0, 30});
    r->Agent()->WaypointsMover()->Move();
    ASSERT_EQ(r->Agent()->Waypoint(), 2);
    Vector3 dir = Vec3::Normalize(Vector3(40, 0, 30));
    Vector3 across = Vec3::Cross(Vec3::up, dir);
    // The direction is (0.8, 0, 0.6) and the 7 units are perpendicular to it, so projecting onto
    // the segment removes them and the full 80 remains.
    r->System()->transform()->SetPosition(Vector3(40, 0, 60) + across * 7.f);
    EXPECT_NEAR(calculator.CalculateDistance(0), 80.f, 1e-4f);
    // Halfway along the second segment and 5 off to the side.
    r->System()->transform()->SetPosition(Vector3(20, 0, 45) + Vector3(0, 5, 0));
    // The first segment gives 30 and half of the second gives 25; the sideways 5 is dropped by the
    // projection.
    EXPECT_NEAR(calculator.CalculateDistance(0), 55.f, 1e-4f);
    // Past the target's projection counts as short by the same amount.
    r->System()->transform()->SetPosition(Vector3(40, 0, 60) + dir * 4.f);
    // What is left to the target is an unsigned length, so 4 units beyond it reads as 80 - 4 = 76.
    EXPECT_NEAR(calculator.CalculateDistance(0), 76.f, 1e-4f);
}

// A segment of zero length has no direction to project onto, so the waypoint itself must come back
// instead of a division by zero.
TEST_F(Distances, TrackPositionOfCoincidentWaypointsIsTheFirst) {
    Vector3 q = CalculatorController::CalculateTrackPosition({5, 5, 5}, {1, 2, 3}, {1, 2, 3});
    EXPECT_EQ(q, Vector3(1, 2, 3));
}

// The starting order by z is racers 3, 1, 2, 0, 4. Once 3 and 4 finish they keep places 1 and 5,
// and the three still flying are numbered from 3, after the count of finishers. Place 5 is
// therefore held by both racer 4 and racer 0.
TEST_F(Distances, FinishedRacersKeepTheirPlacesAndFlyingOnesRankBehind) {
    MakeStraightTrack(2, 1000.f);
    std::vector<RacerPresenter*> r;
    const float z[] = {-30.f, -10.f, -20.f, -5.f, -40.f};
    for (int i = 0; i < 5; ++i) r.push_back(AddRacer(i == 0, {0.f, 0.f, z[i]}));
    racers.UpdatePlaces();
    EXPECT_EQ(r[3]->System()->GetPlace(), 1);
    EXPECT_EQ(r[1]->System()->GetPlace(), 2);
    EXPECT_EQ(r[4]->System()->GetPlace(), 5);
    r[3]->Agent()->WaypointsMover()->Finished();
    r[4]->Agent()->WaypointsMover()->Finished();  // finished last, keeps 5
    racers.UpdatePlaces();
    EXPECT_EQ(r[3]->System()->GetPlace(), 1);
    EXPECT_EQ(r[4]->System()->GetPlace(), 5);
    EXPECT_EQ(r[1]->System()->GetPlace(), 3);
    EXPECT_EQ(r[2]->System()->GetPlace(), 4);
    EXPECT_EQ(r[0]->System()->GetPlace(), 5);
    // Finished racers are left out of the calculation, so only the three still flying are
    // returned.
    const auto& places = calculator.CalculatePlaces();
    EXPECT_EQ(places.size(), 3u);
}

// The crown is parented to the leader's crownBinding only when the leader changes. The bot leads
// first at -20 against -30, which moves the crown silently; the player's move to -10 then moves it
// again and plays the sound once.
TEST_F(Registry, CrownFollowsNewLeadersAndSoundsOnlyForThePlayer) {
    MakeStraightTrack(2, 1000.f);
    GameObject* crown = GameObject::Create("Crown");
    racers.SetCrown(crown->transform());
    auto* player = AddRacer(true, {0, 0, -30});
    auto* bot = AddRacer(false, {0, 0, -20});
    racers.UpdatePlaces();
    EXPECT_EQ(crown->transform()->parent(), bot->crownBinding);
    EXPECT_EQ(racers.CrownSoundCount(), 0);
    for (int i = 0; i < 10; ++i) racers.UpdatePlaces();
    EXPECT_EQ(racers.CrownSoundCount(), 0);
    player->System()->transform()->SetPosition({0, 0, -10});
    racers.UpdatePlaces();
    EXPECT_EQ(crown->transform()->parent(), player->crownBinding);
    EXPECT_EQ(racers.CrownSoundCount(), 1);
    for (int i = 0; i < 10; ++i) racers.UpdatePlaces();  // keeps the lead: no new binding, no sound
    EXPECT_EQ(racers.CrownSoundCount(), 1);
    EXPECT_TRUE(Vec3::Approx(crown->transform()->position(), player->crownBinding->position()));
}

TEST(LabelText, OrdinalsAndFade) {
    struct Case { int place; const char* text; };
    // Numbers ending in 11, 12 or 13 take "th" whatever their last digit, which is why 113 is
    // listed beside 21 and 22. Place 0 means no place yet and gives no text.
    const Case cases[] = {{0, ""}, {1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"},
                          {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}, {113, "113th"}};
    for (const auto& c : cases) EXPECT_EQ(RacerPresenter::PlaceLabel(c.place), c.text);
    // The second number is where fading starts and the third is how far it runs, so the label is
    // gone at 10 + 150 = 160. A distance of 85 is 75 into that range, hence 0.5. A true last
    // argument hides the label at any distance.
    EXPECT_FLOAT_EQ(RacerPresenter::LabelAlphaAt(85.f, 10.f, 150.f, false), 0.5f);
    EXPECT_FLOAT_EQ(RacerPresenter::LabelAlphaAt(5.f, 10.f, 150.f, false), 1.f);
    EXPECT_FLOAT_EQ(RacerPresenter::LabelAlphaAt(160.f, 10.f, 150.f, false), 0.f);
    EXPECT_FLOAT_EQ(RacerPresenter::LabelAlphaAt(5.f, 10.f, 150.f, true), 0.f);
}

using Labels = RaceFixture;

TEST_F(Labels, BotLabelFacesTheCameraAndFades) {
    MakeStraightTrack(2, 1000.f);
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    auto* bot = AddRacer(false, {0, 0, 0});
    auto* player = AddRacer(true, {0, 0, 0});
    // The offset is taken from the label's pivot rather than the racer's root, so the distance is
    // exactly 85. The camera here is just a tagged GameObject with no Camera component.
    cam->transform()->SetPosition(bot->nicknameText->parent()->position() + Vector3(0, 0, -85.f));
    FrameLoop::Step(1);
    EXPECT_NEAR(bot->LabelAlpha(), 0.5f, 1e-4f);
    Vector3 f = bot->nicknameText->parent()->forward();
    EXPECT_NEAR(f.z, -1.f, 1e-5f);  // turned toward the camera
    // The text stays empty until UpdatePlaces has ranked the bot and another frame has refreshed
    // the label.
    EXPECT_EQ(bot->PlaceText(), "");
    racers.UpdatePlaces();
    FrameLoop::Step(1);
    EXPECT_FALSE(bot->PlaceText().empty());
    bot->Agent()->WaypointsMover()->Finished();
    FrameLoop::Step(1);
    EXPECT_EQ(bot->LabelAlpha(), 0.f);
    // The player's rig has no nickname label, so code that uses this pointer must check it.
    EXPECT_EQ(player->nicknameText, nullptr);
}

using Steering = RaceFixture;

TEST_F(Steering, FingersDriveTheThrottleAndTheCommand) {
    Input::Init();
    Input::Reset();
    MakeStraightTrack(2, 1000.f);
    auto* player = AddRacer(true, {0, 0, 0});
    JetControl* jet = player->Agent()->JetControl();
    float s = Input::ScalingFactor();
    Input::SimulateFingerDown(1, {100.f, 100.f});
    FrameLoop::Step(1);
    EXPECT_TRUE(jet->IsAccelerated());
    EXPECT_EQ(jet->GetDirection(), Vector3(0.f));
    // Dividing by the scaling factor makes the scaled movement 25 on any screen size, so the
    // expected command does not depend on resolution.
    Input::SimulateFingerMove(1, {100.f + 25.f / s, 100.f});
    FrameLoop::Step(1);
    EXPECT_NEAR(jet->GetDirection().x, 10.f, 1e-4f);
    EXPECT_EQ(jet->GetDirection().y, 0.f);
    FrameLoop::Step(1);  // held still: zero command, throttle open
    EXPECT_EQ(jet->GetDirection(), Vector3(0.f));
    EXPECT_TRUE(jet->IsAccelerated());
    Input::SimulateFingerDown(2, {300.f, 300.f});
    FrameLoop::Step(1);
    Input::SimulateFingerUp(2);
    FrameLoop::Step(1);
    EXPECT_FALSE(jet->IsAccelerated());  // one lifted finger closes the throttle
    Input::SimulateFingerUp(1);
    FrameLoop::Step(1);
    EXPECT_FALSE(jet->IsAccelerated());
    // Input state is static, so a finger left down would carry over into the next test.
    Input::Reset();
}

// Runs 5000 frames of 0.01 s, which is 50 simulated seconds. With at most about 2.5 s per goal,
// roughly 20 goals are the least to expect, so the check for more than 15 leaves slack.
TEST_F(Steering, BotInputPicksGoalsBetweenOneAndTwoAndAHalfSeconds) {
    GameObject* go = GameObject::Create("wanderer");
    go->AddComponent<JetControl>();
    auto* bi = go->AddComponent<BotInput>();
    const float dt = 0.01f;
    float since = 0.f;
    int goals = 0;
    std::optional<Vector3> last;
    for (int i = 0; i < 5000; ++i) {
        FrameLoop::Step(1, dt);
        since += Time::DeltaTime();
        if (bi->Goal() != last) {
            // The first goal has no earlier one to measure from, so its interval is not checked.
            // The upper limit allows one extra frame because a change shows only at a frame
            // boundary.
            if (goals > 0) {
                EXPECT_GE(since, 1.f - 1e-3f);
                EXPECT_LE(since, 2.5f + dt + 1e-3f);
            }
            last = bi->Goal();
            since = 0.f;
            ++goals;
            Vector3 g = *last;
            EXPECT_LE(std::sqrt(g.x * g.x + g.y * g.y), 15.f + 1e-3f);
        }
        EXPECT_LE(bi->ElapsedTime(), 2.5f + 1e-3f);
    }
    EXPECT_GT(goals, 15);
}

}  // namespace racetest
