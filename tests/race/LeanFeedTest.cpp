// Every frame the rider body hands its character the normalized steering command.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "game/race/JetControl.h"
#include "game/race/RiderAnimation.h"
#include "game/race/RiderSystem.h"
#include "game/race/WaypointsAgent.h"
#include "game/race/WaypointsMover.h"

using namespace engine;
using namespace skylane;

namespace {

// Takes the place of the real character: it sits on the rider's object, implements the animation
// interface and logs each lean it is sent. The other calls are empty because this test does not
// look at them.
class LeanRecorder : public Component, public IRiderAnimation {
public:
    std::vector<Vector2> leans;
    bool WantsUpdates() const override { return false; }
    void SetDirection(float x, float y) override { leans.push_back({x, y}); }
    void TrickAnimation() override {}
    void ChangeToWinAnimation(Win, bool) override {}
    void ChangeToLooseAnimation(Loose, bool) override {}
    void StopJetpack() override {}
};

// The command is set once per row and then held for three frames, so three entries must appear:
// the rider sends the lean each frame, not only on a change.
TEST(LeanFeed, TheRiderSendsTheNormalizedCommandEveryFrame) {
    FrameLoop::ResetWorld();
    JetControl* jet;
    LeanRecorder* character;
    {
        BuildScope scope;
        GameObject* mover = GameObject::Create("Mover");
        jet = mover->AddComponent<JetControl>();
        mover->AddComponent<WaypointsMover>();
        auto* agent = mover->AddComponent<WaypointsAgent>();
        GameObject* rider = GameObject::Create("Rider");
        rider->AddComponent<RiderSystem>()->moveAgent = agent;
        character = rider->AddComponent<LeanRecorder>();  // added after the rider system
    }
    struct Case {
        Vector3 command;
        Vector2 lean;
    } cases[] = {
        {{0.f, 0.f, 0.f}, {0.f, 0.f}},  // no command stays no lean
        {{1.f, 0.f, 0.f}, {1.f, 0.f}},
        {{3.f, 4.f, 0.f}, {0.6f, 0.8f}},
        {{-0.2f, 0.f, 0.f}, {-1.f, 0.f}},  // any sideways push is a full lean
        {{0.f, -0.5f, 0.f}, {0.f, -1.f}},
    };
    // A command of (3, 4) has length 5 and arrives as (0.6, 0.8). The zero command has no
    // direction to normalize and must arrive as zero, not as NaN.
    for (const Case& c : cases) {
        jet->SetDirection(c.command);
        // Drops what earlier frames recorded, so the count below belongs to this command alone.
        character->leans.clear();
        FrameLoop::Step(3, 1.f / 60.f);
        ASSERT_EQ(character->leans.size(), 3u);
        for (const Vector2& l : character->leans) {
            EXPECT_NEAR(l.x, c.lean.x, 1e-5f);
            EXPECT_NEAR(l.y, c.lean.y, 1e-5f);
        }
    }
    FrameLoop::ResetWorld();
}

}  // namespace
