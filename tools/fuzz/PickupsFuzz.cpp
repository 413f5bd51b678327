// The pickup tuning: any bytes give a tuning within its bounds; every error names the file.
#include "FuzzSupport.h"
#include "game/pickups/PickupTuning.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using skylane::PickupTuning;
    const std::string path = fuzz::WriteInput(data, size, "pickups.json");
    fuzz::ErrorsName errors(path + ": ");
    // Load returns a tuning rather than success or failure, so the bounds below are checked for
    // every input, including bytes that are not valid JSON.
    const PickupTuning t = PickupTuning::Load(path);
    // Both ends are written as conditions that must hold, so NaN fails them as well.
    fuzz::Check(t.pickupDistance >= 0.f && t.pickupDistance <= 50.f, "pickupDistance");
    fuzz::Check(t.superSpeedMultiplier >= 1.f && t.superSpeedMultiplier <= 5.f, "superSpeedMultiplier");
    fuzz::Check(t.finishDuration > 0.f && t.hangoutDuration > 0.f, "durations");
    fuzz::Check(t.minSplineHeight <= t.maxSplineHeight, "spline heights");
    fuzz::Check(t.maxPositions >= 1 && t.maxPositions <= 16 && t.cutCascades >= 0 && t.cutCascades <= 8, "counts");
    fuzz::Check(!t.trickPositions.empty() && t.trickPositions.size() <= PickupTuning::MaxTrickPositions, "tricks");
    // Creators and roads may be empty, unlike the trick positions, but each row present must have
    // a count of at least 1.
    fuzz::Check(t.creators.size() <= PickupTuning::MaxCreators && t.roads.size() <= PickupTuning::MaxRoads, "rows");
    for (const auto& c : t.creators) fuzz::Check(c.count >= 1 && c.count <= PickupTuning::MaxRowCount, "creator");
    for (const auto& r : t.roads) fuzz::Check(r.count >= 1 && r.count <= PickupTuning::MaxRowCount, "road");
    // An axis of all zeros has no direction; its length is not checked.
    for (const auto& a : {t.rotateAxis, t.blockerSlideAxis, t.pipeSlideAxis})
        fuzz::Check(a.x != 0.f || a.y != 0.f || a.z != 0.f, "axis");
    return 0;
}
