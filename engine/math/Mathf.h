/*
 * Supplies the scalar, colour, vector and quaternion arithmetic the engine shares, as free
 * functions over GLM types with no stored state. Small operations are inline here, and the longer
 * ones are only declared, with their bodies in Mathf.cpp. The namespaces build on each other: Vec3
 * uses the scalar helpers in Mathf, and Quat uses both. Degenerate input generally yields a
 * defined fallback, such as a zero vector or the identity rotation, which callers can test for.
 */
#pragma once
// Engine-convention math on GLM: left-handed (+X right, +Y up, +Z forward), angles in degrees,
// Euler order Y * X * Z, single precision with double-precision transcendental wrappers.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;  // glm::quat(w,x,y,z); prefer Quat::Make(x,y,z,w)
using Matrix4x4 = glm::mat4;

// Four float channels, opaque white by default. The operators act on alpha as well and never
// clamp, so White() * 0.5f is also half transparent and sums may exceed 1. Equality is exact.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Vector4 ToVec4() const { return {r, g, b, a}; }
    // Reads red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, so 0xFF8000 gives
    // about (1, 0.502, 0). Higher bits are ignored; alpha comes only from the second argument.
    static Color FromHex(uint32_t rgb, float a = 1.f) {
        return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, a};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI * 2.f / 360.f;
inline constexpr float Rad2Deg = 1.f / Deg2Rad;
// The smallest positive float. A squared length tested with "< Epsilon" therefore passes only when
// it is exactly 0.
inline constexpr float Epsilon = 1.401298e-45f;
inline constexpr float Infinity = INFINITY;

// The trigonometric wrappers work in radians, so degree values must go through Deg2Rad or Rad2Deg.
// Each computes in double and rounds once to float.
inline float Sin(float x) { return (float)std::sin((double)x); }
inline float Cos(float x) { return (float)std::cos((double)x); }
inline float Tan(float x) { return (float)std::tan((double)x); }
inline float Asin(float x) { return (float)std::asin((double)x); }
inline float Acos(float x) { return (float)std::acos((double)x); }
inline float Atan(float x) { return (float)std::atan((double)x); }
inline float Atan2(float y, float x) { return (float)std::atan2((double)y, (double)x); }
inline float Sqrt(float x) { return (float)std::sqrt((double)x); }
inline float Pow(float x, float p) { return (float)std::pow((double)x, (double)p); }
inline float Exp(float x) { return (float)std::exp((double)x); }
inline float Log(float x) { return (float)std::log((double)x); }
inline float Floor(float x) { return (float)std::floor((double)x); }
inline float Ceil(float x) { return (float)std::ceil((double)x); }
inline float Abs(float x) { return std::fabs(x); }
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline int Min(int a, int b) { return a < b ? a : b; }
inline int Max(int a, int b) { return a > b ? a : b; }
// Zero counts as positive, so the result is never 0. SignedAngle and MoveTowards inherit this.
inline float Sign(float x) { return x >= 0.f ? 1.f : -1.f; }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float x) { return x < 0.f ? 0.f : (x > 1.f ? 1.f : x); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Also works on a descending range: (10, 0, 2.5) gives 0.75. Equal ends give 0 instead of dividing
// by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }
// Floor, unlike a plain remainder, brings negatives into range: Repeat(-30, 360) is 330. The clamp
// catches results that rounding pushes just outside.
inline float Repeat(float t, float length) { return Clamp(t - Floor(t / length) * length, 0.f, length); }
inline float PingPong(float t, float length) {
    // One full cycle is twice the length, up and back: t = 5 with length 3 stays 5 in a cycle of
    // 6, and 3 - |5 - 3| gives 1.
    t = Repeat(t, length * 2.f);
    return length - Abs(t - length);
}
// The shortest signed turn from a to b, above -180 and up to 180: 350 to 10 gives 20, and 10 to
// 350 gives 340 - 360 = -20.
inline float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}
// The result is not wrapped: going from 350 to 10 ends at 370.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline float MoveTowards(float c, float target, float maxDelta) {
    // Returning target itself avoids overshoot and lets callers compare for arrival exactly. A
    // negative maxDelta fails this test and moves away from the target.
    if (Abs(target - c) <= maxDelta) return target;
    return c + Sign(target - c) * maxDelta;
}
inline float SmoothStep(float a, float b, float t) {
    t = Clamp01(t);
    // Eases in and out with zero slope at both ends: t = 0.25 becomes 0.15625.
    t = -2.f * t * t * t + 3.f * t * t;
    return b * t + a * (1.f - t);
}
inline bool Approximately(float a, float b) {
    // The tolerance grows with the values, about 0.001 around 1000. Next to 0 it almost
    // disappears, so 0 and 1e-7 are not approximately equal; the Epsilon term lets 0 match 0 under
    // the strict comparison.
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.f);
}
// A whole double to int without undefined behaviour: saturates at the int range, NaN gives 0.
inline int SaturateToInt(double d) {
    // NaN fails both range comparisons below and would reach the cast, so it is caught first.
    if (!(d == d)) return 0;
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return (int)d;
}
// Banker's rounding of the double value, as the engine's RoundToInt does (saturating).
inline int RoundToInt(float f) { return SaturateToInt(std::nearbyint((double)f)); }
inline float Round(float f) { return (float)std::nearbyint((double)f); }
inline int FloorToInt(float f) { return SaturateToInt(std::floor((double)f)); }
inline int CeilToInt(float f) { return SaturateToInt(std::ceil((double)f)); }
// a + b clamped to the int range: amounts that accumulate stop at the top instead of wrapping.
inline int SaturatingAdd(int a, int b) {
    int r;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    return b > 0 ? INT32_MAX : INT32_MIN;
}
float PerlinNoise(float x, float y);
}  // namespace Mathf

