#pragma once
// Haptics that record the patterns played, for tests that check the feedback of a game event.
#include <vector>

#include "engine/platform/Haptics.h"

namespace testsupport {

struct HapticLog : engine::Haptics {
    explicit HapticLog(std::vector<engine::HapticPattern>* out) : _out(out) {}
    void Play(engine::HapticPattern p) override { _out->push_back(p); }
    std::vector<engine::HapticPattern>* _out;
};

}  // namespace testsupport
