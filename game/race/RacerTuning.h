#pragma once
// Tuning of a racer template, loaded from content/racers/<name>.json.
#include <string>

#include "engine/math/Mathf.h"

namespace skylane {

struct RacerTuning {
    float maxSpeed = 70.f, acceleration = 35.f, deceleration = 20.f, angularSpeed = 4.f;
    float sideMaxSpeed = 25.f, sideDeceleration = 2.5f;
    float switchDistance = 10.f, faceDistance = 35.f;
    float dumpingDistance = 6.f, chaseSpeedMultiply = 1.6f, rotatingSpeed = 8.f;
    float capsuleRadius = 0.5f, capsuleHeight = 1.8f;

    // Reads and validates a tuning file; on an error the message names the file and the field and
    // the defaults above are kept for that field.
    static RacerTuning Load(const std::string& path, std::string* error = nullptr);
    static std::string ContentPath(const std::string& relative);
};

}  // namespace skylane
