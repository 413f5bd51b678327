#include "AIFixture.h"

namespace aitest {

using MovingStates = AIFixture;

TEST_F(MovingStates, OpeningCapAndAccelerationAreSetOnInitialize) {
    RacerPresenter* bot = AddRacer(false);
    WaypointsAgent* agent = bot->Agent();
    agent->maxSpeed = 55.f;
    agent->acceleration = 10.f;
    AIInput* ai = agent->GetComponent<AIInput>();
    ai->config = &config;
    ai->Initialize(bot->System(), Race());
    ASSERT_NE(State<AIMovingBreakaway>(ai), nullptr);
    EXPECT_FLOAT_EQ(agent->GetMaxSpeed(), 0.9f * PlayerMaxSpeed);
    EXPECT_TRUE(ai->GetAcceleration());
    // max(player acceleration × boost × [0.8, 0.99], own): the player's 35 wins over 10.
    EXPECT_GE(agent->GetAcceleration(), 35.f * 0.8f);
    EXPECT_LE(agent->GetAcceleration(), 35.f * 0.99f);
    EXPECT_FLOAT_EQ(ai->MaxDistanceFromPlayer(), 90.f);
    ASSERT_NE(dynamic_cast<AISkillState*>(ai->SkillState()), nullptr);

    // Leaving a state writes back what it found on entry.
    ai->SwitchMovingState(nullptr);
    EXPECT_FLOAT_EQ(agent->GetMaxSpeed(), 55.f);
    EXPECT_FALSE(ai->GetAcceleration());
}

TEST_F(MovingStates, OwnAccelerationIsKeptWhenHigher) {
    RacerPresenter* bot = AddRacer(false);
    bot->Agent()->acceleration = 50.f;
    AIInput* ai = bot->Agent()->GetComponent<AIInput>();
    ai->config = &config;
    ai->Initialize(bot->System(), Race());
    EXPECT_FLOAT_EQ(bot->Agent()->GetAcceleration(), 50.f);
}

// The throttle is open exactly while the bot's lead is below 0.3 × the far clip (90 here), in every
// pace state but the bombed one.
TEST_F(MovingStates, AccelerationRuleAtTheSightDistance) {
    enum Kind { Breakaway, Adaptive, Challenger, Static };
    struct Case {
        float lead;
        bool accelerates;
    };
    const Case cases[] = {{-40.f, true}, {0.f, true}, {89.5f, true}, {90.f, false}, {90.5f, false}, {160.f, false}};
    for (Kind kind : {Breakaway, Adaptive, Challenger, Static}) {
        AIInput* ai = AddBot(200.f);  // progress 0.2: below every hand-over here
        switch (kind) {
            case Breakaway: break;
            case Adaptive: ai->SwitchMovingState(std::make_shared<AIMovingAdaptiveFinishingState>(*ai)); break;
            case Challenger: ai->SwitchMovingState(std::make_shared<AIMovingChallengerState>(*ai)); break;
            case Static: ai->SwitchMovingState(std::make_shared<AIMovingStaticFinishingState>(*ai, 60.f)); break;
        }
        IAIState* state = ai->MovingState();
        for (const Case& c : cases) {
            SetDistance(player, 200.f - c.lead);
            ai->UpdateMovingState();
            ASSERT_EQ(ai->MovingState(), state) << "kind " << kind << " lead " << c.lead;
            EXPECT_EQ(ai->GetAcceleration(), c.accelerates) << "kind " << kind << " lead " << c.lead;
        }
        // Once the player closes in again the bot accelerates again.
        SetDistance(player, 190.f);
        ai->UpdateMovingState();
        EXPECT_TRUE(ai->GetAcceleration()) << "kind " << kind;
    }
}

TEST_F(MovingStates, BreakawayHandsOverAtItsProgress) {
    AIInput* ai = AddBot(299.f);
    SetDistance(player, 250.f);
    ai->UpdateMovingState();
    ASSERT_NE(State<AIMovingBreakaway>(ai), nullptr);
    SetDistance(Racer(ai), 300.f);  // progress 0.3 = the drawn breakaway distance
    ai->UpdateMovingState();
    auto* adaptive = State<AIMovingAdaptiveFinishingState>(ai);
    ASSERT_NE(adaptive, nullptr);
    // Catch-up on entry: 0.9 × 70 × (1000 − 300) / (1000 − 250).
    EXPECT_NEAR(ai->GetMaxSpeed(), 0.9f * 70.f * 700.f / 750.f, 1e-3f);
    EXPECT_TRUE(ai->GetAcceleration());
}

TEST_F(MovingStates, AdaptiveCatchUpIsRecomputedOnceWhenThePlayerComesClose) {
    AIInput* ai = AddBot(400.f);
    SetDistance(player, 300.f);
    ai->SwitchMovingState(std::make_shared<AIMovingAdaptiveFinishingState>(*ai));
    auto* adaptive = State<AIMovingAdaptiveFinishingState>(ai);
    ASSERT_NE(adaptive, nullptr);
    const float onEntry = 0.9f * 70.f * 600.f / 700.f;
    EXPECT_NEAR(ai->GetMaxSpeed(), onEntry, 1e-3f);

    SetDistance(player, 370.f);  // gap 30 > 20: not yet
    ai->UpdateMovingState();
    EXPECT_NEAR(ai->GetMaxSpeed(), onEntry, 1e-3f);
    EXPECT_FALSE(adaptive->IsRecalculated());

    SetDistance(player, 385.f);  // gap 15: computed once more
    ai->UpdateMovingState();
    const float recomputed = 0.9f * 70.f * 600.f / 615.f;
    EXPECT_NEAR(ai->GetMaxSpeed(), recomputed, 1e-3f);
    EXPECT_TRUE(adaptive->IsRecalculated());

    for (float p : {395.f, 405.f, 419.f}) {  // close again, and past the bot: never again
        SetDistance(player, p);
        ai->UpdateMovingState();
        EXPECT_NEAR(ai->GetMaxSpeed(), recomputed, 1e-3f) << p;
    }
    EXPECT_EQ(State<AIMovingAdaptiveFinishingState>(ai), adaptive);
}

TEST_F(MovingStates, AdaptiveSlowFactorOfOneArrivesWithAFullSpeedPlayer) {
    config.adaptiveFinishing.minSlowSpeedMultiplier = config.adaptiveFinishing.maxSlowSpeedMultiplier = 1.f;
    AIInput* ai = AddBot(500.f);
    SetDistance(player, 450.f);
    ai->SwitchMovingState(std::make_shared<AIMovingAdaptiveFinishingState>(*ai));
    // Both arrive together: the bot's 500 left at the cap takes as long as the player's 550 at 70.
    EXPECT_NEAR(500.f / ai->GetMaxSpeed(), 550.f / 70.f, 1e-3f);
}

TEST_F(MovingStates, AdaptiveCatchUpStaysFiniteWithThePlayerAtTheFinish) {
    AIInput* ai = AddBot(900.f);
    SetDistance(player, TrackLength);
    ai->SwitchMovingState(std::make_shared<AIMovingAdaptiveFinishingState>(*ai));
    EXPECT_TRUE(std::isfinite(ai->GetMaxSpeed()));
    EXPECT_GT(ai->GetMaxSpeed(), 0.f);
}

TEST_F(MovingStates, AdaptiveHandsOverOnceThePlayerLeadsByTheChasingDistance) {
    struct Case {
        bool challenger;
        float gap;
        const char* expected;
        float cap;
    };
    const Case cases[] = {
        {false, 50.f, "adaptive", 0.f},        // not more than the chasing distance
        {false, 50.5f, "static", 70.f * 0.95f},  // the player's speed × the finishing factor
        {true, 50.f, "adaptive", 0.f},
        {true, 50.5f, "challenger", 70.f * 1.1f},  // the ahead speed
    };
    for (const Case& c : cases) {
        config.adaptiveFinishing.challenger = c.challenger;
        AIInput* ai = AddBot(400.f);
        SetDistance(player, 380.f);
        ai->SwitchMovingState(std::make_shared<AIMovingAdaptiveFinishingState>(*ai));
        SetDistance(player, 400.f + c.gap);
        ai->UpdateMovingState();
        std::string kind = State<AIMovingStaticFinishingState>(ai)        ? "static"
                           : State<AIMovingChallengerState>(ai)           ? "challenger"
                           : State<AIMovingAdaptiveFinishingState>(ai) ? "adaptive"
                                                                           : "other";
        EXPECT_EQ(kind, c.expected) << c.challenger << " " << c.gap;
        if (c.cap > 0.f) {
            EXPECT_NEAR(ai->GetMaxSpeed(), c.cap, 1e-3f) << c.challenger << " " << c.gap;
        }
        EXPECT_TRUE(ai->GetAcceleration());
    }
}

TEST_F(MovingStates, ChallengerCapsAtThePlayersSpeedOnceAheadThenSlowsWithTheLead) {
    AIInput* ai = AddBot(200.f);
    SetDistance(player, 230.f);
    ai->SwitchMovingState(std::make_shared<AIMovingChallengerState>(*ai));
    auto* ch = State<AIMovingChallengerState>(ai);
    ASSERT_NE(ch, nullptr);
    EXPECT_GE(ch->ChallengeDistance(), 0.2f);
    EXPECT_LE(ch->ChallengeDistance(), 0.8f);
    const float v = 70.f, slow = 70.f * 0.7f, ahead = 40.f;
    EXPECT_FLOAT_EQ(ai->GetMaxSpeed(), 70.f * 1.1f);

    struct Step {
        float lead;
        float cap;
        bool isAhead;
    };
    const Step steps[] = {
        {-30.f, 77.f, false},                                  // behind: the ahead speed
        {39.f, 77.f, false},                                   // not yet ahead enough
        {40.f, v, true},                                       // reached: the player's speed
        {40.f, Mathf::Lerp(v, slow, 1.f), true},               // from now on the lerp
        {20.f, Mathf::Lerp(v, slow, 0.5f), true},
        {80.f, slow, true},                                    // clamped at the slow speed
        {0.f, v, true},                                        // lead gone: the player's speed
        {-15.f, v, true},
    };
    for (const Step& s : steps) {
        SetDistance(player, 200.f - s.lead);
        ai->UpdateMovingState();
        ASSERT_EQ(State<AIMovingChallengerState>(ai), ch);
        EXPECT_NEAR(ai->GetMaxSpeed(), s.cap, 1e-3f) << "lead " << s.lead;
        EXPECT_EQ(ch->Ahead(), s.isAhead) << "lead " << s.lead;
    }
    (void)ahead;
}

TEST_F(MovingStates, ChallengerHandsOverToTheFinishAtItsChallengeDistance) {
    AIInput* ai = AddBot(200.f);
    SetDistance(player, 200.f);
    ai->SwitchMovingState(std::make_shared<AIMovingChallengerState>(*ai));
    auto* ch = State<AIMovingChallengerState>(ai);
    const float at = ch->ChallengeDistance() * TrackLength;
    SetDistance(Racer(ai), at - 1.f);
    SetDistance(player, at - 1.f);
    ai->UpdateMovingState();
    ASSERT_EQ(State<AIMovingChallengerState>(ai), ch);
    SetDistance(Racer(ai), at + 0.01f);
    ai->UpdateMovingState();
    ASSERT_NE(State<AIMovingStaticFinishingState>(ai), nullptr);
    EXPECT_NEAR(ai->GetMaxSpeed(), 70.f * 0.97f, 1e-3f);
}

TEST_F(MovingStates, ChallengerCreatedPastItsBoundHandsOverAtOnce) {
    AIInput* ai = AddBot(850.f);  // progress 0.85 > maxChallengeDistance 0.8
    SetDistance(player, 870.f);
    ai->SwitchMovingState(std::make_shared<AIMovingChallengerState>(*ai));
    EXPECT_FLOAT_EQ(State<AIMovingChallengerState>(ai)->ChallengeDistance(), 0.85f);
    ai->UpdateMovingState();
    EXPECT_NE(State<AIMovingStaticFinishingState>(ai), nullptr);
}

TEST_F(MovingStates, StaticFinishingKeepsItsCap) {
    AIInput* ai = AddBot(500.f);
    ai->SwitchMovingState(std::make_shared<AIMovingStaticFinishingState>(*ai, 61.f));
    IAIState* s = ai->MovingState();
    for (float p : {100.f, 480.f, 520.f, 990.f}) {
        SetDistance(player, p);
        ai->UpdateMovingState();
        EXPECT_EQ(ai->MovingState(), s);
        EXPECT_FLOAT_EQ(ai->GetMaxSpeed(), 61.f);
    }
}

TEST_F(MovingStates, BombedIsFinalAndKeepsTheThrottleOpen) {
    AIInput* ai = AddBot(500.f);
    SetDistance(player, 300.f);  // the bot leads by 200: it would coast
    player->Agent()->SetCurrentSpeed(60.f);
    Racer(ai)->Bombed();
    ai->UpdateMovingState();
    auto* bombed = State<AIMovingBombedState>(ai);
    ASSERT_NE(bombed, nullptr);
    EXPECT_GE(ai->GetMaxSpeed(), 60.f * 1.05f);
    EXPECT_LE(ai->GetMaxSpeed(), 60.f * 1.1f);
    EXPECT_TRUE(ai->GetAcceleration());
    for (float bot : {500.f, 900.f}) {
        SetDistance(Racer(ai), bot);
        ai->UpdateMovingState();
        EXPECT_EQ(State<AIMovingBombedState>(ai), bombed);
        EXPECT_TRUE(ai->GetAcceleration());
    }
    // Whatever state is put in, the next tick ends bombed again.
    ai->SwitchMovingState(std::make_shared<AIMovingStaticFinishingState>(*ai, 40.f));
    ai->UpdateMovingState();
    EXPECT_NE(State<AIMovingBombedState>(ai), nullptr);
}

TEST_F(MovingStates, BombedDuringAHandOverStillEndsBombed) {
    AIInput* ai = AddBot(350.f);  // past the breakaway distance: the tick would hand over
    SetDistance(player, 340.f);
    Racer(ai)->Bombed();
    ai->UpdateMovingState();
    EXPECT_NE(State<AIMovingBombedState>(ai), nullptr);
}

// A knocked-aside racer comes back under a new id; the states follow the current id, and a tick
// while it is out of the registry changes nothing.
TEST_F(MovingStates, StatesFollowCurrentIdsAndHoldWhileARacerIsOut) {
    AIInput* ai = AddBot(250.f);
    SetDistance(player, 240.f);
    ai->UpdateMovingState();
    ASSERT_TRUE(ai->GetAcceleration());
    IAIState* opening = ai->MovingState();

    const int oldPlayerId = player->System()->GetId();
    racers.RemoveRacer(oldPlayerId);  // the player is out: its distance is unknown, not 0
    ai->UpdateMovingState();
    EXPECT_TRUE(ai->GetAcceleration());
    EXPECT_EQ(ai->MovingState(), opening);
    racers.AddRacer(player);
    ASSERT_NE(player->System()->GetId(), oldPlayerId);

    racers.RemoveRacer(Racer(ai)->System()->GetId());
    SetDistance(Racer(ai), 320.f);
    ai->UpdateMovingState();
    EXPECT_EQ(ai->MovingState(), opening);
    racers.AddRacer(Racer(ai));
    SetDistance(player, 300.f);
    ai->UpdateMovingState();  // measured under the new ids: progress 0.32 hands over
    EXPECT_NE(State<AIMovingAdaptiveFinishingState>(ai), nullptr);

    // And the lead under the new ids: 150 ahead of the re-added player coasts.
    ai->SwitchMovingState(std::make_shared<AIMovingStaticFinishingState>(*ai, 60.f));
    SetDistance(player, 170.f);
    ai->UpdateMovingState();
    EXPECT_FALSE(ai->GetAcceleration());
}

}  // namespace aitest
