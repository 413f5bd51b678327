/*
 * Checks the wrapping and end rules of WaypointController and the segment length table
 * TrackController builds from it. A fixture resets the world around each test, and its helper
 * turns points into transforms handed to the waypoint controller. The track tests then pass that
 * controller to TrackController::Initialize, which works the distances out at that moment, so
 * changed waypoints need another Initialize call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/loop/FrameLoop.h"
#include "game/race/TrackController.h"
#include "game/race/WaypointController.h"

using namespace engine;
using namespace skylane;

namespace {

class Waypoints : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::ResetWorld(); }
    void TearDown() override { FrameLoop::ResetWorld(); }

    // Creates one object per point and returns the transforms in the order given, so a point's
    // place in the list is its waypoint index.
    std::vector<Transform*> Make(const std::vector<Vector3>& points) {
        std::vector<Transform*> out;
        for (const Vector3& p : points) {
            GameObject* g = GameObject::Create("wp");
            g->transform()->SetPosition(p);
            out.push_back(g->transform());
        }
        return out;
    }
};

TEST_F(Waypoints, PositionWrapsAnyIndex) {
    WaypointController wc;
    wc.Initialize(nullptr, Make({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}}));
    struct Case {
        int index;
        float z;
    };
    // Negative indices count back from the end. With four waypoints, -5 is one full lap back plus
    // one more step, which lands on index 3 and z 30; 9 is two laps plus 1, which gives z 10.
    const Case cases[] = {{0, 0}, {3, 30}, {-1, 30}, {4, 0}, {5, 10}, {-4, 0}, {-5, 30}, {9, 10}, {-9, 30}, {400, 0}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(wc.Position(c.index).z, c.z) << "index " << c.index;
}

TEST_F(Waypoints, SingleWaypointAlwaysWrapsToItself) {
    WaypointController wc;
    wc.Initialize(nullptr, Make({{1, 2, 3}}));
    for (int i : {-3, -1, 0, 1, 7}) EXPECT_EQ(wc.Position(i), Vector3(1, 2, 3)) << i;
}

TEST_F(Waypoints, EmptyTrackAnswersWithoutCrashing) {
    WaypointController wc;
    wc.Initialize(nullptr, {});
    EXPECT_EQ(wc.Length(), 0);
    EXPECT_EQ(wc.At(3), nullptr);
    // With no waypoints there is no length to wrap by, so the zero vector is returned instead of a
    // wrapped element.
    EXPECT_EQ(wc.Position(-1), Vector3(0.f));
    EXPECT_FALSE(wc.Has(0));
    EXPECT_FALSE(wc.HasNext(-1));
    EXPECT_EQ(wc.Next(0), 0);
}

TEST_F(Waypoints, NextHasAndHasNextStopAtTheEnds) {
    WaypointController wc;
    wc.Initialize(nullptr, Make({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}));
    EXPECT_EQ(wc.Length(), 3);
    EXPECT_EQ(wc.Next(0), 1);
    EXPECT_EQ(wc.Next(2), 2);
    // Unlike Position, Next does not wrap. Index -1 counts as just before the start, so it steps
    // to 0, while the last index stays put.
    EXPECT_EQ(wc.Next(-1), 0);
    EXPECT_EQ(wc.Next(5), 5);  // out of range stays where it is
    EXPECT_TRUE(wc.HasNext(1));
    EXPECT_FALSE(wc.HasNext(2));
    EXPECT_TRUE(wc.HasNext(-1));
    EXPECT_TRUE(wc.Has(0));
    EXPECT_TRUE(wc.Has(2));
    EXPECT_FALSE(wc.Has(3));
    EXPECT_FALSE(wc.Has(-1));
}

TEST_F(Waypoints, SetWaypointsReplacesTheList) {
    WaypointController wc;
    wc.Initialize(nullptr, Make({{0, 0, 0}}));
    wc.SetWaypoints(Make({{5, 0, 0}, {6, 0, 0}}));
    EXPECT_EQ(wc.Length(), 2);
    // Index -1 is the last entry of the new list; the old list would give 0.
    EXPECT_FLOAT_EQ(wc.Position(-1).x, 6.f);
}

TEST_F(Waypoints, SegmentTableMatchesThePolyline) {
    WaypointController wc;
    // Entry i is the length from point i-1 to point i, with 0 for the first. The 3-4-5 triangle
    // gives 5, and the path is not closed: the leg back to the start would add 10 to the total of
    // 20.
    wc.Initialize(nullptr, Make({{0, 0, 0}, {3, 4, 0}, {3, 4, 10}, {3, 4, 10}, {0, 0, 10}}));
    TrackController tc;
    tc.Initialize(&wc);
    const auto& d = tc.GetDistances();
    ASSERT_EQ(d.size(), 5u);
    EXPECT_FLOAT_EQ(d.at(0), 0.f);
    EXPECT_FLOAT_EQ(d.at(1), 5.f);
    EXPECT_FLOAT_EQ(d.at(2), 10.f);
    EXPECT_FLOAT_EQ(d.at(3), 0.f);  // repeated point: zero-length segment
    EXPECT_FLOAT_EQ(d.at(4), 5.f);
    EXPECT_FLOAT_EQ(tc.GetTotalDistance(), 20.f);
}

TEST_F(Waypoints, ShortTracksHaveNoSegments) {
    for (int n : {0, 1}) {
        std::vector<Vector3> pts(static_cast<size_t>(n), Vector3(1, 1, 1));
        WaypointController wc;
        wc.Initialize(nullptr, Make(pts));
        TrackController tc;
        tc.Initialize(&wc);
        EXPECT_TRUE(tc.GetDistances().empty()) << n;
        EXPECT_EQ(tc.GetTotalDistance(), 0.f) << n;
    }
}

TEST_F(Waypoints, TableIsRebuiltNotAppended) {
    WaypointController wc;
    wc.Initialize(nullptr, Make({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}}));
    TrackController tc;
    tc.Initialize(&wc);
    wc.SetWaypoints(Make({{0, 0, 0}, {0, 0, 1}}));
    // Appending would leave 3 + 2 = 5 entries and a total of 4 + 1 = 5 instead of 2 and 1.
    tc.Initialize(&wc);
    EXPECT_EQ(tc.GetDistances().size(), 2u);
    EXPECT_FLOAT_EQ(tc.GetTotalDistance(), 1.f);
}

}  // namespace
