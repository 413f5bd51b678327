/*
 * Pins the numeric conventions of the math helpers: rotation order and direction, the range of
 * Euler angles read back, and what vector and scalar functions return at their edges. Fixed
 * expected values cover the known cases, and a seeded random sweep covers the round trip from
 * Euler angles to quaternion and back. Angles are in degrees throughout. The tests share no state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/math/Mathf.h"

using namespace engine;

namespace {
// A tolerance of 0 demands equal components, which suits cases whose arithmetic is exact in float.
void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Rotations, EulerOrderAndHandedness) {
    Quaternion q = Quat::Euler(30, 45, 60);
    EXPECT_NEAR(q.x, 0.391904f, 1e-5f);
    EXPECT_NEAR(q.y, 0.200562f, 1e-5f);
    EXPECT_NEAR(q.z, 0.360423f, 1e-5f);
    EXPECT_NEAR(q.w, 0.822363f, 1e-5f);
    // Roll first, then pitch, then yaw about the fixed axes.
    EXPECT_TRUE(
        Quat::Equal(q, Quat::Mul(Quat::Mul(Quat::AngleAxis(45, Vec3::up), Quat::AngleAxis(30, Vec3::right)),
                                 Quat::AngleAxis(60, Vec3::forward))));
    // These fix the signs: positive yaw turns forward to the right, positive pitch tips it down,
    // and positive roll lifts right to up.
    ExpectVec(Quat::Rotate(Quat::Euler(0, 90, 0), Vec3::forward), Vec3::right);
    ExpectVec(Quat::Rotate(Quat::Euler(90, 0, 0), Vec3::forward), Vec3::down);
    ExpectVec(Quat::Rotate(Quat::Euler(0, 0, 90), Vec3::right), Vec3::up);
    ExpectVec(Vec3::Cross(Vec3::up, Vec3::forward), Vec3::right, 0.f);
}

// Different angle triples can describe one rotation, so the triple read back may differ from the
// one put in. A pitch of 100 comes back as 80 with yaw and roll both turned by 180, and -10 comes
// back as 350.
TEST(Rotations, EulerAnglesReadBackInTheEngineWindow) {
    struct Case {
        Vector3 in, out;
    };
    for (const Case& c : {Case{{100, 0, 0}, {80, 180, 180}}, Case{{-10, 370, 0}, {350, 10, 0}},
                          Case{{0, -90, 0}, {0, 270, 0}}, Case{{20, 30, 40}, {20, 30, 40}}}) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectVec(Quat::ToEuler(Quat::Euler(c.in)), c.out, 2e-3f);
    }
    // The fixed seed makes a failing index repeatable with the same standard library.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> deg(-720.f, 720.f);
    for (int i = 0; i < 2000; ++i) {
        Quaternion q = Quat::Euler(deg(rng), deg(rng), deg(rng));
        Vector3 e = Quat::ToEuler(q);
        for (float c : {e.x, e.y, e.z}) {
            // The window is 0 to 360 moved down by 0.0057296 degrees, which is 0.0001 radian, so a
            // tiny negative angle may stay negative instead of wrapping to nearly 360.
            EXPECT_GE(c, -0.0057296f);
            EXPECT_LE(c, 359.99427f);
        }
        // Compares rotations and not angles, since the triple itself may legitimately change.
        EXPECT_LT(Quat::Angle(q, Quat::Euler(e)), 0.05f) << i;
    }
}

TEST(Rotations, LookRotationSlerpLerpAndRotateTowards) {
    Quaternion look = Quat::LookRotation({1, 0, 1});
    ExpectVec(Quat::Rotate(look, Vec3::forward), Vec3::Normalize({1, 0, 1}));
    ExpectVec(Quat::Rotate(look, Vec3::up), Vec3::up);
    // A zero direction has no heading, so the result is the identity.
    EXPECT_TRUE(Quat::Equal(Quat::LookRotation(Vec3::zero), Quat::Identity()));
    ExpectVec(Quat::Rotate(Quat::LookRotation(Vec3::up), Vec3::forward), Vec3::up);  // up parallel to forward

    Quaternion a = Quat::Identity(), b = Quat::Euler(0, 90, 0);
    EXPECT_LT(Quat::Angle(Quat::Slerp(a, b, 0.25f), Quat::Euler(0, 22.5f, 0)), 0.01f);
    EXPECT_LT(Quat::Angle(Quat::Slerp(a, b, 3.f), b), 0.01f);  // t clamped
    EXPECT_NEAR(Quat::Angle(Quat::SlerpUnclamped(a, b, 2.f), a), 180.f, 0.05f);
    Quaternion n = Quat::Lerp(a, b, 0.5f);
    // Lerp has to normalize: the plain midpoint of these two quaternions has length cos(22.5°),
    // about 0.924, so its dot product with itself would be about 0.854.
    EXPECT_NEAR(Quat::Dot(n, n), 1.f, 1e-6f);
    EXPECT_LT(Quat::Angle(n, Quat::Euler(0, 45, 0)), 0.01f);
    EXPECT_LT(Quat::Angle(Quat::RotateTowards(a, b, 30.f), Quat::Euler(0, 30, 0)), 0.01f);
    // A step larger than the 90 degrees left stops at the target.
    EXPECT_TRUE(Quat::Equal(Quat::RotateTowards(a, b, 500.f), b));
    EXPECT_NEAR(Quat::Angle(a, b), 90.f, 0.01f);
    // q and -q are the same rotation but compare unequal.
    EXPECT_FALSE(Quat::Equal(b, Quat::Make(-b.x, -b.y, -b.z, -b.w)));
}

TEST(VectorHelpers, EngineFormulas) {
    ExpectVec(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3.f), {3, 0, 0}, 0.f);
    ExpectVec(Vec3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3.f), {1, 0, 0}, 0.f);
    // A negative step moves away from the target.
    ExpectVec(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, -2.f), {-2, 0, 0}, 0.f);
    EXPECT_EQ(Mathf::MoveTowards(5.f, 2.f, 1.f), 4.f);
    // The dot product is 4 and the normal's squared length is 4, so exactly one normal is
    // subtracted: (1,2,3) - (0,2,0). A zero normal leaves the vector unchanged.
    ExpectVec(Vec3::ProjectOnPlane({1, 2, 3}, {0, 2, 0}), {1, 0, 3}, 0.f);  // normal need not be unit
    ExpectVec(Vec3::ProjectOnPlane({1, 2, 3}, Vec3::zero), {1, 2, 3}, 0.f);
    EXPECT_NEAR(Vec3::Angle({1, 0, 0}, {0, 5, 0}), 90.f, 1e-4f);
    EXPECT_EQ(Vec3::Angle(Vec3::zero, {0, 1, 0}), 0.f);
    // A vector this short counts as zero and is not scaled up to unit length.
    ExpectVec(Vec3::Normalize({1e-6f, 0, 0}), Vec3::zero, 0.f);
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, Vec3::right, Vec3::up), 90.f, 1e-4f);
}

TEST(ScalarHelpers, Table) {
    struct Case {
        const char* what;
        float got, want;
    };
    // Compared exactly, without tolerance. Repeat(-1e-8, 1) yields 1 because 1 - 1e-8 is closer to
    // 1 than to the next float below it, so callers cannot rely on a result strictly under the
    // length. PingPong(3, 2) climbs to 2 and comes back to 1. Halves round to the even neighbour:
    // 0.5 gives 0, 1.5 and 2.5 both give 2.
    for (const Case& c : {
             Case{"Repeat(5.5,2)", Mathf::Repeat(5.5f, 2.f), 1.5f},
             Case{"Repeat(-0.5,2)", Mathf::Repeat(-0.5f, 2.f), 1.5f},
             Case{"Repeat(-1e-8,1)", Mathf::Repeat(-1e-8f, 1.f), 1.f},  // rounding reaches L
             Case{"PingPong(3,2)", Mathf::PingPong(3.f, 2.f), 1.f},
             Case{"PingPong(4,2)", Mathf::PingPong(4.f, 2.f), 0.f},
             Case{"PingPong(-1,2)", Mathf::PingPong(-1.f, 2.f), 1.f},
             Case{"Clamp01(-3)", Mathf::Clamp01(-3.f), 0.f},
             Case{"Clamp01(0.25)", Mathf::Clamp01(0.25f), 0.25f},
             Case{"Clamp01(7)", Mathf::Clamp01(7.f), 1.f},
             Case{"DeltaAngle(10,350)", Mathf::DeltaAngle(10.f, 350.f), -20.f},
             Case{"DeltaAngle(0,180)", Mathf::DeltaAngle(0.f, 180.f), 180.f},
             Case{"Sign(0)", Mathf::Sign(0.f), 1.f},
             Case{"RoundToInt(0.5)", (float)Mathf::RoundToInt(0.5f), 0.f},
             Case{"RoundToInt(1.5)", (float)Mathf::RoundToInt(1.5f), 2.f},
             Case{"RoundToInt(2.5)", (float)Mathf::RoundToInt(2.5f), 2.f},
             Case{"RoundToInt(-2.5)", (float)Mathf::RoundToInt(-2.5f), -2.f},
             Case{"InverseLerp(2,2,5)", Mathf::InverseLerp(2.f, 2.f, 5.f), 0.f},
         }) {
        EXPECT_EQ(c.got, c.want) << c.what;
    }
    EXPECT_TRUE(Mathf::Approximately(1.f, 1.f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.f, 1.00001f));
    // Near zero the margin is tiny: the smallest denormal passes, but 1e-40 does not.
    EXPECT_TRUE(Mathf::Approximately(0.f, 1e-45f));
    EXPECT_FALSE(Mathf::Approximately(0.f, 1e-40f));
}

TEST(MathfConversions, OutOfRangeValuesSaturateInsteadOfOverflowing) {
    using engine::Mathf::SaturateToInt;
    // The inputs are doubles because a float cannot hold 2147483647; it would round to 2147483648.
    // Fractions are cut toward zero, so -0.5 gives 0, and NaN also gives 0.
    const std::pair<double, int> cases[] = {
        {0.0, 0},          {-0.5, 0},         {2147483646.0, 2147483646}, {2147483647.0, INT32_MAX},
        {1e300, INT32_MAX}, {-1e300, INT32_MIN}, {-2147483649.0, INT32_MIN},  {std::nan(""), 0},
        {INFINITY, INT32_MAX}, {-INFINITY, INT32_MIN}};
    for (auto [in, out] : cases) EXPECT_EQ(SaturateToInt(in), out) << in;
    EXPECT_EQ(engine::Mathf::RoundToInt(3e9f), INT32_MAX);
    EXPECT_EQ(engine::Mathf::FloorToInt(-3e9f), INT32_MIN);
    EXPECT_EQ(engine::Mathf::CeilToInt(2.5f), 3);
    EXPECT_EQ(engine::Mathf::RoundToInt(2.5f), 2) << "halves still go to even";
    EXPECT_EQ(engine::Mathf::SaturatingAdd(INT32_MAX - 1, 5), INT32_MAX);
    EXPECT_EQ(engine::Mathf::SaturatingAdd(INT32_MIN + 1, -5), INT32_MIN);
    EXPECT_EQ(engine::Mathf::SaturatingAdd(-7, 5), -2);
}
