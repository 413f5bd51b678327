#include "AIFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace aitest {

class SkillState : public AIFixture {
protected:
    // The bot's mover at the origin looking down +z; the move target `offset` away across the track.
    AISkillState* Setup(const Vector3& offset) {
        ai = AddBot(0.f);
        Transform* mover = ai->WaypointsAgent()->transform();
        mover->SetPosition({0.f, 0.f, 0.f});
        mover->SetRotation(Quat::Make(0.f, 0.f, 0.f, 1.f));
        ai->WaypointsAgent()->MoveTarget()->SetPosition(offset);
        ai->BotRiderSystem()->transform()->SetPosition(offset + Vector3(0.f, 0.f, -3.f));
        return dynamic_cast<AISkillState*>(ai->SkillState());
    }
    AIInput* ai = nullptr;
};

TEST_F(SkillState, TargetsLieInsideTheCorridorFiftyAhead) {
    AISkillState* s = Setup({0.f, 0.f, 0.f});
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 200; ++i) {
        ai->SwitchingSkillState(std::make_shared<AISkillState>(2.f, 10.f));
        s = dynamic_cast<AISkillState*>(ai->SkillState());
        Vector3 t = s->CurrentTarget();
        EXPECT_LE(Mathf::Pow(t.x / 8.f, 2.f) + Mathf::Pow(t.y / 6.f, 2.f), 1.0001f);
        EXPECT_EQ(t.z, 0.f);
        Vector3 p = s->TargetPoint();
        EXPECT_NEAR(p.z, 50.f, 1e-4f);
        EXPECT_NEAR(p.x, t.x, 1e-4f);
        EXPECT_NEAR(p.y, t.y, 1e-4f);
    }
}

TEST_F(SkillState, SteersAcrossTheTrackOutsideTheDeadZoneOnly) {
    struct Case {
        Vector3 moveTargetFromGoal;  // where the move target sits relative to the goal's cross-section point
        bool steers;
    };
    const Case cases[] = {{{2.9f, 0.f, 0.f}, false}, {{0.f, -2.9f, 0.f}, false}, {{2.f, 2.f, 0.f}, false},
                          {{3.1f, 0.f, 0.f}, true},  {{0.f, 4.f, 0.f}, true},   {{-6.f, 1.f, 0.f}, true}};
    for (const Case& c : cases) {
        AISkillState* s = Setup({0.f, 0.f, 0.f});
        Vector3 goal = s->CurrentTarget();
        ai->WaypointsAgent()->MoveTarget()->SetPosition(goal + c.moveTargetFromGoal);
        ai->UpdateSkillState();
        Vector3 d = ai->GetDirection();
        if (c.steers) {
            EXPECT_NEAR(Vec3::Magnitude(d), 1.f, 1e-4f);
            EXPECT_NEAR(d.z, 0.f, 1e-5f);  // across the target's forward only
            Vector3 want = Vec3::Normalize(-c.moveTargetFromGoal);
            EXPECT_NEAR(d.x, want.x, 1e-4f);
            EXPECT_NEAR(d.y, want.y, 1e-4f);
        } else {
            EXPECT_EQ(d, Vector3(0.f));
            EXPECT_TRUE(s->OnTarget());
        }
    }
}

TEST_F(SkillState, SilenceGrowsByOneFrameTimePerTickThenANewTargetIsPicked) {
    AISkillState* s = Setup({0.f, 0.f, 0.f});
    ai->WaypointsAgent()->MoveTarget()->SetPosition(s->CurrentTarget());
    SetDelta(0.02f);
    ai->UpdateSkillState();  // arrives: the rest begins and the first frame time is added
    ASSERT_TRUE(s->OnTarget());
    const float rest = s->SilenceTargetDuration();
    EXPECT_GE(rest, 2.f);
    EXPECT_LE(rest, 10.f);
    EXPECT_FLOAT_EQ(s->SilenceDuration(), 0.02f);
    // The frame time counts, not the time between ticks: four ticks add 0.08 whatever the gap.
    for (int i = 0; i < 4; ++i) ai->UpdateSkillState();
    EXPECT_NEAR(s->SilenceDuration(), 0.10f, 1e-5f);
    Vector3 first = s->CurrentTarget();
    int ticks = 5;
    while (s->OnTarget() && ticks < 1000) {
        ai->WaypointsAgent()->MoveTarget()->SetPosition(first);  // stays on the old target
        ai->UpdateSkillState();
        ++ticks;
    }
    EXPECT_FALSE(s->OnTarget());
    EXPECT_NE(s->CurrentTarget(), first);
    // ceil(rest / 0.02) ticks to fill the rest, one more to notice it is over.
    EXPECT_NEAR((float)ticks, std::ceil(rest / 0.02f) + 1.f, 1.5f);
}

TEST_F(SkillState, AvoidanceAdviceOverridesTheTargetWithAFineDeadZone) {
    AISkillState* s = Setup({0.f, 0.f, 0.f});
    // A block across the middle lanes ahead of the rider.
    GameObject* wall = GameObject::Create("Obstacle");
    wall->SetLayer(LayerMask::NameToLayer("Obstacles"));
    wall->transform()->SetPosition({0.f, 0.f, 40.f});
    wall->AddComponent<BoxCollider>()->SetSize({4.f, 4.f, 2.f});
    Physics::SyncTransforms();
    AvoidanceInfo advice = ai->ObstacleAvoidance()->GetAvoidance();
    ASSERT_TRUE(advice.Avoid);
    Vector3 lane = advice.Position;

    struct Case {
        float off;
        bool steers;
    };
    for (Case c : {Case{0.02f, false}, Case{0.05f, true}, Case{1.5f, true}}) {
        ai->WaypointsAgent()->MoveTarget()->SetPosition({lane.x + c.off, lane.y, 0.f});
        ai->UpdateSkillState();
        EXPECT_TRUE(s->Avoiding());
        Vector3 d = ai->GetDirection();
        if (c.steers) {
            EXPECT_NEAR(d.x, -1.f, 1e-4f) << c.off;  // back toward the lane
        } else {
            EXPECT_EQ(d, Vector3(0.f)) << c.off;
        }
        EXPECT_FALSE(s->OnTarget()) << "no rest while avoiding";
    }
}

}  // namespace aitest
