/*
 * Plays a swarm of ten icons across a canvas and checks where the icons come from, how many land
 * and what is left afterwards. Prepare puts hidden icons of one kind under the root, and a flight
 * whose SetImage names the same kind borrows them; otherwise the flight makes its own and destroys
 * them. A test steps frames until the completion callback and then a few more, because the last
 * icons are put away after the completion.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/Collecting.h"
#include "game/screens/ScreenLayouts.h"
#include "support/CountingAllocator.h"

namespace collectingtest {

using namespace engine;
using namespace skylane;

class Swarm : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        Runtime::SetRethrow(true);
        canvas = Canvas::Create();
        root = CreateUiObject("Swarm", canvas->transform());
        root->Place({0.5f, 0.5f}, {0, 0}, {800, 800});
        swarm = root->gameObject()->AddComponent<Collecting>();
        swarm->SetParent(root->transform());
        swarm->SetCount(10);
        swarm->SetStartPosition({-200.f, 0.f, 0.f});
        swarm->SetEndPosition({200.f, 300.f, 0.f});
    }
    void TearDown() override { FrameLoop::ResetWorld(); }

    // Counts direct children by their own active flag, so a hidden parent would not change the
    // result.
    int ActiveIcons() const {
        int n = 0;
        for (Transform* c : root->transform()->children()) n += c->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    // Plays once and runs until the completion; returns the seconds it took (or -1).
    float PlayToTheEnd() {
        bool done = false;
        swarm->Play([&done] { done = true; });
        // Gives up after 300 frames, or 5 simulated seconds. A completion on frame 90 returns 1.5.
        for (int f = 1; f <= 60 * 5; ++f) {
            FrameLoop::RunFrame(1.f / 60.f);
            if (done) return f / 60.f;
        }
        return -1.f;
    }

    Canvas* canvas = nullptr;
    RectTransform* root = nullptr;
    Collecting* swarm = nullptr;
};

TEST_F(Swarm, PreparedIconsFlyAgainAndNoneIsCreatedMidPlay) {
    swarm->Prepare(0, ScreenLayouts::DiamondIconTemplate(), 10);
    swarm->SetImage(ScreenLayouts::DiamondIconTemplate(), 0);
    const size_t made = root->transform()->children().size();
    ASSERT_EQ(made, 10u);
    EXPECT_EQ(ActiveIcons(), 0);  // hidden until they fly
    FrameLoop::RunFrame(1.f / 60.f);
    canvas->Rebuild();
    for (int play = 0; play < 3; ++play) {
        long allocs = 0;
        float took = -1.f;
        // The first play is a warm-up and is not counted. The two after it have to reuse the same
        // ten icons, so neither may allocate.
        if (play == 0) {
            took = PlayToTheEnd();
        } else {
            allocs = alloc_count::During([&] { took = PlayToTheEnd(); });
        }
        ASSERT_GT(took, 0.f) << "play " << play;
        EXPECT_EQ(swarm->Arrived(), 10);
        // The shrink after the last arrival, then every icon is back, hidden.
        for (int f = 0; f < 12; ++f) FrameLoop::RunFrame(1.f / 60.f);
        // An unchanged child count shows that no icon was created or destroyed by the flight.
        EXPECT_EQ(root->transform()->children().size(), made) << "play " << play;
        EXPECT_EQ(ActiveIcons(), 0) << "play " << play;
        if (play > 0) { EXPECT_EQ(allocs, 0) << "play " << play; }
    }
}

TEST_F(Swarm, WithoutPreparedIconsEachFlightMakesAndDestroysItsOwn) {
    swarm->SetImage(ScreenLayouts::DiamondIconTemplate());
    ASSERT_GT(PlayToTheEnd(), 0.f);
    EXPECT_EQ(swarm->Arrived(), 10);
    // Twelve frames, 0.2 s, leave time for the shrink after the last arrival; before that the
    // flight's own icons may still be children of the root.
    for (int f = 0; f < 12; ++f) FrameLoop::RunFrame(1.f / 60.f);
    EXPECT_EQ(root->transform()->children().size(), 0u);
}

TEST_F(Swarm, IconsOfAnotherKindAreNotBorrowed) {
    // Ten icons of kind 1 are prepared while the flight asks for kind 0, so it has to make ten
    // more: 20 children, of which the ten in flight are active.
    swarm->Prepare(1, ScreenLayouts::CoinIconTemplate(), 10);
    swarm->SetImage(ScreenLayouts::DiamondIconTemplate(), 0);
    swarm->Play();
    for (int f = 0; f < 30; ++f) FrameLoop::RunFrame(1.f / 60.f);
    // The coins stay hidden; the diamonds were made for the flight.
    EXPECT_EQ(root->transform()->children().size(), 20u);
    EXPECT_EQ(ActiveIcons(), 10);
}

}  // namespace collectingtest
