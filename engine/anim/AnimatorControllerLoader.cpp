// Strict readers of controller and clip files: missing fields, wrong types, values out of bounds
// and unknown keys are errors naming the file, the entry and the field. Keys starting with '_' are
// notes for authors.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"

namespace engine {
using nlohmann::json;

namespace {

constexpr size_t MaxFileBytes = 1u << 20;
constexpr float MaxClipSeconds = 60.f;
constexpr float MaxOffsetMetres = 5.f;
constexpr float MaxEulerDegrees = 1080.f;
constexpr size_t MaxKeys = 512;

struct Entry {
    const std::string& file;
    std::string name;
    const json& j;
    bool& ok;

    void Fail(std::string_view field, std::string_view what) const {
        Log::Error("{}: {}: {}: {}", file, name, field, what);
        ok = false;
    }
    const json* Find(const char* field, bool required) const {
        auto it = j.find(field);
        if (it == j.end()) {
            if (required) Fail(field, "is missing");
            return nullptr;
        }
        return &*it;
    }
    float Number(const char* field, float lo, float hi, std::optional<float> def = {}) const {
        const json* v = Find(field, !def);
        if (!v) return def.value_or(0.f);
        if (!v->is_number()) {
            Fail(field, "must be a number");
            return def.value_or(0.f);
        }
        const double d = v->get<double>();
        // Compared as the float it becomes, so "t": 0.9 fits a clip of "length": 0.9.
        if (!std::isfinite(d) || (float)d < lo || (float)d > hi) {
            Fail(field, fmt::format("is {}, must be from {} to {}", d, lo, hi));
            return def.value_or(0.f);
        }
        return (float)d;
    }
    bool Flag(const char* field, std::optional<bool> def = {}) const {
        const json* v = Find(field, !def);
        if (!v) return def.value_or(false);
        if (!v->is_boolean()) {
            Fail(field, "must be true or false");
            return def.value_or(false);
        }
        return v->get<bool>();
    }
    std::string Text(const char* field, std::optional<std::string> def = {}) const {
        const json* v = Find(field, !def);
        if (!v) return def.value_or(std::string());
        if (!v->is_string() || v->get_ref<const std::string&>().empty() ||
            v->get_ref<const std::string&>().size() > 64) {
            Fail(field, "must be a name of 1 to 64 characters");
            return def.value_or(std::string());
        }
        return v->get<std::string>();
    }
    bool Vec(const json& v, const char* field, float limit, Vector3& out) const {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
            Fail(field, "must be [x, y, z]");
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            const double d = v[(size_t)i].get<double>();
            if (!std::isfinite(d) || std::fabs(d) > limit) {
                Fail(field, fmt::format("holds {}, must be within +-{}", d, limit));
                return false;
            }
            out[i] = (float)d;
        }
        return true;
    }
    void OnlyKnown(std::initializer_list<const char*> known) const {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!it.key().empty() && it.key()[0] == '_') continue;
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
                Fail(it.key(), "is not a known field");
        }
    }
};

std::optional<json> ReadJson(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("{}: cannot open file", file);
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() > MaxFileBytes) {
        Log::Error("{}: larger than {} bytes", file, MaxFileBytes);
        return std::nullopt;
    }
    try {
        json j = json::parse(text);
        if (!j.is_object()) {
            Log::Error("{}: the file must hold one object", file);
            return std::nullopt;
        }
        return j;
    } catch (const std::exception& e) {
        Log::Error("{}: not valid JSON: {}", file, e.what());
        return std::nullopt;
    }
}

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

constexpr std::string_view EaseNames =
    "Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutCubic, OutQuint, OutExpo, OutBack, InOutBack, "
    "InOutSine, OutBounce";

