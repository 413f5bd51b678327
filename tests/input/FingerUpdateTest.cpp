/*
 * Feeds simulated fingers and keys into the static Input and checks, frame by frame, what
 * subscribers are told and what the key queries answer. The fixture subscribes a recorder that
 * stamps each notification with the current frame number, so a test queues Simulate calls, runs
 * frames and compares the recording. Notifications go out while a frame runs, not during the
 * Simulate call, which is why the place of each Frame() call matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"

using namespace engine;

namespace {

struct Seen {
    int frame;
    int id;
    bool down, up;
    Vector2 pos, scaled;
};

class FingerUpdates : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        Input::Init();
        Input::Reset();
        Input::SetScreenSize(1080, 1920);
        Input::SetScreenDpi(0.f);
        // The listener captures this, so TearDown has to dispose the subscription before the
        // fixture is destroyed.
        _sub = Input::OnFingerUpdate().Subscribe([this](const Finger& f) {
            seen.push_back({_frame, f.Index, f.Down, f.Up, f.ScreenPosition, f.ScaledDelta});
        });
    }
    void TearDown() override {
        _sub->Dispose();
        Input::Reset();
        Input::SetScreenDpi(0.f);
    }
    void Frame() {
        // Counted up before the frame runs, because listeners fire inside RunFrame; the first
        // frame is therefore recorded as 1.
        ++_frame;
        FrameLoop::RunFrame(1.f / 60.f);
    }
    std::vector<Seen> seen;
    int _frame = 0;
    rx::Disposable _sub;
};

TEST_F(FingerUpdates, TapGivesDownThenHeldThenUp) {
    Input::SimulateFingerDown(0, {100, 200});
    Frame();
    Frame();
    Input::SimulateFingerUp(0);
    Frame();
    Frame();  // gone: no more notifications
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].down && !seen[0].up);
    EXPECT_TRUE(!seen[1].down && !seen[1].up);
    EXPECT_TRUE(!seen[2].down && seen[2].up);
    for (auto& s : seen) {
        EXPECT_EQ(s.scaled, Vector2(0.f));
        EXPECT_EQ(s.pos, Vector2(100, 200));
    }
    EXPECT_EQ(seen[2].frame, 3);
    EXPECT_TRUE(Input::Fingers().empty());
}

TEST_F(FingerUpdates, DownAndUpBetweenTwoFramesStillTakeTwoFrames) {
    Input::SimulateFingerDown(3, {10, 10});
    // Both events precede the first frame, so the release is held back to frame 2 and the press
    // keeps a frame of its own.
    Input::SimulateFingerUp(3);
    Frame();
    Frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].down && !seen[0].up);
    EXPECT_TRUE(!seen[1].down && seen[1].up);
    EXPECT_EQ(seen[1].frame, 2);
}

// The expected values agree with a factor of 200 / dpi: 50 pixels at 400 dpi give 50 * 0.5 = 25,
// and 12.5 pixels at 100 dpi give 12.5 * 2 = 25.
struct DragCase {
    float dpi;
    float pixels;
    float expectedScaled;
};

TEST_F(FingerUpdates, DragReportsScaledMovementOfTheFrame) {
    const DragCase cases[] = {
        {0.f, 25.f, 25.f},     // no density reported: factor 1
        {400.f, 50.f, 25.f},   // dense screen: half
        {100.f, 12.5f, 25.f},  // coarse screen: double
    };
    for (const auto& c : cases) {
        // Clearing keeps the indices below valid for each case: 0 is the press, 1 the move, 2 the
        // still frame, 3 the release.
        seen.clear();
        Input::SetScreenDpi(c.dpi);
        Input::SimulateFingerDown(1, {500, 500});
        Frame();
        Input::SimulateFingerMove(1, {500 + c.pixels, 500});
        Frame();
        Frame();  // held still
        Input::SimulateFingerUp(1);
        Frame();
        ASSERT_EQ(seen.size(), 4u) << c.dpi;
        EXPECT_FLOAT_EQ(seen[1].scaled.x, c.expectedScaled) << c.dpi;
        EXPECT_FLOAT_EQ(seen[1].scaled.y, 0.f);
        EXPECT_FALSE(seen[1].down || seen[1].up);
        EXPECT_EQ(seen[2].scaled, Vector2(0.f));
        EXPECT_EQ(seen[3].scaled, Vector2(0.f));
        EXPECT_TRUE(seen[3].up);
    }
}

TEST_F(FingerUpdates, TwoFingersAreReportedSeparately) {
    Input::SimulateFingerDown(0, {100, 100});
    Frame();
    Input::SimulateFingerDown(1, {300, 300});
    Input::SimulateFingerMove(0, {110, 90});
    Frame();
    Input::SimulateFingerUp(0);
    Frame();
    Frame();
    Input::SimulateFingerUp(1);
    Frame();
    std::vector<std::tuple<int, int, bool, bool>> got;
    for (auto& s : seen) got.emplace_back(s.frame, s.id, s.down, s.up);
    // Within a frame finger 0, pressed first, comes before finger 1. Its last entry is the release
    // in frame 3, so frame 4 holds finger 1 alone.
    std::vector<std::tuple<int, int, bool, bool>> want = {
        {1, 0, true, false},  {2, 0, false, false}, {2, 1, true, false}, {3, 0, false, true},
        {3, 1, false, false}, {4, 1, false, false}, {5, 1, false, true},
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(seen[1].scaled, Vector2(10, -10));
}

TEST_F(FingerUpdates, PreviewMarksFingerBeforeListenersSeeIt) {
    int id = Input::AddPreview([](Finger& f) { f.IsOverGui = f.ScreenPosition.x < 50; });
    // Each flag starts at the opposite of its expected value, so a listener that is not called
    // fails the test.
    bool overLeft = false, overRight = true;
    auto sub = Input::OnFingerUpdate().Subscribe([&](const Finger& f) {
        (f.Index == 0 ? overLeft : overRight) = f.IsOverGui;
    });
    Input::SimulateFingerDown(0, {10, 10});
    Input::SimulateFingerDown(1, {900, 10});
    Frame();
    EXPECT_TRUE(overLeft);
    EXPECT_FALSE(overRight);
    // TearDown disposes _sub alone, so the preview and this second listener, which refers to
    // locals, are removed here.
    Input::RemovePreview(id);
    sub->Dispose();
}

TEST_F(FingerUpdates, SdlMouseYIsFlippedToBottomLeftOrigin) {
    Input::SetScreenSize(540, 960);
    // x stays and y becomes 960 - 60 = 900.
    EXPECT_EQ(Input::FromTopLeft({20, 60}), Vector2(20, 900));
    EXPECT_EQ(Input::ToTopLeft(Input::FromTopLeft({20, 60})), Vector2(20, 60));
}

TEST_F(FingerUpdates, KeysReportPressAndReleaseFrames) {
    Input::SimulateKey(Key::Space, true);
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    Input::SimulateKey(Key::Space, false);
    Frame();
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
}

// A key pressed and released between two frames (a quick tap) is down for exactly one frame.
TEST_F(FingerUpdates, AKeyTappedBetweenFramesIsDownForOneFrame) {
    Input::SimulateKey(Key::Escape, true);
    Input::SimulateKey(Key::Escape, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    Frame();
    // The release held back from the first frame shows up in the second, and the third reports it
    // no longer.
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
}

}  // namespace
