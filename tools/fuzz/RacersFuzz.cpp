// A racer tuning: any bytes give a tuning with every value positive and finite.
#include <cmath>

#include "FuzzSupport.h"
#include "game/race/RacerTuning.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteInput(data, size, "racer.json");
    fuzz::ErrorsName errors(path + ": ");
    std::string error;
    // Errors can come back two ways: logged lines are checked by the guard above, the returned
    // text by the check below.
    const skylane::RacerTuning t = skylane::RacerTuning::Load(path, &error);
    fuzz::Check(error.empty() || error.rfind(path + ": ", 0) == 0, "error names the file");
    // Infinity would pass the comparison with zero, so finiteness is tested separately.
    for (float v : {t.maxSpeed, t.acceleration, t.deceleration, t.angularSpeed, t.sideMaxSpeed, t.switchDistance,
                    t.faceDistance, t.dumpingDistance, t.chaseSpeedMultiply, t.rotatingSpeed, t.capsuleRadius,
                    t.capsuleHeight})
        fuzz::Check(std::isfinite(v) && v > 0.f, "positive tuning");
    // Zero is accepted here, unlike for the values in the loop.
    fuzz::Check(t.sideDeceleration >= 0.f, "side deceleration");
    return 0;
}