// Keys of one channel: [{"t": s, "r"|"p": [x, y, z], "ease": name}, ...], strictly increasing in
// time within [0, length].
template <typename Key>
bool ReadKeys(const Entry& bone, const char* field, const char* valueField, float limit, float length,
              std::vector<Key>& out) {
    const json* arr = bone.Find(field, false);
    if (!arr) return true;
    if (!arr->is_array() || arr->empty() || arr->size() > MaxKeys) {
        bone.Fail(field, fmt::format("must be a list of 1 to {} keys", MaxKeys));
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < arr->size(); ++i) {
        const json& k = (*arr)[i];
        Entry key{bone.file, fmt::format("{}.{}[{}]", bone.name, field, i), k, bone.ok};
        if (!k.is_object()) {
            bone.Fail(fmt::format("{}[{}]", field, i), "must be an object");
            ok = false;
            continue;
        }
        key.OnlyKnown({"t", valueField, "ease"});
        Key v;
        v.time = key.Number("t", 0.f, length);
        if (const json* val = key.Find(valueField, true)) {
            Vector3 x{0.f};
            if (key.Vec(*val, valueField, limit, x)) {
                if constexpr (std::is_same_v<Key, RotationKey>) {
                    v.euler = x;
                    v.rotation = Quat::Euler(x);
                } else {
                    v.value = x;
                }
            }
        }
        const std::string ease = key.Text("ease", std::string("InOutSine"));
        if (auto e = ParseEase(ease))
            v.ease = *e;
        else
            key.Fail("ease", fmt::format("\"{}\" is not one of {}", ease, EaseNames));
        if (!out.empty() && v.time <= out.back().time)
            key.Fail("t", fmt::format("is {}, must come after the previous key ({})", v.time, out.back().time));
        if constexpr (std::is_same_v<Key, RotationKey>) {
            if (!out.empty())
                for (int a = 0; a < 3; ++a)
                    if (std::fabs(v.euler[a] - out.back().euler[a]) > AnimationClip::MaxKeyStepDegrees + 1e-3f)
                        key.Fail("r", fmt::format("turns {} degrees from the previous key on one axis, at most {}",
                                                  std::fabs(v.euler[a] - out.back().euler[a]),
                                                  AnimationClip::MaxKeyStepDegrees));
        }
        out.push_back(v);
    }
    return ok && bone.ok;
}

}  // namespace