// ---- vectors
namespace Vec3 {
inline constexpr Vector3 zero{0, 0, 0}, one{1, 1, 1}, up{0, 1, 0}, down{0, -1, 0}, forward{0, 0, 1},
    back{0, 0, -1}, right{1, 0, 0}, left{-1, 0, 0};
inline float SqrMagnitude(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
inline float Magnitude(const Vector3& v) { return Mathf::Sqrt(SqrMagnitude(v)); }
inline float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the operands sets the sign: right x up is forward, up x right is back.
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vector3 Normalize(const Vector3& v) {
    float m = Magnitude(v);
    // Vectors of length 1e-5 or less become zero rather than a direction made of rounding noise.
    // LookRotation tests for that zero.
    return m > 1e-5f ? v / m : Vector3(0.f);
}
inline float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
inline Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
inline Vector3 MoveTowards(const Vector3& c, const Vector3& target, float maxDelta) {
    Vector3 d = target - c;
    float sq = SqrMagnitude(d);
    // The zero test also guards the division by m when maxDelta is negative, which otherwise steps
    // away from the target.
    if (sq == 0.f || (maxDelta >= 0.f && sq <= maxDelta * maxDelta)) return target;
    float m = Mathf::Sqrt(sq);
    return c + d / m * maxDelta;
}
// Dividing by Dot(n, n) means n need not be unit length. A zero n returns v unchanged while
// Project returns zero, so the two results still add up to v.
inline Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    float s = Dot(n, n);
    if (s < Mathf::Epsilon) return v;
    return v - n * (Dot(v, n) / s);
}
inline Vector3 Project(const Vector3& v, const Vector3& n) {
    float s = Dot(n, n);
    if (s < Mathf::Epsilon) return Vector3(0.f);
    return n * (Dot(v, n) / s);
}
inline float Angle(const Vector3& a, const Vector3& b) {
    float den = Mathf::Sqrt(SqrMagnitude(a) * SqrMagnitude(b));
    if (den < 1e-15f) return 0.f;
    // Unsigned, 0 to 180. The clamp keeps rounding from taking the cosine outside the domain of
    // acos.
    return Mathf::Acos(Mathf::Clamp(Dot(a, b) / den, -1.f, 1.f)) * Mathf::Rad2Deg;
}
// Positive when a x b points to the same side as axis: forward to right about up is +90. A cross
// product of zero, or one perpendicular to axis, also gives the positive sign.
inline float SignedAngle(const Vector3& a, const Vector3& b, const Vector3& axis) {
    return Angle(a, b) * Mathf::Sign(Dot(axis, Cross(a, b)));
}
inline Vector3 ClampMagnitude(const Vector3& v, float len) {
    // Compares squares, so a vector within the limit costs no square root. (3, 0, 4) limited to 2
    // becomes (1.2, 0, 1.6).
    if (SqrMagnitude(v) > len * len) return Normalize(v) * len;
    return v;
}
// A squared bound: the points must be less than 1e-5 apart.
inline bool Approx(const Vector3& a, const Vector3& b) { return SqrMagnitude(a - b) < 1e-10f; }
}  // namespace Vec3

// ---- quaternions
namespace Quat {
// Takes w last but passes it first, as the GLM constructor expects.
inline Quaternion Make(float x, float y, float z, float w) { return Quaternion(w, x, y, z); }
inline Quaternion Identity() { return Make(0, 0, 0, 1); }
Quaternion AngleAxis(float degrees, const Vector3& axis);
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
Vector3 ToEuler(const Quaternion& q);  // what .eulerAngles returns, in [-0.0057, 359.9943]
// Inline: transforms call them for every bone of every rider, every frame.
inline Quaternion Mul(const Quaternion& a, const Quaternion& b) {
    return Make(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// Expands q into its rotation matrix and multiplies v by it. The matrix is a pure rotation only
// for a unit q; other lengths distort v.
inline Vector3 Rotate(const Quaternion& q, const Vector3& v) {
    float X = q.x * 2.f, Y = q.y * 2.f, Z = q.z * 2.f;
    float xx = q.x * X, yy = q.y * Y, zz = q.z * Z, xy = q.x * Y, xz = q.x * Z, yz = q.y * Z;
    float wx = q.w * X, wy = q.w * Y, wz = q.w * Z;
    return {(1.f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1.f - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1.f - (xx + yy)) * v.z};
}
// Negating x, y and z inverts a unit quaternion only, as nothing is divided by the squared length.
inline Quaternion Inverse(const Quaternion& q) { return Make(-q.x, -q.y, -q.z, q.w); }
inline float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
float Angle(const Quaternion& a, const Quaternion& b);
bool Equal(const Quaternion& a, const Quaternion& b);
inline Quaternion Normalize(const Quaternion& q) {
    float m = Mathf::Sqrt(Dot(q, q));
    if (m < Mathf::Epsilon) return Identity();
    return Make(q.x / m, q.y / m, q.z / m, q.w / m);
}
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
// Inline: the animators blend every bone of every rider with it each frame.
inline Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b0, float t) {
    // Flips b0 when it lies on the far side, so the blend takes the shorter way. Renormalising
    // afterwards keeps unit length, though the turning speed is not quite even across t, unlike
    // Slerp.
    Quaternion b = Dot(a, b0) < 0.f ? Make(-b0.x, -b0.y, -b0.z, -b0.w) : b0;
    return Normalize(Make(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w)));
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
}  // namespace Quat


}  // namespace engine
