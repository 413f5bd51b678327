/*
 * Implements the larger functions declared in Mathf.h: gradient noise, and the building, reading
 * and blending of rotations. The quaternion code expects unit input and mostly renormalises what
 * it returns. LookRotation builds an orthonormal basis and hands it to FromBasis, while
 * RotateTowards measures with Angle and then moves with SlerpUnclamped. Degenerate directions are
 * handled before any division by a vanishing length or sine.
 */
#include "engine/math/Mathf.h"

#include <algorithm>

namespace engine {

namespace Mathf {
// Classic improved Perlin noise in 2D, remapped to roughly [0,1] like the engine's PerlinNoise.
namespace {
// The list is stored twice so lookups need no wrapping: the largest index PerlinNoise forms is 255
// + 255 + 1 = 511.
const int kPerm[512] = {
#define P 151,160,137,91,90,15,131,13,201,95,96,53,194,233,7,225,140,36,103,30,69,142,8,99,37,240,21,10,23,190,6,148,247,120,234,75,0,26,197,62,94,252,219,203,117,35,11,32,57,177,33,88,237,149,56,87,174,20,125,136,171,168,68,175,74,165,71,134,139,48,27,166,77,146,158,231,83,111,229,122,60,211,133,230,220,105,92,41,55,46,245,40,244,102,143,54,65,25,63,161,1,216,80,73,209,76,132,187,208,89,18,169,200,196,135,130,116,188,159,86,164,100,109,198,173,186,3,64,52,217,226,250,124,123,5,202,38,147,118,126,255,82,85,212,207,206,59,227,47,16,58,17,182,189,28,42,223,183,170,213,119,248,152,2,44,154,163,70,221,153,101,155,167,43,172,9,129,22,39,253,19,98,108,110,79,113,224,232,178,185,112,104,218,246,97,228,251,34,242,193,238,210,144,12,191,179,162,241,81,51,145,235,249,14,239,107,49,192,214,31,181,199,106,157,184,84,204,176,115,121,50,45,127,4,150,254,138,236,205,93,222,114,67,29,24,72,243,141,128,195,78,66,215,61,156,180
    P, P
#undef P
};
// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both ends, so the noise has no visible
// creases where cells meet.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
// Dot product of the offset (x, y) with one of eight directions, chosen by the low three bits of
// h: four diagonals, then four along the axes.
float Grad(int h, float x, float y) {
    switch (h & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}
}  // namespace

float PerlinNoise(float x, float y) {
    // The mask also wraps negative cells (-1 becomes 255), so the pattern repeats every 256 units
    // on both axes.
    int xi = FloorToInt(x) & 255, yi = FloorToInt(y) & 255;
    float xf = x - Floor(x), yf = y - Floor(y);
    float u = Fade(xf), v = Fade(yf);
    int aa = kPerm[kPerm[xi] + yi], ab = kPerm[kPerm[xi] + yi + 1];
    int ba = kPerm[kPerm[xi + 1] + yi], bb = kPerm[kPerm[xi + 1] + yi + 1];
    float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
    float x2 = LerpUnclamped(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
    // At whole coordinates the offsets and fade weights are 0, so the blend is 0 and the result is
    // exactly 0.5.
    return Clamp01((LerpUnclamped(x1, x2, v) + 1.f) * 0.5f);
}
}  // namespace Mathf

namespace Quat {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Vec3::Normalize(axis);
    // A quaternion holds half the angle: 90 degrees about up gives (0, 0.707, 0, 0.707).
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = Mathf::Sin(h);
    return Make(n.x * s, n.y * s, n.z * s, Mathf::Cos(h));
}

Quaternion Euler(float x, float y, float z) {
    float hx = x * Mathf::Deg2Rad * 0.5f, hy = y * Mathf::Deg2Rad * 0.5f, hz = z * Mathf::Deg2Rad * 0.5f;
    float cx = Mathf::Cos(hx), sx = Mathf::Sin(hx), cy = Mathf::Cos(hy), sy = Mathf::Sin(hy);
    float cz = Mathf::Cos(hz), sz = Mathf::Sin(hz);
    // The product qy * qx * qz written out, so a vector is turned about Z first, then X, then Y.
    return Make(cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
                cy * cx * cz + sy * sx * sz);
}

// Brings -90 to 270 but leaves a tiny negative such as -0.001 alone, so rounding noise around 0
// does not jump to almost 360. Adds or subtracts one turn at most, which covers the asin and atan2
// results it is given.
static float WrapEuler(float c) {
    if (c < -0.0057296f) c += 360.f;
    if (c > 359.99427f) c -= 360.f;
    return c;
}

Vector3 ToEuler(const Quaternion& q) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    float r00 = 1 - 2 * (y * y + z * z), r02 = 2 * (x * z + w * y), r10 = 2 * (x * y + w * z);
    float r11 = 1 - 2 * (x * x + z * z), r20 = 2 * (x * z - w * y), r22 = 1 - 2 * (x * x + y * y);
    // Rounding can push the sine of the pitch just past 1, where asin would return NaN.
    float sp = Mathf::Clamp(2 * (w * x - y * z), -1.f, 1.f);
    float pitch = Mathf::Asin(sp);
    float yaw, roll;
    // Looking straight up or down, yaw and roll turn about the same line and cannot be told apart.
    // Roll is set to 0 and yaw takes the whole turn.
    if (Mathf::Cos(pitch) < 1e-6f) {
        roll = 0;
        yaw = Mathf::Atan2(-r20, r00);
    } else {
        yaw = Mathf::Atan2(r02, r22);
        roll = Mathf::Atan2(r10, r11);
    }
    return {WrapEuler(pitch * Mathf::Rad2Deg), WrapEuler(yaw * Mathf::Rad2Deg), WrapEuler(roll * Mathf::Rad2Deg)};
}


float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. Angles under roughly 0.16 degrees
    // come out as exactly 0, which RotateTowards relies on to finish.
    float d = std::min(std::fabs(Dot(a, b)), 1.f);
    return d > 1.f - 1e-6f ? 0.f : 2.f * Mathf::Acos(d) * Mathf::Rad2Deg;
}

// Unlike Angle, this keeps the sign of the dot product, so q and -q compare as different.
bool Equal(const Quaternion& a, const Quaternion& b) { return Dot(a, b) > 1.f - 1e-6f; }


static Quaternion FromBasis(const Vector3& X, const Vector3& Y, const Vector3& Z) {
    // Columns X, Y, Z; standard extraction choosing the largest diagonal term.
    float m00 = X.x, m01 = Y.x, m02 = Z.x, m10 = X.y, m11 = Y.y, m12 = Z.y, m20 = X.z, m21 = Y.z, m22 = Z.z;
    // X, Y and Z must be unit length and perpendicular. The branch chosen keeps the divisor s at
    // about 2 or more. For a half turn about Y the diagonal is -1, 1, -1, so the third branch gets
    // s = 4 and returns (0, 1, 0, 0).
    float tr = m00 + m11 + m22;
    Quaternion q;
    if (tr > 0.f) {
        float s = Mathf::Sqrt(tr + 1.f) * 2.f;
        q = Make((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s);
    } else if (m00 > m11 && m00 > m22) {
        float s = Mathf::Sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = Make(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    } else if (m11 > m22) {
        float s = Mathf::Sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = Make((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s);
    } else {
        float s = Mathf::Sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = Make((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s);
    }
    return Normalize(q);
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 f = Vec3::Normalize(from), t = Vec3::Normalize(to);
    float d = Vec3::Dot(f, t);
    if (d >= 1.f - 1e-6f) return Identity();
    // For opposite directions the cross product vanishes and gives no axis, so any perpendicular
    // one will do. Up replaces right when f itself lies along right.
    if (d <= -1.f + 1e-6f) {
        Vector3 axis = Vec3::Cross(Vec3::right, f);
        if (Vec3::SqrMagnitude(axis) < 1e-6f) axis = Vec3::Cross(Vec3::up, f);
        return AngleAxis(180.f, axis);
    }
    Vector3 c = Vec3::Cross(f, t);
    // Normalising (cross, 1 + dot) yields the half-angle form without trigonometry: right to up
    // gives (0, 0, 1, 1) before scaling, a 90 degree turn about Z. A zero-length input ends up as
    // identity.
    return Normalize(Make(c.x, c.y, c.z, 1.f + d));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 z = Vec3::Normalize(forward);
    if (Vec3::SqrMagnitude(z) == 0.f) return Identity();
    Vector3 x = Vec3::Cross(up, z);
    // With up parallel to the view direction there is no sideways axis, so the shortest turn from
    // +Z is used.
    if (Vec3::SqrMagnitude(x) < 1e-12f) return FromToRotation(Vec3::forward, z);
    x = Vec3::Normalize(x);
    // Recomputed from z and x, so up need be neither unit length nor perpendicular to forward.
    Vector3 y = Vec3::Cross(z, x);
    return FromBasis(x, y, z);
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b0, float t) {
    float d = Dot(a, b0);
    Quaternion b = b0;
    // Flipping the sign keeps the rotation but makes the blend take the shorter way round.
    if (d < 0.f) {
        d = -d;
        b = Make(-b0.x, -b0.y, -b0.z, -b0.w);
    }
    // Close rotations make sin(th) nearly 0, and the weights below divide by it.
    if (d > 0.9995f) return LerpUnclamped(a, b, t);
    float th = Mathf::Acos(d);
    float s = Mathf::Sin(th);
    float wa = Mathf::Sin((1.f - t) * th) / s, wb = Mathf::Sin(t * th) / s;
    return Normalize(Make(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w));
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float ang = Angle(from, to);
    if (ang == 0.f) return to;
    // With 90 degrees between the two and a limit of 30, t is 1/3. The cap at 1 prevents
    // overshoot, while a negative limit turns away from the target.
    return SlerpUnclamped(from, to, std::min(1.f, maxDegrees / ang));
}

}  // namespace Quat
}  // namespace engine
