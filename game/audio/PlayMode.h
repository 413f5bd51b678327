#pragma once
#include <cstdint>

namespace skylane {

// How a pooled player places its sound: nowhere in particular, at a fixed point, or on a moving target.
enum class PlayMode : int32_t { Simple = 0, Positioned = 1, Tracking = 2 };

}  // namespace skylane
