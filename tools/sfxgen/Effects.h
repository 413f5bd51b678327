#pragma once
#include <string>
#include <vector>

#include "Dsp.h"

namespace sfx {

struct MonoClip {
    std::string file;
    Mono data;
};
struct StereoClip {
    std::string file;
    Stereo data;
};

// Effects and mono loops (engine hum, force field).
std::vector<MonoClip> MonoClips();
// Music: the race loop, the winner dance loop and the two jingles.
std::vector<StereoClip> StereoClips();

}  // namespace sfx
