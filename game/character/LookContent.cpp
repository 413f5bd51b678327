/*
 * Loads the authored looks from JSON and checks them, adding each problem to a list of messages
 * instead of stopping at the first. Load runs in a needed order: shapes first, because parts may
 * name lathes, then rigs, because skins refer to their bones, body parts and colours. A skin or
 * jetpack file with an error is left out, while rigs, crown and trail keep what could be read.
 * Reader does the field checks for one file, and Shared loads once and logs the messages.
 */
#include "game/character/LookContent.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/Log.h"

namespace skylane {
using nlohmann::json;
using engine::Vector3;

namespace {

// Must stay in step with ShapeMesh in CharacterLooks.cpp: a name listed here but not built there
// passes the check and is drawn as a box.
const std::set<std::string> kBuiltinShapes = {"sphere", "hemisphere", "capsule", "box", "cylinder", "cone", "torus"};
// Both rigs must have these bones; more are allowed.
const char* const kContractBones[] = {"Hips",       "Spine",      "Chest",      "Head",       "UpperArm.L",
                                      "LowerArm.L", "Hand.L",     "UpperArm.R", "LowerArm.R", "Hand.R",
                                      "UpperLeg.L", "LowerLeg.L", "Foot.L",     "UpperLeg.R", "LowerLeg.R",
                                      "Foot.R"};
// BuildRig asks for its bindings by these exact names.
const char* const kBindings[] = {"JetpackBinding", "CrownBinding", "TrailBinding.L", "TrailBinding.R"};

// Checked access to the fields of one file. Problems are added to errors and reading goes on with
// a default, so one load can list many mistakes.
struct Reader {
    std::string file;
    std::vector<std::string>& errors;
    // Errors already in the shared list when this file starts, so Failed looks at this file alone:
    // with 2 before, a third makes it true. It must be declared after errors, which it reads while
    // being initialised.
    size_t before = errors.size();

    void Error(const std::string& entry, const std::string& field, const std::string& what) {
        std::string line = file + ": " + entry;
        if (!field.empty()) line += ": field \"" + field + "\"";
        errors.push_back(line + ": " + what);
    }
    bool Failed() const { return errors.size() > before; }

    // False only for a non-object. An unknown field is reported but still returns true, so the
    // known ones get checked as well.
    bool Object(const json& j, const std::string& entry, std::initializer_list<const char*> allowed) {
        if (!j.is_object()) {
            Error(entry, "", "not an object");
            return false;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || it.key() == a;
            if (!ok) Error(entry, it.key(), "unknown field");
        }
        return true;
    }
    // The pointer leads into j and is valid only while that document lives. An explicit JSON null
    // counts as present and then fails the caller's type check.
    const json* Field(const json& j, const char* name, const std::string& entry, bool required) {
        auto it = j.find(name);
        if (it == j.end()) {
            if (required) Error(entry, name, "missing");
            return nullptr;
        }
        return &*it;
    }
    // Empty text is an error even for an optional field; leaving the field out is the way to get
    // def without a message.
    std::string String(const json& j, const char* name, const std::string& entry, bool required,
                       const std::string& def = "") {
        const json* f = Field(j, name, entry, required);
        if (!f) return def;
        if (!f->is_string() || f->get<std::string>().empty()) {
            Error(entry, name, "must be a non-empty string");
            return def;
        }
        return f->get<std::string>();
    }
    float Number(const json& j, const char* name, const std::string& entry, float def, float lo, float hi,
                 bool required = false) {
        const json* f = Field(j, name, entry, required);
        if (!f) return def;
        // The type test comes first because get<double> throws on a string. Both ends of the range
        // are allowed.
        if (!f->is_number() || !std::isfinite(f->get<double>()) || f->get<double>() < lo || f->get<double>() > hi) {
            std::ostringstream s;
            s << "must be a number from " << lo << " to " << hi;
            Error(entry, name, s.str());
            return def;
        }
        return f->get<float>();
    }
    // Each component must lie within -limit..limit, and above 0 too when positive is set. One bad
    // component gives up the whole vector: a size of [1, 0, 1] yields def.
    Vector3 Vec3(const json& j, const char* name, const std::string& entry, Vector3 def, bool required = false,
                 float limit = 5.f, bool positive = false) {
        const json* f = Field(j, name, entry, required);
        if (!f) return def;
        if (!f->is_array() || f->size() != 3) {
            Error(entry, name, "must be an array of 3 numbers");
            return def;
        }
        Vector3 v;
        for (int i = 0; i < 3; ++i) {
            const json& c = (*f)[(size_t)i];
            if (!c.is_number() || !std::isfinite(c.get<double>()) || std::fabs(c.get<double>()) > limit ||
                (positive && c.get<double>() <= 0.0)) {
                Error(entry, name, positive ? "numbers must be above 0 and at most " + std::to_string((int)limit)
                                            : "numbers must be within +-" + std::to_string((int)limit));
                return def;
            }
            v[i] = c.get<float>();
        }
        return v;
    }
    engine::Color Color(const json& j, const char* name, const std::string& entry, engine::Color def) {
        const json* f = Field(j, name, entry, false);
        if (!f) return def;
        engine::Color c;
        if (!f->is_string() || !LookContent::ParseColor(f->get<std::string>(), c)) {
            Error(entry, name, "must be \"#RRGGBB\" or \"#RRGGBBAA\"");
            return def;
        }
        return c;
    }
    // Keeps the colours as text, since they are resolved when parts are built. A bad entry is left
    // out, so a part using that slot may be reported again by CheckSlots.
    std::map<std::string, std::string> Colors(const json& j, const std::string& entry) {
        std::map<std::string, std::string> out;
        const json* f = Field(j, "colors", entry, false);
        if (!f) return out;
        if (!f->is_object()) {
            Error(entry, "colors", "must be an object of slot: \"#RRGGBB\"");
            return out;
        }
        for (auto it = f->begin(); it != f->end(); ++it) {
            engine::Color c;
            if (!it->is_string() || !LookContent::ParseColor(it->get<std::string>(), c))
                Error(entry, "colors." + it.key(), "must be \"#RRGGBB\"");
            else
                out[it.key()] = it->get<std::string>();
        }
        return out;
    }