bool AnimatorController::LoadClip(const std::string& file, std::span<const std::string_view> allowedBones,
                                  std::vector<std::string>& bones, AnimationClip& out) {
    std::optional<json> doc = ReadJson(file);
    if (!doc) return false;
    bool ok = true;
    Entry top{file, "clip", *doc, ok};
    top.OnlyKnown({"name", "length", "loop", "bones"});
    AnimationClip clip;
    clip.name = top.Text("name");
    clip.length = top.Number("length", 0.05f, MaxClipSeconds);
    clip.loop = top.Flag("loop");
    const json* bonesJson = top.Find("bones", true);
    if (bonesJson && (!bonesJson->is_object() || bonesJson->empty())) {
        top.Fail("bones", "must be an object of bone names with at least one bone");
        bonesJson = nullptr;
    }
    if (!ok) return false;
    for (auto it = bonesJson->begin(); it != bonesJson->end(); ++it) {
        if (!it.key().empty() && it.key()[0] == '_') continue;
        const std::string& boneName = it.key();
        Entry bone{file, "bones." + boneName, it.value(), ok};
        if (std::find(allowedBones.begin(), allowedBones.end(), boneName) == allowedBones.end()) {
            top.Fail("bones." + boneName, "is not a bone of the character rigs");
            continue;
        }
        if (!it.value().is_object()) {
            top.Fail("bones." + boneName, "must be an object with \"rotation\" and/or \"position\" keys");
            continue;
        }
        bone.OnlyKnown({"rotation", "position"});
        BoneCurve curve;
        ReadKeys(bone, "rotation", "r", MaxEulerDegrees, clip.length, curve.rotation);
        ReadKeys(bone, "position", "p", MaxOffsetMetres, clip.length, curve.position);
        if (curve.rotation.empty() && curve.position.empty()) {
            bone.Fail("rotation", "a bone needs rotation or position keys");
            continue;
        }
        if (clip.loop && curve.rotation.size() > 1) {
            // A loop turns from its last key back to its first the short way.
            const float wrap = Quat::Angle(curve.rotation.back().rotation, curve.rotation.front().rotation);
            if (wrap > AnimationClip::MaxKeyStepDegrees + 1e-3f)
                bone.Fail("rotation", fmt::format("the loop turns {} degrees from its last key back to its first, at most {}",
                                                  wrap, AnimationClip::MaxKeyStepDegrees));
        }
        auto slot = std::find(bones.begin(), bones.end(), boneName);
        if (slot == bones.end()) {
            bones.push_back(boneName);
            slot = bones.end() - 1;
        }
        curve.slot = (int)(slot - bones.begin());
        clip.curves.push_back(std::move(curve));
    }
    if (ok) out = std::move(clip);
    return ok;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& controllerFile,
                                                                   const std::string& clipDirectory,
                                                                   std::span<const std::string_view> allowedBones) {
    std::optional<json> doc = ReadJson(controllerFile);
    if (!doc) return nullptr;
    const std::string& file = controllerFile;
    bool ok = true;
    Entry top{file, "controller", *doc, ok};
    top.OnlyKnown({"parameters", "states", "defaultState", "transitions"});
    auto c = std::make_shared<AnimatorController>();

    auto list = [&](const char* field, size_t max) -> const json* {
        const json* v = top.Find(field, true);
        if (v && (!v->is_array() || v->empty() || v->size() > max)) {
            top.Fail(field, fmt::format("must be a list of 1 to {} entries", max));
            return nullptr;
        }
        return v;
    };

    if (const json* params = list("parameters", 64)) {
        for (size_t i = 0; i < params->size(); ++i) {
            Entry p{file, fmt::format("parameters[{}]", i), (*params)[i], ok};
            if (!(*params)[i].is_object()) {
                p.Fail("", "must be an object");
                continue;
            }
            p.OnlyKnown({"name", "type", "default"});
            AnimatorParameter par;
            par.name = p.Text("name");
            par.id = Animator::StringToHash(par.name);
            const std::string type = p.Text("type");
            if (type == "float") {
                par.type = AnimatorParameterType::Float;
                par.defaultValue = p.Number("default", -1e6f, 1e6f, 0.f);
            } else if (type == "int") {
                par.type = AnimatorParameterType::Int;
                par.defaultValue = p.Number("default", -1e6f, 1e6f, 0.f);
                if (par.defaultValue != std::floor(par.defaultValue)) p.Fail("default", "must be a whole number");
            } else if (type == "bool") {
                par.type = AnimatorParameterType::Bool;
                par.defaultValue = p.Flag("default", false) ? 1.f : 0.f;
            } else if (type == "trigger") {
                par.type = AnimatorParameterType::Trigger;
                if (p.Find("default", false)) p.Fail("default", "a trigger has no default");
            } else if (!type.empty()) {
                p.Fail("type", fmt::format("\"{}\" is not one of float, int, bool, trigger", type));
            }
            if (!par.name.empty() && c->FindParameter(par.id) >= 0)
                p.Fail("name", fmt::format("\"{}\" is declared twice", par.name));
            c->parameters.push_back(std::move(par));
        }
    }

    auto param = [&](const Entry& e, const char* field, bool floatOnly) -> int {
        const std::string name = e.Text(field);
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
    auto clip = [&](const Entry& e, const char* field) -> int {
        const std::string name = e.Text(field);
        if (name.empty()) return -1;
        if (int i = c->FindClip(name); i >= 0) return i;
        AnimationClip loaded;
        const std::string path = clipDirectory + "/" + name + ".json";
        if (!LoadClip(path, allowedBones, c->bones, loaded)) {
            e.Fail(field, fmt::format("clip \"{}\" did not load from {}", name, path));
            return -1;
        }
        if (loaded.name != name) {
            e.Fail(field, fmt::format("{} names its clip \"{}\"", path, loaded.name));
            return -1;
        }
        c->clips.push_back(std::move(loaded));
        return (int)c->clips.size() - 1;
    };

    if (const json* states = list("states", 128)) {
        for (size_t i = 0; i < states->size(); ++i) {
            Entry s{file, fmt::format("states[{}]", i), (*states)[i], ok};
            if (!(*states)[i].is_object()) {
                s.Fail("", "must be an object");
                continue;
            }
            s.OnlyKnown({"name", "clip", "blend", "speed"});
            AnimatorState st;
            st.name = s.Text("name");
            st.speed = s.Number("speed", 0.05f, 20.f, 1.f);
            const bool hasClip = s.Find("clip", false) != nullptr;
            const json* blend = s.Find("blend", false);
            if (hasClip == (blend != nullptr)) {
                s.Fail("clip", "a state has either a clip or a blend");
            } else if (hasClip) {
                st.clip = clip(s, "clip");
            } else {
                Entry b{file, s.name + ".blend", *blend, ok};
                if (!blend->is_object()) {
                    s.Fail("blend", "must be an object");
                } else {
                    b.OnlyKnown({"x", "y", "motions"});
                    st.blendX = param(b, "x", true);
                    st.blendY = param(b, "y", true);
                    const json* motions = b.Find("motions", true);
                    if (motions && (!motions->is_array() || motions->size() < 2 || motions->size() > 16)) {
                        b.Fail("motions", "must be a list of 2 to 16 motions");
                    } else if (motions) {
                        for (size_t m = 0; m < motions->size(); ++m) {
                            Entry me{file, fmt::format("{}.motions[{}]", b.name, m), (*motions)[m], ok};
                            if (!(*motions)[m].is_object()) {
                                me.Fail("", "must be an object");
                                continue;
                            }
                            me.OnlyKnown({"clip", "at"});
                            BlendMotion bm;
                            bm.clip = clip(me, "clip");
                            if (const json* at = me.Find("at", true)) {
                                if (!at->is_array() || at->size() != 2 || !(*at)[0].is_number() ||
                                    !(*at)[1].is_number())
                                    me.Fail("at", "must be [x, y]");
                                else
                                    bm.position = {(*at)[0].get<float>(), (*at)[1].get<float>()};
                            }
                            for (const BlendMotion& other : st.motions)
                                if (other.position == bm.position)
                                    me.Fail("at", "two motions of a blend stand on the same point");
                            st.motions.push_back(bm);
                        }
                    }
                }
            }
            if (!st.name.empty() && c->FindState(st.name) >= 0)
                s.Fail("name", fmt::format("\"{}\" is declared twice", st.name));
            c->states.push_back(std::move(st));
        }
    }

    const std::string def = top.Text("defaultState");
    c->defaultState = c->FindState(def);
    if (!def.empty() && c->defaultState < 0) top.Fail("defaultState", fmt::format("\"{}\" is not a state", def));

    auto state = [&](const Entry& e, const std::string& name, const char* field) -> int {
        const int i = c->FindState(name);
        if (i < 0) e.Fail(field, fmt::format("\"{}\" is not a state", name));
        return i;
    };

    if (const json* transitions = list("transitions", 1024)) {
        for (size_t i = 0; i < transitions->size(); ++i) {
            Entry t{file, fmt::format("transitions[{}]", i), (*transitions)[i], ok};
            if (!(*transitions)[i].is_object()) {
                t.Fail("", "must be an object");
                continue;
            }
            t.OnlyKnown({"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"});
            AnimatorTransition tr;
            const std::string to = t.Text("to");
            if (!to.empty()) tr.to = state(t, to, "to");
            tr.duration = t.Number("duration", 0.f, 10.f, 0.2f);
            tr.hasExitTime = t.Find("exitTime", false) != nullptr;
            if (tr.hasExitTime) tr.exitTime = t.Number("exitTime", 0.f, 100.f);
            if (const json* conds = t.Find("conditions", false)) {
                if (!conds->is_array() || conds->size() > 16) {
                    t.Fail("conditions", "must be a list of at most 16 conditions");
                } else {
                    for (size_t k = 0; k < conds->size(); ++k) {
                        Entry ce{file, fmt::format("{}.conditions[{}]", t.name, k), (*conds)[k], ok};
                        if (!(*conds)[k].is_object()) {
                            ce.Fail("", "must be an object");
                            continue;
                        }
                        ce.OnlyKnown({"parameter", "is", "equals", "notEquals", "greater", "less"});
                        AnimatorCondition cond;
                        cond.parameter = param(ce, "parameter", false);
                        if (cond.parameter < 0) continue;
                        const AnimatorParameterType type = c->parameters[(size_t)cond.parameter].type;
                        int tests = 0;
                        if (ce.Find("is", false)) {
                            ++tests;
                            cond.mode = ce.Flag("is") ? ConditionMode::If : ConditionMode::IfNot;
                            if (type == AnimatorParameterType::Float || type == AnimatorParameterType::Int)
                                ce.Fail("is", "tests bools and triggers; numbers use equals, greater or less");
                            if (type == AnimatorParameterType::Trigger && cond.mode != ConditionMode::If)
                                ce.Fail("is", "a trigger can only be tested for being set");
                        }
                        for (auto [field, mode] : {std::pair{"equals", ConditionMode::Equals},
                                                   std::pair{"notEquals", ConditionMode::NotEqual},
                                                   std::pair{"greater", ConditionMode::Greater},
                                                   std::pair{"less", ConditionMode::Less}}) {
                            if (!ce.Find(field, false)) continue;
                            ++tests;
                            cond.mode = mode;
                            cond.threshold = ce.Number(field, -1e6f, 1e6f);
                            if (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger)
                                ce.Fail(field, "tests numbers; bools and triggers use \"is\"");
                            if (type == AnimatorParameterType::Float &&
                                (mode == ConditionMode::Equals || mode == ConditionMode::NotEqual))
                                ce.Fail(field, "floats are compared with greater or less");
                        }
                        if (tests != 1) ce.Fail("is", "a condition has exactly one test");
                        tr.conditions.push_back(cond);
                    }
                }
            }
            const json* written = t.Find("conditions", false);
            if (!tr.hasExitTime && (!written || (written->is_array() && written->empty())))
                t.Fail("conditions", "a transition without an exit time needs at least one condition");
            tr.canTransitionToSelf = t.Flag("canTransitionToSelf", false);
            // "from": a state, "any", or a list of states (one transition each).
            std::vector<int> froms;
            if (const json* from = t.Find("from", true)) {
                if (from->is_string() && from->get<std::string>() == "any") {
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
            }
            if (tr.canTransitionToSelf && (froms.size() != 1 || froms[0] != AnyState))
                t.Fail("canTransitionToSelf", "only a transition from any state can go to its own state");
            for (int f : froms) {
                AnimatorTransition copy = tr;
                copy.from = f;
                c->transitions.push_back(std::move(copy));
            }
        }
    }
    if (!ok) return nullptr;
    return c;
}

}  // namespace engine
