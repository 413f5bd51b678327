#include "AIFixture.h"
#include "engine/rx/Observable.h"
#include "game/ai/BotController.h"

namespace aitest {

using Bots = AIFixture;

// Like the race loop: two 50 ms timers, one for the pace and one for the steering.
TEST_F(Bots, OneBotPerTickInTurnSoEachIsServedEvery150ms) {
    std::vector<AIInput*> ais = {AddBot(10.f), AddBot(20.f), AddBot(30.f)};
    BotController bots;
    bots.Initialize(&racers);
    ASSERT_EQ(bots.Bots(), ais);  // the player has no AIInput and is left out
    rx::CompositeDisposable timers;
    timers.Add(rx::Observable::Interval(0.05).Subscribe([&](int64_t) { bots.UpdateMoving(); }));
    timers.Add(rx::Observable::Interval(0.05).Subscribe([&](int64_t) { bots.UpdateSkill(); }));

    std::vector<std::vector<int>> movingAt(3), skillAt(3);  // frame numbers of each bot's ticks
    std::vector<int> moving(3, 0), skill(3, 0);
    std::vector<int> served;  // which bot each pace tick served, in order
    const float dt = 0.005f;  // fine frames: a timer tick is late by less than one frame
    for (int frame = 1; frame <= 200; ++frame) {  // one second
        FrameLoop::RunFrame(dt);
        int servedThisFrame = 0;
        for (size_t i = 0; i < 3; ++i) {
            if (ais[i]->MovingTicks() != moving[i]) {
                movingAt[i].push_back(frame);
                served.push_back((int)i);
                ++servedThisFrame;
            }
            if (ais[i]->SkillTicks() != skill[i]) skillAt[i].push_back(frame);
            moving[i] = ais[i]->MovingTicks();
            skill[i] = ais[i]->SkillTicks();
        }
        EXPECT_LE(servedThisFrame, 1) << "one bot per tick";
    }
    timers.Dispose();
    ASSERT_GE(served.size(), 18u);
    for (size_t k = 0; k < served.size(); ++k) EXPECT_EQ(served[k], (int)(k % 3)) << k;
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_GE(movingAt[i].size(), 6u) << i;
        EXPECT_EQ(movingAt[i], skillAt[i]) << i;
        // The first tick 50 ms in for bot 0, then 100 and 150 ms for bots 1 and 2.
        EXPECT_NEAR(movingAt[i][0] * dt, 0.05f * (float)(i + 1), 0.016f) << i;
        for (size_t k = 1; k < movingAt[i].size(); ++k)
            EXPECT_NEAR((movingAt[i][k] - movingAt[i][k - 1]) * dt, 0.15f, 0.016f) << i << " tick " << k;
    }
}

TEST_F(Bots, RemovedRacersStopBeingDrivenAndNoBotsIsHarmless) {
    BotController none;
    none.Initialize(&racers);  // only the player
    EXPECT_TRUE(none.Bots().empty());
    none.UpdateMoving();
    none.UpdateSkill();

    AIInput* a = AddBot(10.f);
    AIInput* b = AddBot(20.f);
    BotController bots;
    bots.Initialize(&racers);
    bots.Subscribe();
    racers.RemoveRacer(a->BotRiderSystem()->GetId());
    ASSERT_EQ(bots.Bots(), std::vector<AIInput*>{b});
    for (int i = 0; i < 4; ++i) bots.UpdateMoving();
    EXPECT_EQ(a->MovingTicks(), 0);
    EXPECT_EQ(b->MovingTicks(), 4);
    racers.AddRacer(a->Presenter());  // back under a new id, driven again
    EXPECT_EQ(bots.Bots().size(), 2u);
    bots.Unsubscribe();
    racers.RemoveRacer(b->BotRiderSystem()->GetId());
    EXPECT_EQ(bots.Bots().size(), 2u);  // no longer listening
}

}  // namespace aitest
