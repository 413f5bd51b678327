/*
 * Draws pseudo-random numbers from one shared xorshift state, so the same seed and the same order
 * of calls repeat the same values.
 */
#include "game/audio/SoundRandom.h"

namespace skylane {
namespace {

struct State {
    uint32_t x = 0x2545F491u, y = 0x9E3779B9u, z = 0x6A09E667u, w = 0xBB67AE85u;
};
State s;

uint32_t Next() {
    uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

}  // namespace

void SoundRandom::InitState(uint32_t seed) {
    // Spread the seed over the state (splitmix32 steps); the state must not be all zero.
    auto mix = [&seed]() {
        uint32_t z = (seed += 0x9E3779B9u);
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        return z ^ (z >> 16);
    };
    s.x = mix(), s.y = mix(), s.z = mix(), s.w = mix();
    if ((s.x | s.y | s.z | s.w) == 0) s.w = 1;
}

// The top 24 bits fit a float exactly, and dividing by 2^24 - 1 makes both 0 and 1 reachable.
float SoundRandom::Value() { return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1); }

float SoundRandom::Range(float a, float b) {
    if (a > b) {
        float t = a;
        a = b;
        b = t;
    }
    return a + (b - a) * Value();
}

int SoundRandom::Range(int a, int b) {
    // Makes no draw, and keeps the modulo below from dividing by zero.
    if (a == b) return a;
    // Reversed bounds leave out b, not a: Range(5, 2) gives 3 to 5.
    if (a > b) return b + 1 + static_cast<int>(Next() % static_cast<uint32_t>(a - b));
    return a + static_cast<int>(Next() % static_cast<uint32_t>(b - a));
}

}  // namespace skylane