    // Parts of a rig, a skin (withBone) or of a model.
    std::vector<LookPart> Parts(const json& j, const char* name, const std::string& entry, bool withBone,
                                const std::set<std::string>& shapes, const std::set<std::string>* bones,
                                bool required) {
        std::vector<LookPart> out;
        const json* f = Field(j, name, entry, required);
        if (!f) return out;
        if (!f->is_array()) {
            Error(entry, name, "must be an array");
            return out;
        }
        for (size_t i = 0; i < f->size(); ++i) {
            const json& e = (*f)[i];
            // Gives paths such as humanoid.body[3]; with the empty entry used for the crown,
            // crown[0].
            std::string at = entry + (entry.empty() ? "" : ".") + name + "[" + std::to_string(i) + "]";
            // A bone is an allowed field only where parts hang on bones, so on a jetpack or crown
            // part it is an unknown field.
            if (withBone ? !Object(e, at, {"name", "bone", "shape", "size", "at", "rotation", "color", "glow"})
                         : !Object(e, at, {"name", "shape", "size", "at", "rotation", "color", "glow"}))
                continue;
            // A part with faulty fields is still added to the list, so its other fields are
            // checked too; skins and jetpacks are dropped as a whole through Failed.
            LookPart p;
            p.name = String(e, "name", at, false);
            if (withBone) {
                p.bone = String(e, "bone", at, true);
                if (bones && !p.bone.empty() && !bones->count(p.bone)) Error(at, "bone", "no bone \"" + p.bone + "\"");
            }
            p.shape = String(e, "shape", at, true);
            if (!p.shape.empty() && !shapes.count(p.shape)) Error(at, "shape", "unknown shape \"" + p.shape + "\"");
            p.size = Vec3(e, "size", at, Vector3(1.f), true, 4.f, true);
            p.at = Vec3(e, "at", at, Vector3(0.f), false, 3.f);
            p.rotation = Vec3(e, "rotation", at, Vector3(0.f), false, 360.f);
            p.color = String(e, "color", at, true);
            engine::Color c;
            // Slots pass here because the colour maps are not at hand; CheckSlots looks them up
            // later. The parsed colour is thrown away, since the part keeps the text.
            if (!p.color.empty() && p.color[0] != '$' && !LookContent::ParseColor(p.color, c))
                Error(at, "color", "must be \"#RRGGBB\" or \"$slot\"");
            if (const json* g = Field(e, "glow", at, false)) {
                if (g->is_boolean())
                    p.glow = g->get<bool>();
                else
                    Error(at, "glow", "must be true or false");
            }
            out.push_back(std::move(p));
        }
        return out;
    }
};

std::optional<json> ReadJson(const std::string& path, std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // With false as third argument, bad JSON gives a discarded value instead of an exception.
    json j = json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        errors.push_back(path + ": not a JSON object");
        return std::nullopt;
    }
    return j;
}

// Every slot a part names must have a colour.
void CheckSlots(Reader& r, const std::string& entry, const std::vector<LookPart>& parts,
                const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
    for (const LookPart& p : parts)
        if (!p.color.empty() && p.color[0] == '$') {
            // Looks in the same two maps that ResolveColor uses when parts are built; a slot in
            // neither would be drawn magenta.
            std::string slot = p.color.substr(1);
            if (!a.count(slot) && !b.count(slot)) r.Error(entry, "color", "no colour for slot \"" + slot + "\"");
        }
}

void ReadRig(Reader& r, const json& j, const char* name, const std::set<std::string>& shapes, RigLook& rig) {
    const json* f = r.Field(j, name, "root", true);
    if (!f || !r.Object(*f, name, {"bones", "bindings", "colors", "body"})) return;
    // Filled as the bones are read, so a parent passes the check only if it came earlier. That
    // rules out loops and a bone under itself, and it matches BuildRig, which creates bones in
    // this order.
    std::set<std::string> bones;
    const json* b = r.Field(*f, "bones", name, true);
    if (b && b->is_array()) {
        for (size_t i = 0; i < b->size(); ++i) {
            const json& e = (*b)[i];
            std::string at = std::string(name) + ".bones[" + std::to_string(i) + "]";
            if (!r.Object(e, at, {"name", "parent", "at"})) continue;
            RigBone bone;
            bone.name = r.String(e, "name", at, true);
            // Not read with String, which rejects the empty text that here stands for the rig
            // root.
            if (const json* p = r.Field(e, "parent", at, true)) {
                if (p->is_string()) bone.parent = p->get<std::string>();
                else r.Error(at, "parent", "must be a string (empty for the rig root)");
            }
            bone.at = r.Vec3(e, "at", at, Vector3(0.f), true, 3.f);
            if (!bone.parent.empty() && !bones.count(bone.parent))
                r.Error(at, "parent", "\"" + bone.parent + "\" is not an earlier bone");
            if (!bones.insert(bone.name).second) r.Error(at, "name", "duplicate bone");
            rig.bones.push_back(bone);
        }
    } else if (b) {
        r.Error(name, "bones", "must be an array");
    }
    for (const char* needed : kContractBones)
        if (!bones.count(needed)) r.Error(name, "bones", std::string("missing bone \"") + needed + "\"");
    const json* bind = r.Field(*f, "bindings", name, true);
    if (bind && bind->is_object()) {
        for (auto it = bind->begin(); it != bind->end(); ++it) {
            std::string at = std::string(name) + ".bindings." + it.key();
            bool known = false;
            for (const char* k : kBindings) known = known || it.key() == k;
            if (!known) r.Error(std::string(name) + ".bindings", it.key(), "unknown binding");
            if (!r.Object(*it, at, {"bone", "at"})) continue;
            RigBinding rb;
            rb.bone = r.String(*it, "bone", at, true);
            if (!rb.bone.empty() && !bones.count(rb.bone)) r.Error(at, "bone", "no bone \"" + rb.bone + "\"");
            rb.at = r.Vec3(*it, "at", at, Vector3(0.f), false, 3.f);
            rig.bindings[it.key()] = rb;
        }
        for (const char* k : kBindings)
            if (!rig.bindings.count(k)) r.Error(std::string(name) + ".bindings", k, "missing");
    } else if (bind) {
        r.Error(name, "bindings", "must be an object");
    }
    rig.colors = r.Colors(*f, name);
    rig.body = r.Parts(*f, "body", name, true, shapes, &bones, true);
    // Only the rig's own colours count: a skin may override a slot of the body but cannot supply a
    // missing one.
    CheckSlots(r, std::string(name) + ".body", rig.body, rig.colors, {});
}

std::set<std::string> BoneNames(const RigLook& rig) {
    std::set<std::string> s;
    for (auto& b : rig.bones) s.insert(b.name);
    return s;
}

}  // namespace

