/*
 * Checks that equal seeds replay equal draws, and that each kind of draw keeps to its range and
 * spreads evenly. One loop makes all the draws, testing bounds at once and counting hits for the
 * statistics at the end. The fixed seed makes those counts repeatable.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"

using namespace engine;

TEST(RandomDraws, SeededAndWithinTheEngineRanges) {
    Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::Value());
    Random::InitState(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Value(), first[(size_t)i]);

    int hits[3] = {0, 0, 0};
    int inCircle = 0, inBall = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        float f = Random::Range(5.f, 2.f);  // swapped
        ASSERT_GE(f, 2.f);
        ASSERT_LE(f, 5.f);
        int k = Random::Range(0, 3);  // max excluded
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 3);
        ++hits[k];
        // With the bounds reversed the first argument is still included and the second still
        // excluded, so 3 can come up and 0 cannot.
        int r = Random::Range(3, 0);  // (0, 3]
        ASSERT_GT(r, 0);
        ASSERT_LE(r, 3);
        Vector2 c = Random::InsideUnitCircle();
        ASSERT_LE(c.x * c.x + c.y * c.y, 1.f + 1e-5f);
        inCircle += c.x * c.x + c.y * c.y < 0.25f;
        Vector3 s = Random::InsideUnitSphere();
        ASSERT_LE(Vec3::SqrMagnitude(s), 1.f + 1e-5f);
        inBall += Vec3::SqrMagnitude(s) < 0.25f;
    }
    EXPECT_EQ(Random::Range(4, 4), 4);
    // Each bucket expects about 6666 of the 20000 draws, give or take 666.
    for (int h : hits) EXPECT_NEAR(h, n / 3, n / 30);
    // Uniform over area and volume: a quarter of the disc, an eighth of the ball within radius 0.5.
    EXPECT_NEAR(inCircle / (double)n, 0.25, 0.02);
    EXPECT_NEAR(inBall / (double)n, 0.125, 0.015);
}
