#include "game/pickups/PickupTuning.h"

#include "engine/core/Log.h"
#include "game/level/ContentJson.h"
#include "game/pickups/CollectibleType.h"

namespace skylane {
using engine::Vector3;
using nlohmann::json;

namespace {
std::optional<BlockType> BlockField(const json& e, const content::Where& w) {
    const std::string name = content::String(e, "block", "", w, true);
    for (int i = 0; i < BlockTypeCount; ++i)
        if (BlockTypeName(static_cast<BlockType>(i)) == name) return static_cast<BlockType>(i);
    if (!name.empty()) content::Report(w, "block", "no block type named \"" + name + "\"");
    return std::nullopt;
}
}  // namespace

PickupTuning PickupTuning::Load(const std::string& path) {
    PickupTuning t;
    auto doc = content::ReadFile(path);
    if (!doc || !doc->is_object()) return t;
    const json& j = *doc;
    content::Where w{path, "rider"};
    if (j.contains("rider")) {
        const json& r = j["rider"];
        t.pickupDistance = content::Float(r, "pickupDistance", t.pickupDistance, w);
        t.pickupDistanceMagneto = content::Float(r, "pickupDistanceMagneto", t.pickupDistanceMagneto, w);
        t.superSpeedMultiplier = content::Float(r, "superSpeedMultiplier", t.superSpeedMultiplier, w);
        t.magnetoDurationSeconds = content::Float(r, "magnetoDurationSeconds", t.magnetoDurationSeconds, w);
        t.forceFieldDurationSeconds =
            content::Float(r, "forceFieldDurationSeconds", t.forceFieldDurationSeconds, w);
        t.superSpeedDurationSeconds =
            content::Float(r, "superSpeedDurationSeconds", t.superSpeedDurationSeconds, w);
    }
    if (j.contains("finish")) {
        const json& f = j["finish"];
        w.entry = "finish";
        t.finishDuration = content::Float(f, "duration", t.finishDuration, w);
        t.minSplineHeight = content::Float(f, "minSplineHeight", t.minSplineHeight, w);
        t.maxSplineHeight = content::Float(f, "maxSplineHeight", t.maxSplineHeight, w);
        t.hangoutDistance = content::Float(f, "hangoutDistance", t.hangoutDistance, w);
        t.hangoutDuration = content::Float(f, "hangoutDuration", t.hangoutDuration, w);
        t.maxPositions = content::Int(f, "maxPositions", t.maxPositions, w);
        t.positionNoise = content::Float(f, "positionNoise", t.positionNoise, w);
        if (t.maxPositions < 1) {
            content::Report(w, "maxPositions", "must be at least 1; 5 used");
            t.maxPositions = 5;
        }
    }
    if (j.contains("obstacles")) {
        const json& o = j["obstacles"];
        w.entry = "obstacles";
        t.cutCascades = content::Int(o, "cutCascades", t.cutCascades, w);
        t.explodeForce = content::Float(o, "explodeForce", t.explodeForce, w);
        t.blockerSlideAxis = content::Vec3(o, "blockerSlideAxis", t.blockerSlideAxis, w);
        t.pipeSlideAxis = content::Vec3(o, "pipeSlideAxis", t.pipeSlideAxis, w);
        t.rotateAxis = content::Vec3(o, "rotateAxis", t.rotateAxis, w);
    }
    if (j.contains("trickPositions") && j["trickPositions"].is_array()) {
        t.trickPositions.clear();
        int i = 0;
        for (const json& p : j["trickPositions"]) {
            content::Where pw{path, "trickPositions[" + std::to_string(i++) + "]"};
            json holder = {{"p", p}};
            t.trickPositions.push_back(content::Vec3(holder, "p", Vector3(0.f), pw, true));
        }
        if (t.trickPositions.empty()) t.trickPositions.push_back(Vector3(0.f));
    }
    if (j.contains("creators") && j["creators"].is_array()) {
        int i = 0;
        for (const json& e : j["creators"]) {
            content::Where cw{path, "creators[" + std::to_string(i++) + "]"};
            auto block = BlockField(e, cw);
            if (!block) continue;
            Creator c;
            c.block = *block;
            c.child = content::Int(e, "child", -1, cw);
            c.position = content::Vec3(e, "position", Vector3(0.f), cw);
            c.pickup = content::String(e, "pickup", "coin", cw);
            if (!CollectibleTypeFromName(c.pickup)) {
                content::Report(cw, "pickup", "no pickup named \"" + c.pickup + "\"; entry skipped");
                continue;
            }
            c.lengthOfUnit = content::Float(e, "lengthOfUnit", c.lengthOfUnit, cw);
            c.offset = content::Float(e, "offset", c.offset, cw);
            c.xOffest = content::Float(e, "xOffest", c.xOffest, cw);
            c.height = content::Float(e, "height", c.height, cw);
            c.count = content::Int(e, "count", 0, cw, true);
            t.creators.push_back(c);
        }
    }
    if (j.contains("roads") && j["roads"].is_array()) {
        int i = 0;
        for (const json& e : j["roads"]) {
            content::Where rw{path, "roads[" + std::to_string(i++) + "]"};
            auto block = BlockField(e, rw);
            if (!block) continue;
            Road r;
            r.block = *block;
            r.position = content::Vec3(e, "position", Vector3(0.f), rw);
            r.length = content::Float(e, "length", r.length, rw);
            r.width = content::Float(e, "width", r.width, rw);
            r.count = content::Int(e, "count", 0, rw, true);
            t.roads.push_back(r);
        }
    }
    return t;
}

const PickupTuning& PickupTuning::Shared() {
    static const PickupTuning shared = Load(content::Path("pickups/pickups.json"));
    return shared;
}

}  // namespace skylane
