// Controller and clip files through the shared strict content reader: missing fields, wrong
// types, values out of bounds and unknown keys are errors naming the file, the entry and the
// field; keys starting with '_' are notes for authors.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ContentReader.h"
#include "engine/core/Log.h"

namespace engine {
using nlohmann::json;
using content::Entry;
using content::Reader;

namespace {

// Bounds on what one clip file may hold. MaxEulerDegrees allows three full turns either way, since
// authored angles are counted on rather than wrapped; MaxKeys is per channel of one bone.
constexpr float MaxClipSeconds = 60.f;
constexpr float MaxOffsetMetres = 5.f;
constexpr float MaxEulerDegrees = 1080.f;
constexpr size_t MaxKeys = 512;

std::optional<Ease> ParseEase(std::string_view s) {
    static constexpr std::pair<std::string_view, Ease> Names[] = {
        {"Linear", Ease::Linear},       {"InQuad", Ease::InQuad},       {"OutQuad", Ease::OutQuad},
        {"InOutQuad", Ease::InOutQuad}, {"OutCubic", Ease::OutCubic},   {"InOutCubic", Ease::InOutCubic},
        {"OutQuint", Ease::OutQuint},   {"OutExpo", Ease::OutExpo},     {"OutBack", Ease::OutBack},
        {"InOutBack", Ease::InOutBack}, {"InOutSine", Ease::InOutSine}, {"OutBounce", Ease::OutBounce},
    };
    for (auto& [name, e] : Names)
        if (name == s) return e;
    return std::nullopt;
}

// Handed to the reader next to ParseEase as the text of the accepted names; an ease added to the
// table has to be added here too.
constexpr std::string_view EaseNames =
    "Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutCubic, OutQuint, OutExpo, OutBack, InOutBack, "
    "InOutSine, OutBounce";

// Keys of one channel: [{"t": s, "r"|"p": [x, y, z], "ease": name}, ...], strictly increasing in
// time within [0, length].
template <typename Key>
void ReadKeys(Entry& bone, const char* field, const char* valueField, float limit, float length, std::vector<Key>& out) {
    // A key that breaks a rule is reported and still kept, so the following keys are checked
    // against it and one load can show several problems. LoadClip asks the reader afterwards and
    // drops the clip.
    for (Entry& key : bone.Objects(field, MaxKeys, false, 1)) {
        Key v;
        // Compared as the float it becomes, so "t": 0.9 fits a clip of "length": 0.9.
        v.time = key.Float("t", 0.f, MaxClipSeconds);
        if (v.time > length) key.Fail("t", fmt::format("is {}, beyond the clip's length ({})", v.time, length));
        const Vector3 x = key.Vec3(valueField, -limit, limit);
        // Chosen at compile time: only RotationKey has euler and rotation, only PositionKey has
        // value, so a plain if would not compile for either.
        if constexpr (std::is_same_v<Key, RotationKey>) {
            v.euler = x;
            v.rotation = Quat::Euler(x);
        } else {
            v.value = x;
        }
        v.ease = key.Enum<Ease>("ease", ParseEase, EaseNames, Ease::InOutSine).value_or(Ease::InOutSine);
        key.End();
        // Equal times are refused too, so no segment of an accepted clip has zero length between
        // two neighbouring keys.
        if (!out.empty() && v.time <= out.back().time)
            key.Fail("t", fmt::format("is {}, must come after the previous key ({})", v.time, out.back().time));
        if constexpr (std::is_same_v<Key, RotationKey>) {
            if (!out.empty())
                for (int a = 0; a < 3; ++a) {
                    // Measured on the authored angles, not on the quaternions: a step from 0 to
                    // 350 would look like a turn of 10 the other way once converted. From 0 to 120
                    // passes, from 0 to 130 does not; the small margin absorbs rounding.
                    const float step = std::fabs(v.euler[a] - out.back().euler[a]);
                    if (step > AnimationClip::MaxKeyStepDegrees + 1e-3f)
                        key.Fail(valueField, fmt::format("turns {} degrees from the previous key on one axis, at most {}",
                                                         step, AnimationClip::MaxKeyStepDegrees));
                }
        }
        out.push_back(v);
    }
}

}  // namespace

// Builds the clip in a local and moves it to `out` only when nothing failed, so `out` is untouched
// on false. `bones` is different: names may already have been added to it by then.
bool AnimatorController::LoadClip(const std::string& file, std::span<const std::string_view> allowedBones,
                                  std::vector<std::string>& bones, AnimationClip& out) {
    Reader reader(file);
    if (!reader.Open()) return false;
    Entry top = reader.Top("clip");
    AnimationClip clip;
    clip.name = top.String("name", 64);
    clip.length = top.Float("length", 0.05f, MaxClipSeconds);
    clip.loop = top.Bool("loop");
    std::optional<Entry> bonesEntry = top.Object("bones");
    top.End();
    if (bonesEntry && bonesEntry->Json()->empty()) top.Fail("bones", "must hold at least one bone");
    // Stops here when the head of the file is wrong; from here on a bad bone is reported and the
    // loop goes on to the next.
    if (!reader.Ok() || !bonesEntry) return false;
    for (auto it = bonesEntry->Json()->begin(); it != bonesEntry->Json()->end(); ++it) {
        const std::string& boneName = it.key();
        if (!boneName.empty() && boneName[0] == '_') continue;
        if (std::find(allowedBones.begin(), allowedBones.end(), boneName) == allowedBones.end()) {
            top.Fail("bones." + boneName, "is not a bone of the character rigs");
            continue;
        }
        if (!it.value().is_object()) {
            top.Fail("bones." + boneName, "must be an object with \"rotation\" and/or \"position\" keys");
            continue;
        }
        Entry bone(reader, &it.value(), "bones." + boneName);
        BoneCurve curve;
        ReadKeys(bone, "rotation", "r", MaxEulerDegrees, clip.length, curve.rotation);
        ReadKeys(bone, "position", "p", MaxOffsetMetres, clip.length, curve.position);
        bone.End();
        if (curve.rotation.empty() && curve.position.empty()) {
            bone.Fail("rotation", "a bone needs rotation or position keys");
            continue;
        }
        // ReadKeys compares neighbours only, so the closing segment of a loop is checked here. It
        // uses the angle between the two quaternions: a spin keyed from 0 up to 360 closes with a
        // turn of about 0.
        if (clip.loop && curve.rotation.size() > 1) {
            // A loop turns from its last key back to its first the short way.
            const float wrap = Quat::Angle(curve.rotation.back().rotation, curve.rotation.front().rotation);
            if (wrap > AnimationClip::MaxKeyStepDegrees + 1e-3f)
                bone.Fail("rotation", fmt::format("the loop turns {} degrees from its last key back to its first, "
                                                  "at most {}",
                                                  wrap, AnimationClip::MaxKeyStepDegrees));
        }
        // The table is shared by all clips of a controller, and a bone keeps the slot it got
        // first. If the table holds Hips and Spine, a new Head gets slot 2, and a later clip with
        // Spine gets 1.
        auto slot = std::find(bones.begin(), bones.end(), boneName);
        if (slot == bones.end()) {
            bones.push_back(boneName);
            slot = bones.end() - 1;
        }
        curve.slot = (int)(slot - bones.begin());
        clip.curves.push_back(std::move(curve));
    }
    if (!reader.Ok()) return false;
    clip.ShareKeys();
    out = std::move(clip);
    return true;
}

namespace {

std::optional<AnimatorParameterType> ParseParameterType(std::string_view s) {
    if (s == "float") return AnimatorParameterType::Float;
    if (s == "int") return AnimatorParameterType::Int;
    if (s == "bool") return AnimatorParameterType::Bool;
    if (s == "trigger") return AnimatorParameterType::Trigger;
    return std::nullopt;
}

}  // namespace

// Reads parameters, then states with their clips, then transitions, because the later parts name
// things from the earlier ones and turn them into indices. Problems are collected on the way, and
// the result is handed out only if there were none.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& controllerFile,
                                                                   const std::string& clipDirectory,
                                                                   std::span<const std::string_view> allowedBones) {
    Reader reader(controllerFile);
    if (!reader.Open()) return nullptr;
    Entry top = reader.Top("controller");
    auto c = std::make_shared<AnimatorController>();

    for (Entry& p : top.Objects("parameters", 64, true, 1)) {
        AnimatorParameter par;
        par.name = p.String("name", 64);
        par.id = Animator::StringToHash(par.name);
        par.type = p.Enum<AnimatorParameterType>("type", ParseParameterType, "float, int, bool, trigger")
                       .value_or(AnimatorParameterType::Float);
        switch (par.type) {
            case AnimatorParameterType::Float: par.defaultValue = p.Float("default", -1e6f, 1e6f, 0.f); break;
            case AnimatorParameterType::Int: par.defaultValue = (float)p.Int("default", -1000000, 1000000, 0); break;
            case AnimatorParameterType::Bool: par.defaultValue = p.Bool("default", false) ? 1.f : 0.f; break;
            case AnimatorParameterType::Trigger:
                if (p.Has("default")) p.Fail("default", "a trigger has no default");
                p.Known({"default"});
                break;
        }
        p.End();
        // Looked up before the push, or it would find itself. The search is by id, so two
        // different names with the same hash cannot stand together either.
        if (!par.name.empty() && c->FindParameter(par.id) >= 0)
            p.Fail("name", fmt::format("\"{}\" is declared twice", par.name));
        c->parameters.push_back(std::move(par));
    }

    // Turns a parameter name into its index, or gives -1 when there is none to use. Blend axes ask
    // for a float because SampleState reads the two values as plane coordinates.
    auto param = [&](Entry& e, const char* field, bool floatOnly) -> int {
        const std::string name = e.String(field, 64);
        if (name.empty()) return -1;
        const int i = c->FindParameter(Animator::StringToHash(name));
        if (i < 0) {
            e.Fail(field, fmt::format("\"{}\" is not a declared parameter", name));
            return -1;
        }
        if (floatOnly && c->parameters[(size_t)i].type != AnimatorParameterType::Float) {
            e.Fail(field, fmt::format("\"{}\" must be a float parameter", name));
            return -1;
        }
        return i;
    };
    auto clip = [&](Entry& e, const char* field) -> int {
        const std::string name = e.String(field, 64);
        if (name.empty()) return -1;
        if (int i = c->FindClip(name); i >= 0) return i;
        AnimationClip loaded;
        const std::string path = clipDirectory + "/" + name + ".json";
        if (!LoadClip(path, allowedBones, c->bones, loaded)) {
            e.Fail(field, fmt::format("clip \"{}\" did not load from {}", name, path));
            return -1;
        }
        // FindClip is asked for the name the states use, so the name inside the file must equal
        // it: otherwise the next state using the clip would not find it and would load it again.
        if (loaded.name != name) {
            e.Fail(field, fmt::format("{} names its clip \"{}\"", path, loaded.name));
            return -1;
        }
        c->clips.push_back(std::move(loaded));
        return (int)c->clips.size() - 1;
    };

    for (Entry& s : top.Objects("states", 128, true, 1)) {
        AnimatorState st;
        st.name = s.String("name", 64);
        st.speed = s.Float("speed", 0.05f, 20.f, 1.f);
        std::optional<Entry> blend = s.Object("blend", false);
        // Equal means that both are there or neither is. In a blend st.clip stays -1, which is how
        // SampleState tells the two kinds apart.
        if (s.Has("clip") == blend.has_value()) {
            s.Fail("clip", "a state has either a clip or a blend");
            s.Known({"clip"});
        } else if (!blend) {
            st.clip = clip(s, "clip");
        } else {
            st.blendX = param(*blend, "x", true);
            st.blendY = param(*blend, "y", true);
            // At least 2 motions, and at most the 16 that Animator::ResetToDefault makes room for
            // in its weights; raising one limit needs the other raised too.
            for (Entry& m : blend->Objects("motions", 16, true, 2)) {
                BlendMotion bm;
                bm.clip = clip(m, "clip");
                if (const json* at = m.Array("at", 2, true, 2)) {
                    if (!(*at)[0].is_number() || !(*at)[1].is_number())
                        m.Fail("at", "must be [x, y]");
                    else
                        bm.position = {(*at)[0].get<float>(), (*at)[1].get<float>()};
                }
                m.End();
                // BlendWeights divides by the squared distance between two motions, so no two may
                // share a point.
                for (const BlendMotion& other : st.motions)
                    if (other.position == bm.position) m.Fail("at", "two motions of a blend stand on the same point");
                st.motions.push_back(bm);
            }
            blend->End();
        }
        s.End();
        if (!st.name.empty() && c->FindState(st.name) >= 0)
            s.Fail("name", fmt::format("\"{}\" is declared twice", st.name));
        c->states.push_back(std::move(st));
    }

    const std::string def = top.String("defaultState", 64);
    c->defaultState = c->FindState(def);
    if (!def.empty() && c->defaultState < 0) top.Fail("defaultState", fmt::format("\"{}\" is not a state", def));

    auto state = [&](Entry& e, const std::string& name, const char* field) -> int {
        const int i = c->FindState(name);
        if (i < 0) e.Fail(field, fmt::format("\"{}\" is not a state", name));
        return i;
    };

    // Animator::Advance takes the first transition that holds, so the order in the file is kept as
    // the priority.
    for (Entry& t : top.Objects("transitions", 1024, true, 1)) {
        AnimatorTransition tr;
        const std::string to = t.String("to", 64);
        if (!to.empty()) tr.to = state(t, to, "to");
        tr.duration = t.Float("duration", 0.f, 10.f, 0.2f);
        // Presence of the field is what turns the exit time on; the 1 is just a filler when it is
        // absent. Values above 1 wait for repeats: 2.5 means two and a half lengths of the state.
        tr.hasExitTime = t.Has("exitTime");
        tr.exitTime = t.Float("exitTime", 0.f, 100.f, 1.f);
        std::vector<Entry> conditions = t.Objects("conditions", 16, false);
        for (Entry& ce : conditions) {
            AnimatorCondition cond;
            cond.parameter = param(ce, "parameter", false);
            ce.Known({"is", "equals", "notEquals", "greater", "less"});
            ce.End();
            if (cond.parameter < 0) continue;
            const AnimatorParameterType type = c->parameters[(size_t)cond.parameter].type;
            int tests = 0;
            if (ce.Has("is")) {
                ++tests;
                cond.mode = ce.Bool("is") ? ConditionMode::If : ConditionMode::IfNot;
                if (type == AnimatorParameterType::Float || type == AnimatorParameterType::Int)
                    ce.Fail("is", "tests bools and triggers; numbers use equals, greater or less");
                if (type == AnimatorParameterType::Trigger && cond.mode != ConditionMode::If)
                    ce.Fail("is", "a trigger can only be tested for being set");
            }
            for (auto [field, mode] : {std::pair{"equals", ConditionMode::Equals},
                                       std::pair{"notEquals", ConditionMode::NotEqual},
                                       std::pair{"greater", ConditionMode::Greater}, std::pair{"less", ConditionMode::Less}}) {
                if (!ce.Has(field)) continue;
                ++tests;
                cond.mode = mode;
                cond.threshold = ce.Float(field, -1e6f, 1e6f);
                if (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger)
                    ce.Fail(field, "tests numbers; bools and triggers use \"is\"");
                if (type == AnimatorParameterType::Float && (mode == ConditionMode::Equals || mode == ConditionMode::NotEqual))
                    ce.Fail(field, "floats are compared with greater or less");
            }
            // A range takes two conditions: greater 1 and less 3 in one entry would count two
            // tests and keep only the less.
            if (tests != 1) ce.Fail("is", "a condition has exactly one test");
            tr.conditions.push_back(cond);
        }
        if (!tr.hasExitTime && !t.Has("conditions"))
            t.Fail("conditions", "a transition without an exit time needs at least one condition");
        tr.canTransitionToSelf = t.Bool("canTransitionToSelf", false);
        // "from": a state, "any", or a list of states (one transition each).
        std::vector<int> froms;
        // The field may be a string or a list, so it is taken from the raw JSON and declared known
        // by hand before End.
        t.Known({"from"});
        const json* from = t.Has("from") ? &(*t.Json())["from"] : nullptr;
        if (!from) {
            t.Fail("from", "is missing");
        } else if (from->is_string() && from->get<std::string>() == "any") {
            // Only the plain string means any state; inside a list "any" is looked up as a state
            // name.
            froms.push_back(AnyState);
        } else if (from->is_string()) {
            froms.push_back(state(t, from->get<std::string>(), "from"));
        } else if (from->is_array() && !from->empty()) {
            for (const json& f : *from) {
                if (f.is_string())
                    froms.push_back(state(t, f.get<std::string>(), "from"));
                else
                    t.Fail("from", "must list state names");
            }
        } else {
            t.Fail("from", "must be a state name, \"any\" or a list of state names");
        }
        t.End();
        // A transition from a named state to itself needs no flag, as Advance tests it for
        // AnyState alone.
        if (tr.canTransitionToSelf && (froms.size() != 1 || froms[0] != AnyState))
            t.Fail("canTransitionToSelf", "only a transition from any state can go to its own state");
        // One set of conditions, several sources: from [Idle, Walk] to Jump becomes two
        // neighbouring transitions that differ only in `from`.
        for (int f : froms) {
            AnimatorTransition copy = tr;
            copy.from = f;
            c->transitions.push_back(std::move(copy));
        }
    }
    top.End();
    // A name that was not found left -1 behind as an index; its report fails the reader, so such a
    // controller is not returned.
    if (!reader.Ok()) return nullptr;
    return c;
}

}  // namespace engine
