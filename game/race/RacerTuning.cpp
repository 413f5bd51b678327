#include "game/race/RacerTuning.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace skylane {
using namespace engine;

std::string RacerTuning::ContentPath(const std::string& relative) {
    return std::string(SKYLANE_SOURCE_DIR) + "/content/" + relative;
}

namespace {
bool ParseHexColor(const std::string& s, Color& out) {
    if (s.size() != 7 || s[0] != '#') return false;
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit((unsigned char)s[i])) return false;
    out = Color::FromHex((uint32_t)std::stoul(s.substr(1), nullptr, 16));
    return true;
}
}  // namespace

RacerTuning RacerTuning::Load(const std::string& path, std::string* error) {
    RacerTuning t;
    std::string problems;
    auto report = [&](const std::string& msg) {
        Log::Error("racer tuning {}: {}", path, msg);
        if (!problems.empty()) problems += "; ";
        problems += path + ": " + msg;
    };
    std::ifstream in(path);
    nlohmann::json j;
    if (!in) {
        report("cannot open file");
    } else {
        try {
            j = nlohmann::json::parse(in);
        } catch (const std::exception& e) {
            report(std::string("not valid JSON: ") + e.what());
        }
    }
    if (j.is_object()) {
        struct Field {
            const char* name;
            float* value;
            bool positive;
        };
        const Field fields[] = {
            {"maxSpeed", &t.maxSpeed, true},           {"acceleration", &t.acceleration, true},
            {"deceleration", &t.deceleration, true},   {"angularSpeed", &t.angularSpeed, true},
            {"sideMaxSpeed", &t.sideMaxSpeed, true},   {"sideDeceleration", &t.sideDeceleration, false},
            {"switchDistance", &t.switchDistance, true}, {"faceDistance", &t.faceDistance, true},
            {"dumpingDistance", &t.dumpingDistance, true}, {"chaseSpeedMultiply", &t.chaseSpeedMultiply, true},
            {"rotatingSpeed", &t.rotatingSpeed, true}, {"capsuleRadius", &t.capsuleRadius, true},
            {"capsuleHeight", &t.capsuleHeight, true},
        };
        for (const Field& f : fields) {
            auto it = j.find(f.name);
            if (it == j.end()) {
                report(std::string("field '") + f.name + "' is missing");
            } else if (!it->is_number()) {
                report(std::string("field '") + f.name + "' must be a number");
            } else {
                float v = it->get<float>();
                if (f.positive ? !(v > 0.f) : !(v >= 0.f))
                    report(std::string("field '") + f.name + "' must be " + (f.positive ? "positive" : "non-negative"));
                else
                    *f.value = v;
            }
        }
        auto c = j.find("color");
        if (c == j.end() || !c->is_string() || !ParseHexColor(c->get<std::string>(), t.color))
            report("field 'color' must be a colour like \"#RRGGBB\"");
    } else if (problems.empty()) {
        report("top level must be an object");
    }
    if (error) *error = problems;
    return t;
}

}  // namespace skylane
