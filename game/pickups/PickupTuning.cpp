/*
 * Loads the pickup tuning from a JSON file on top of the defaults held by the struct. Load walks
 * the file section by section: single values are overwritten in place, while trick positions,
 * creators and roads are gathered as lists, leaving out the bad entries. The reader collects the
 * problems along the way, and they are handed to the caller at whichever exit is taken. Shared
 * keeps one copy for the whole game.
 */
#include "game/pickups/PickupTuning.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/ContentReader.h"
#include "game/pickups/CollectibleType.h"

namespace skylane {
using engine::Vector3;
using nlohmann::json;

namespace {
namespace content = engine::content;
constexpr float MaxCoordinate = 1000.f;

std::optional<BlockType> BlockField(content::Entry& e) {
    return e.Enum<BlockType>("block", BlockTypeFromName, "the block types");
}

// Reads a direction with components from -1 to 1. The zero vector is refused because it points
// nowhere. The result is not normalised: {1, 1, 0} comes back with a length of about 1.41.
Vector3 Axis(content::Entry& e, const char* field, const Vector3& def) {
    Vector3 v = e.Vec3(field, -1.f, 1.f, def);
    if (v.x == 0.f && v.y == 0.f && v.z == 0.f) {
        e.Fail(field, "must not be the zero vector");
        return def;
    }
    return v;
}
}  // namespace

PickupTuning PickupTuning::Load(const std::string& path, std::vector<std::string>* errors) {
    PickupTuning t;
    content::Reader reader(path);
    // Every exit goes through here, so the problems found so far are reported even when loading
    // stops early. They are appended, leaving what the caller's list already held, and t is
    // returned as filled up to that point.
    auto done = [&] {
        if (errors) errors->insert(errors->end(), reader.Errors().begin(), reader.Errors().end());
        return t;
    };
    if (!reader.Open()) return done();
    content::Entry top = reader.Top("pickups");
    if (!top.Valid()) return done();
    if (auto r = top.Object("rider", false)) {
        t.pickupDistance = r->Float("pickupDistance", 0.f, 50.f, t.pickupDistance);
        t.pickupDistanceMagneto = r->Float("pickupDistanceMagneto", 0.f, 200.f, t.pickupDistanceMagneto);
        t.superSpeedMultiplier = r->Float("superSpeedMultiplier", 1.f, 5.f, t.superSpeedMultiplier);
        t.magnetoDurationSeconds = r->Float("magnetoDurationSeconds", 0.f, 120.f, t.magnetoDurationSeconds);
        t.forceFieldDurationSeconds = r->Float("forceFieldDurationSeconds", 0.f, 120.f, t.forceFieldDurationSeconds);
        t.superSpeedDurationSeconds = r->Float("superSpeedDurationSeconds", 0.f, 120.f, t.superSpeedDurationSeconds);
        r->End();
    }
    if (auto f = top.Object("finish", false)) {
        t.finishDuration = f->Float("duration", 0.05f, 30.f, t.finishDuration);
        // Both limits are read into locals first, since they are only valid as a pair. If the file
        // gives just a minimum of 5, it is compared with the default maximum of 4, reported, and
        // both defaults stay (1 and 4). Equal limits are accepted.
        float lo = f->Float("minSplineHeight", 0.f, 100.f, t.minSplineHeight);
        float hi = f->Float("maxSplineHeight", 0.f, 100.f, t.maxSplineHeight);
        if (lo > hi) f->MinMax("minSplineHeight", lo, "maxSplineHeight", hi);
        else t.minSplineHeight = lo, t.maxSplineHeight = hi;
        t.hangoutDistance = f->Float("hangoutDistance", 0.f, 50.f, t.hangoutDistance);
        t.hangoutDuration = f->Float("hangoutDuration", 0.01f, 10.f, t.hangoutDuration);
        t.maxPositions = f->Int("maxPositions", 1, 16, t.maxPositions);
        t.positionNoise = f->Float("positionNoise", 0.f, 50.f, t.positionNoise);
        f->End();
    }
    if (auto o = top.Object("obstacles", false)) {
        // Each cascade doubles the fragments: 8 gives at most 256.
        t.cutCascades = o->Int("cutCascades", 0, 8, t.cutCascades);
        t.explodeForce = o->Float("explodeForce", 0.f, 10000.f, t.explodeForce);
        t.blockerSlideAxis = Axis(*o, "blockerSlideAxis", t.blockerSlideAxis);
        t.pipeSlideAxis = Axis(*o, "pipeSlideAxis", t.pipeSlideAxis);
        t.rotateAxis = Axis(*o, "rotateAxis", t.rotateAxis);
        o->End();
    }
    if (const nlohmann::json* a = top.Array("trickPositions", MaxTrickPositions, false, 1)) {
        std::vector<Vector3> positions;
        for (size_t i = 0; i < a->size(); ++i) {
            const std::string index = fmt::format("[{}]", i);
            // An entry reads named fields, so each array element is wrapped in an object with a
            // single field named after its index; a problem in the third element is then reported
            // under "[2]".
            nlohmann::json holder = {{index, (*a)[i]}};
            content::Entry p(reader, &holder, "trickPositions");
            positions.push_back(p.Vec3(index.c_str(), -100.f, 100.f));
            if (!p.Ok()) positions.pop_back();
        }
        // A list from the file replaces the default place rather than adding to it. If no element
        // was good, the default stays, so the list is not left empty by loading.
        if (!positions.empty()) t.trickPositions = std::move(positions);
    }
    for (content::Entry& e : top.Objects("creators", MaxCreators, false)) {
        Creator c;
        auto block = BlockField(e);
        c.child = e.Int("child", -1, 63, -1);
        c.position = e.Vec3("position", -MaxCoordinate, MaxCoordinate, Vector3(0.f));
        c.pickup = e.String("pickup", 32, std::string("coin"));
        // The name is checked only while the entry is still good, so an entry that has already
        // failed gets no second message about its pickup.
        if (e.Ok() && !CollectibleTypeFromName(c.pickup)) e.Fail("pickup", "no pickup named \"" + c.pickup + "\"");
        c.lengthOfUnit = e.Float("lengthOfUnit", 0.1f, 100.f, c.lengthOfUnit);
        c.offset = e.Float("offset", -MaxCoordinate, MaxCoordinate, c.offset);
        c.xOffest = e.Float("xOffest", 0.f, 100.f, c.xOffest);
        c.height = e.Float("height", -100.f, 100.f, c.height);
        c.count = e.Int("count", 1, MaxRowCount);
        e.End();
        // Tested after End, so a problem recorded there drops the entry too. The block is copied
        // only past this point because the optional may be empty.
        if (!e.Ok() || !block) continue;  // entry skipped
        c.block = *block;
        t.creators.push_back(c);
    }
    // Same pattern as the creators: read all fields, so that one pass reports every problem, then
    // keep or skip the entry as a whole.
    for (content::Entry& e : top.Objects("roads", MaxRoads, false)) {
        Road r;
        auto block = BlockField(e);
        r.position = e.Vec3("position", -MaxCoordinate, MaxCoordinate, Vector3(0.f));
        r.length = e.Float("length", 0.1f, 100.f, r.length);
        r.width = e.Float("width", 0.1f, 100.f, r.width);
        r.count = e.Int("count", 1, MaxRowCount);
        e.End();
        if (!e.Ok() || !block) continue;
        r.block = *block;
        t.roads.push_back(r);
    }
    top.End();
    return done();
}

const PickupTuning& PickupTuning::Shared() {
    // Read on the first call and kept until the program ends; later edits to the file are not
    // picked up.
    static const PickupTuning shared = Load(engine::content::Path("pickups/pickups.json"));
    return shared;
}

}  // namespace skylane