// Writes out only on success, which ResolveColor relies on for its magenta. For example #FF8000
// gives (1, 0.502, 0) with alpha 1, and #FF800080 the same with alpha 0.502.
bool LookContent::ParseColor(const std::string& text, engine::Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // stoi alone would accept a sign or a space, so each character is checked first. The cast
    // matters because isxdigit is undefined for negative char values.
    for (size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit((unsigned char)text[i])) return false;
    auto byte = [&](size_t at) { return (float)std::stoi(text.substr(at, 2), nullptr, 16) / 255.f; };
    out = engine::Color(byte(1), byte(3), byte(5), text.size() == 9 ? byte(7) : 1.f);
    return true;
}

// Searches by id, not by index, because skins that failed to load leave no gap in the list. The
// pointer goes into skins and may dangle if that vector changes; null means no such skin was kept.
const SkinLook* LookContent::Skin(SkinName id) const {
    for (auto& s : skins)
        if (s.id == id) return &s;
    return nullptr;
}

const JetpackLook* LookContent::Jetpack(JetpackType id) const {
    for (auto& j : jetpacks)
        if (j.id == id) return &j;
    return nullptr;
}

LookContent LookContent::Load(const std::string& root, std::vector<std::string>& errors) {
    LookContent c;
    // Starts with the built-in names and gains each good lathe, so that rigs, equipment, skins and
    // jetpacks are checked against both.
    std::set<std::string> shapes = kBuiltinShapes;
    if (auto j = ReadJson(root + "/character/shapes.json", errors)) {
        Reader r{root + "/character/shapes.json", errors};
        if (r.Object(*j, "root", {"lathes"})) {
            const json* l = r.Field(*j, "lathes", "root", true);
            if (l && l->is_object()) {
                for (auto it = l->begin(); it != l->end(); ++it) {
                    std::vector<engine::Vector2> profile;
                    bool ok = it->is_array() && it->size() >= 2;
                    if (ok)
                        for (auto& pt : *it) {
                            if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number() ||
                                pt[0].get<double>() < 0.0 || std::fabs(pt[0].get<double>()) > 1.0 ||
                                std::fabs(pt[1].get<double>()) > 1.0) {
                                ok = false;
                                break;
                            }
                            profile.push_back({pt[0].get<float>(), pt[1].get<float>()});
                        }
                    // A lathe with a built-in name would not be drawn, since ShapeMesh tries the
                    // built-in names first. One bad point also rejects the whole profile.
                    if (!ok || kBuiltinShapes.count(it.key())) {
                        r.Error("lathes", it.key(), "must be 2 or more [radius 0..1, y -1..1] points, not a built-in name");
                        continue;
                    }
                    c.lathes[it.key()] = profile;
                    shapes.insert(it.key());
                }
            } else if (l) {
                r.Error("root", "lathes", "must be an object");
            }
        }
    }
    if (auto j = ReadJson(root + "/character/rigs.json", errors)) {
        Reader r{root + "/character/rigs.json", errors};
        if (r.Object(*j, "root", {"stick", "humanoid"})) {
            ReadRig(r, *j, "stick", shapes, c.stick);
            ReadRig(r, *j, "humanoid", shapes, c.humanoid);
        }
    }
    if (auto j = ReadJson(root + "/character/equipment.json", errors)) {
        Reader r{root + "/character/equipment.json", errors};
        if (r.Object(*j, "root", {"crown", "trail"})) {
            c.crown = r.Parts(*j, "crown", "", false, shapes, nullptr, true);
            // With both maps empty, a $slot on the crown is an error: its parts need literal
            // colours. Jetpacks follow the same rule.
            CheckSlots(r, "crown", c.crown, {}, {});
            if (const json* t = r.Field(*j, "trail", "root", true); t && r.Object(*t, "trail", {"color", "size", "lifetime", "rate"})) {
                // The present value is passed as the default, so a bad or missing field leaves the
                // trail as LookContent sets it up.
                c.trail.color = r.Color(*t, "color", "trail", c.trail.color);
                c.trail.size = r.Number(*t, "size", "trail", c.trail.size, 0.01f, 1.f, true);
                c.trail.lifetime = r.Number(*t, "lifetime", "trail", c.trail.lifetime, 0.05f, 3.f, true);
                c.trail.rate = r.Number(*t, "rate", "trail", c.trail.rate, 1.f, 200.f, true);
            }
        }
    }
    // If the rigs could not be read these sets are empty, so a skin part naming a bone is an error
    // and its skin is dropped.
    const std::set<std::string> stickBones = BoneNames(c.stick), humanBones = BoneNames(c.humanoid);
    auto baseNames = [](const RigLook& rig) {
        std::set<std::string> s;
        for (auto& p : rig.body)
            if (!p.name.empty()) s.insert(p.name);
        return s;
    };
    for (size_t i = 0; i < SkinNames().size(); ++i) {
        const std::string name(SkinNames()[i]);
        const std::string path = root + "/skins/" + name + ".json";
        auto j = ReadJson(path, errors);
        if (!j) continue;
        Reader r{path, errors};
        if (!r.Object(*j, name, {"id", "rig", "colors", "hide", "parts"})) continue;
        SkinLook s;
        // The position in SkinNames() becomes the id, so that list must follow the order of the
        // enum.
        s.id = static_cast<SkinName>(i);
        if (r.String(*j, "id", name, true) != name) r.Error(name, "id", "must be \"" + name + "\", the file's name");
        std::string rig = r.String(*j, "rig", name, true);
        if (rig != "stick" && rig != "humanoid") r.Error(name, "rig", "must be \"stick\" or \"humanoid\"");
        // A wrong rig name counts as humanoid for the remaining checks; the error above still
        // drops the skin.
        s.isStickMan = rig == "stick";
        const RigLook& look = c.Rig(s.isStickMan);
        s.colors = r.Colors(*j, name);
        if (const json* h = r.Field(*j, "hide", name, false)) {
            std::set<std::string> base = baseNames(look);
            if (!h->is_array()) r.Error(name, "hide", "must be an array of base part names");
            else
                for (auto& e : *h) {
                    // A misspelt name would otherwise match nothing when the skin is built and
                    // leave the part visible.
                    if (!e.is_string() || !base.count(e.get<std::string>()))
                        r.Error(name, "hide", "no base part " + e.dump() + " on the " + rig + " rig");
                    else
                        s.hide.push_back(e.get<std::string>());
                }
        }
        s.parts = r.Parts(*j, "parts", name, true, shapes, s.isStickMan ? &stickBones : &humanBones, true);
        // The same selection BuildSkin makes: the skin's parts and the base parts not hidden. A
        // slot used only by a hidden part needs no colour.
        std::vector<LookPart> shown = s.parts;
        for (auto& p : look.body)
            if (std::find(s.hide.begin(), s.hide.end(), p.name) == s.hide.end()) shown.push_back(p);
        CheckSlots(r, name, shown, s.colors, look.colors);
        if (!r.Failed()) c.skins.push_back(std::move(s));
    }
    for (size_t i = 0; i < JetpackTypeNames().size(); ++i) {
        const std::string name(JetpackTypeNames()[i]);
        const std::string path = root + "/jetpacks/" + name + ".json";
        auto j = ReadJson(path, errors);
        if (!j) continue;
        Reader r{path, errors};
        if (!r.Object(*j, name, {"id", "parts", "leftFlame", "rightFlame", "flame"})) continue;
        JetpackLook jp;
        // Same rule as for skins: the index in JetpackTypeNames() is the id.
        jp.id = static_cast<JetpackType>(i);
        if (r.String(*j, "id", name, true) != name) r.Error(name, "id", "must be \"" + name + "\", the file's name");
        jp.parts = r.Parts(*j, "parts", name, false, shapes, nullptr, true);
        CheckSlots(r, name, jp.parts, {}, {});
        jp.leftFlame = r.Vec3(*j, "leftFlame", name, jp.leftFlame, true, 1.f);
        jp.rightFlame = r.Vec3(*j, "rightFlame", name, jp.rightFlame, true, 1.f);
        if (const json* fl = r.Field(*j, "flame", name, true); fl && r.Object(*fl, "flame", {"core", "tip", "size", "length"})) {
            jp.flame.core = r.Color(*fl, "core", "flame", jp.flame.core);
            jp.flame.tip = r.Color(*fl, "tip", "flame", jp.flame.tip);
            jp.flame.size = r.Number(*fl, "size", "flame", jp.flame.size, 0.05f, 1.f, true);
            jp.flame.length = r.Number(*fl, "length", "flame", jp.flame.length, 0.1f, 4.f, true);
        }
        // Order matters: BuildJetpackEquipment takes its starting flame from the first jetpack
        // kept.
        if (!r.Failed()) c.jetpacks.push_back(std::move(jp));
    }
    return c;
}

// The environment variable wins over the source tree path fixed at build time.
std::string LookContent::DefaultRoot() {
    if (const char* dir = std::getenv("SKYLANE_CONTENT_DIR")) return dir;
    return std::string(SKYLANE_SOURCE_DIR) + "/content";
}

// Loaded on the first call and kept until the process ends, so callbacks may hold pointers into
// it. Errors are logged and do not stop the load; changed files are not read again.
const LookContent& LookContent::Shared() {
    static LookContent c = [] {
        std::vector<std::string> errors;
        LookContent loaded = Load(DefaultRoot(), errors);
        for (auto& e : errors) engine::Log::Error("Rider looks: {}", e);
        return loaded;
    }();
    return c;
}

}  // namespace skylane
