/*
 * Fills a struct of racer numbers that already holds its defaults, so a file that can't be opened
 * or a field that fails still leaves a value to use. One table ties a field's name to its place in
 * the struct and its allowed range, and the loop reads through it. Problems collect in the reader
 * and are joined into one message at the end.
 */
#include "game/race/RacerTuning.h"

#include "engine/core/ContentReader.h"

namespace skylane {
using namespace engine;

std::string RacerTuning::ContentPath(const std::string& relative) { return content::Path(relative); }

RacerTuning RacerTuning::Load(const std::string& path, std::string* error) {
    RacerTuning t;
    content::Reader r(path);
    if (r.Open()) {
        content::Entry top = r.Top("racer");
        struct Field {
            const char* name;
            float* value;
            float lo, hi;
        };
        // A lower bound just above zero keeps zero out of values such as faceDistance, which the
        // mover divides by. sideDeceleration may be 0, which means no damping.
        constexpr float Tiny = 1e-3f;
        const Field fields[] = {
            {"maxSpeed", &t.maxSpeed, Tiny, 500.f},
            {"acceleration", &t.acceleration, Tiny, 1000.f},
            {"deceleration", &t.deceleration, Tiny, 1000.f},
            {"angularSpeed", &t.angularSpeed, Tiny, 100.f},
            {"sideMaxSpeed", &t.sideMaxSpeed, Tiny, 500.f},
            {"sideDeceleration", &t.sideDeceleration, 0.f, 1000.f},
            {"switchDistance", &t.switchDistance, Tiny, 1000.f},
            {"faceDistance", &t.faceDistance, Tiny, 1000.f},
            {"dumpingDistance", &t.dumpingDistance, Tiny, 1000.f},
            {"chaseSpeedMultiply", &t.chaseSpeedMultiply, Tiny, 10.f},
            {"rotatingSpeed", &t.rotatingSpeed, Tiny, 100.f},
            {"capsuleRadius", &t.capsuleRadius, Tiny, 10.f},
            {"capsuleHeight", &t.capsuleHeight, Tiny, 20.f},
        };
        // Every field is required; a bad one is reported and keeps the default above.
        for (const Field& f : fields) {
            if (top.Valid() && !top.Has(f.name)) top.Fail(f.name, "is missing");
            *f.value = top.Float(f.name, f.lo, f.hi, *f.value);
        }
        top.End();
    }
    if (error) {
        // Cleared first, so an empty string after the call means that the reader recorded no
        // problem.
        error->clear();
        for (const std::string& e : r.Errors()) *error += (error->empty() ? "" : "; ") + e;
    }
    return t;
}

}  // namespace skylane
