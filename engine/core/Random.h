#pragma once
// One global seedable generator (xorshift128) with the engine's draw conventions:
// Value() and Range(float,float) include both ends, Range(int,int) excludes the max.
#include <cstdint>

#include "engine/math/Mathf.h"

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    static uint32_t NextUInt();
    static float Value();                    // [0,1] inclusive
    static float Range(float a, float b);    // [a,b] inclusive, swapped if a > b
    static int Range(int a, int b);          // [a,b); a == b gives a
    static Vector2 InsideUnitCircle();
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();

    struct State { uint32_t x = 123456789, y = 362436069, z = 521288629, w = 88675123; };
    static State GetState();
    static void SetState(const State& st);
};

}  // namespace engine
