#pragma once
// The sound's own random draws (clip choice, volume, pitch, engine base pitch). Kept apart from
// the game's generator so that playing or not playing a sound never changes a seeded race.
// Same conventions as engine::Random: float ranges include both ends, int ranges exclude the max.
#include <cstdint>

namespace skylane {

class SoundRandom {
public:
    static void InitState(uint32_t seed);
    static float Value();                  // [0,1]
    static float Range(float a, float b);  // [a,b], swapped if a > b
    static int Range(int a, int b);        // [a,b); a == b gives a
};

}  // namespace skylane
