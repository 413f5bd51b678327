/*
 * Produces the random draws from one shared four-word state. Each draw advances that state through
 * NextUInt, so the same seed and the same order of calls replay the same values, and an extra draw
 * shifts all later ones.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
Random::State g;
}

void Random::InitState(uint32_t seed) {
    // Spread the seed over the four words the way a Mersenne-style init does.
    g.x = seed;
    g.y = g.x * 1812433253u + 1u;
    g.z = g.y * 1812433253u + 1u;
    g.w = g.z * 1812433253u + 1u;
    if ((g.x | g.y | g.z | g.w) == 0) g.w = 88675123;
}

uint32_t Random::NextUInt() {
    uint32_t t = g.x ^ (g.x << 11);
    g.x = g.y;
    g.y = g.z;
    g.z = g.w;
    g.w = g.w ^ (g.w >> 19) ^ (t ^ (t >> 8));
    return g.w;
}

float Random::Value() { return (float)((NextUInt() & 0x7FFFFF) / (double)0x7FFFFF); }

float Random::Range(float a, float b) {
    if (a > b) std::swap(a, b);
    float t = Value();
    float r = a + (b - a) * t;
    return r > b ? b : r;
}

// With a < b, Range(3, 7) adds 0 to 3 to 3 and gives 3 to 6. With a > b, Range(7, 3) gives 4 to 7,
// so the first argument is the included end both ways.
int Random::Range(int a, int b) {
    if (a == b) return a;
    if (a < b) return a + (int)(NextUInt() % (uint32_t)(b - a));
    return b + 1 + (int)(NextUInt() % (uint32_t)(a - b));  // (b, a]
}

Vector2 Random::InsideUnitCircle() {
    // The square root spreads points evenly by area; a plain Value() would crowd them at the
    // centre.
    float r = Mathf::Sqrt(Value());
    float th = Value() * 2.f * Mathf::PI;
    return {r * Mathf::Cos(th), r * Mathf::Sin(th)};
}

Vector3 Random::OnUnitSphere() {
    float z = Range(-1.f, 1.f);
    float th = Value() * 2.f * Mathf::PI;
    float r = Mathf::Sqrt(Mathf::Max(0.f, 1.f - z * z));
    return {r * Mathf::Cos(th), r * Mathf::Sin(th), z};
}

Vector3 Random::InsideUnitSphere() { return OnUnitSphere() * Mathf::Pow(Value(), 1.f / 3.f); }

Random::State Random::GetState() { return g; }
void Random::SetState(const State& st) { g = st; }

}  // namespace engine
