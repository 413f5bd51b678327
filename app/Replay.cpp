/*
 * Turns a run into a JSON replay and back, and drives recording and playback from hooks on the
 * frame loop. While recording, the Input hook numbers the played frames, the input callback stamps
 * finger events with that number, and the Present hook notes a race's outcome when the world asks
 * for its reload. Playback counts frames the same way, feeds the stored events to the input
 * simulation and gathers outcomes through the same RaceWatch code, so the two lists can be
 * compared. Recorder and player share the base frame count g_base, which either constructor
 * resets, so the code expects one of them active at a time.
 */
#include "app/Replay.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "game/flow/World.h"
#include "game/flow/WorldController.h"
#include "game/pickups/FinishLine.h"
#include "game/race/RacerController.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"

namespace app {
using json = nlohmann::json;
using namespace engine;

namespace {

// Looked up by name on each call instead of cached, because a reload may have replaced the world
// since the last frame. Null when the object or its component is absent.
skylane::World* CurrentWorld() {
    GameObject* go = GameObject::Find("World");
    return go ? go->GetComponent<skylane::World>() : nullptr;
}

// Every registered racer's place and finish frame (converted to played frames), by id.
std::vector<RacerOutcome> Outcome(skylane::World* w, const std::function<int(int)>& played) {
    std::vector<RacerOutcome> out;
    skylane::WorldController* wc = w ? w->GetWorldController() : nullptr;
    // A world still without its controllers gives an empty list, so callers need not test for that
    // themselves.
    if (!wc || !wc->RacerController()) return out;
    skylane::FinishLine* line = w->GetFinishLine();
    for (skylane::RacerPresenter* r : wc->RacerController()->GetAllRacers()) {
        RacerOutcome o;
        o.id = r->System()->GetId();
        o.place = r->System()->GetPlace();
        // FinishFrame is in engine frame counts. A negative value means no finish and must skip
        // the conversion: with a base of 10, -1 would otherwise turn into -11.
        const int f = line ? line->FinishFrame(o.id) : -1;
        o.finishFrame = f < 0 ? -1 : played(f);
        out.push_back(o);
    }
    // Sorting by id makes two outcomes comparable element by element, whatever order GetAllRacers
    // returns.
    std::sort(out.begin(), out.end(), [](const RacerOutcome& a, const RacerOutcome& b) { return a.id < b.id; });
    return out;
}

// Notes a race's outcome once, when it asks for the reload; a new world starts a new race.
struct RaceWatch {
    // Only compared, never dereferenced, so it may outlast the world it points to.
    const void* world = nullptr;
    // The reload request can last several frames; this flag lets only the first of them add an
    // outcome.
    bool captured = false;
    template <typename F>
    void Frame(std::vector<std::vector<RacerOutcome>>& races, F played) {
        skylane::World* w = CurrentWorld();
        if (w != world) {
            world = w;
            captured = false;
        }
        skylane::WorldController* wc = w ? w->GetWorldController() : nullptr;
        if (!captured && wc && wc->IsPausingForReload()) {
            races.push_back(Outcome(w, played));
            captured = true;
        }
    }
    // Adds the race still under way when the run ends. It must be the world that Frame saw last
    // and not noted yet, so a race that already asked for its reload is not added twice.
    template <typename F>
    void End(std::vector<std::vector<RacerOutcome>>& races, F played) {
        skylane::World* w = CurrentWorld();
        if (w && w == world && !captured && w->GetWorldController()) races.push_back(Outcome(w, played));
        captured = true;
    }
};

// These numbers are the file format, and Parse maps them back by hand: changing one here alone
// would turn saved events into other kinds.
int KindIndex(FingerEvent::Kind k) { return k == FingerEvent::Kind::Down ? 0 : k == FingerEvent::Kind::Move ? 1 : 2; }

// The bound is inclusive. NaN and infinities are refused by isfinite, before the comparison.
bool Finite(double v, double bound) { return std::isfinite(v) && std::abs(v) <= bound; }

}  // namespace

// The keys written here must match the Known list in Parse, which refuses a file holding a key it
// does not list.
std::string ReplayData::ToJson() const {
    json j;
    j["format"] = "skylane-replay";
    j["version"] = Version;
    j["seed"] = seed;
    j["width"] = width;
    j["height"] = height;
    j["dpi"] = dpi;
    j["pinnedLevel"] = pinnedLevel;
    j["autoplay"] = autoplay;
    j["skill"] = skill;
    j["frames"] = frames;
    json p = json::array();
    // The type name goes beside the value so that Parse restores the same variant alternative: an
    // int 3 and a float 3 stay different settings.
    for (const auto& [key, value] : profile) {
        if (const int* i = std::get_if<int>(&value)) p.push_back({key, "int", *i});
        else if (const float* f = std::get_if<float>(&value)) p.push_back({key, "float", *f});
        else p.push_back({key, "string", std::get<std::string>(value)});
    }
    j["profile"] = std::move(p);
    json ev = json::array();
    for (const ReplayEvent& e : events)
        ev.push_back({e.frame, KindIndex(e.event.kind), e.event.id, e.event.position.x, e.event.position.y});
    j["events"] = std::move(ev);
    json rs = json::array();
    for (const auto& race : races) {
        json r = json::array();
        for (const RacerOutcome& o : race) r.push_back({o.id, o.place, o.finishFrame});
        rs.push_back(std::move(r));
    }
    j["races"] = std::move(rs);
    return j.dump();
}

// The checks run in file order, and the first failure returns its reason. The result is built in a
// local and handed out only after the last check, so a caller never sees part of a replay.
std::optional<ReplayData> ReplayData::Parse(const std::string& text, std::string& error) {
    auto fail = [&](const std::string& why) -> std::optional<ReplayData> {
        error = why;
        return std::nullopt;
    };
    if (text.size() > MaxFileBytes) return fail("larger than 64 MB");
    // The false argument turns off parse exceptions: a syntax error gives a discarded value,
    // tested on the next line.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    static const char* Known[] = {"format", "version", "seed",   "width",   "height", "dpi",  "pinnedLevel",
                                  "autoplay", "skill", "frames", "profile", "events", "races"};
    // Refusing unknown keys reports a misspelt key by its name instead of silently ignoring it.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find_if(std::begin(Known), std::end(Known), [&](const char* k) { return it.key() == k; }) ==
            std::end(Known))
            return fail("unknown key \"" + it.key() + "\"");
    if (j.value("format", std::string()) != "skylane-replay") return fail("format: not a skylane replay");
    // Both bounds are inclusive. A missing key fails, and so does 1.0, since it parses as a float.
    // `out` is written even when the range check fails, so it is valid only after a true result.
    auto integer = [&](const char* key, long lo, long hi, long& out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) return false;
        out = it->get<long>();
        return out >= lo && out <= hi;
    };
    long v = 0;
    if (!integer("version", Version, Version, v)) return fail("version: expected 1");
    ReplayData d;
    if (!integer("seed", 0, 0xffffffffL, v)) return fail("seed: expected an unsigned 32-bit integer");
    d.seed = (uint32_t)v;
    if (!integer("width", 64, 8192, v)) return fail("width: expected 64..8192");
    d.width = (int)v;
    if (!integer("height", 64, 8192, v)) return fail("height: expected 64..8192");
    d.height = (int)v;
    // The order of these tests matters: operator[] on a mutable object would insert a missing key,
    // and get<double> throws on a value that is not a number.
    if (!j.contains("dpi") || !j["dpi"].is_number() || !Finite(j["dpi"].get<double>(), 4000.0) ||
        j["dpi"].get<double>() < 0.0)
        return fail("dpi: expected 0..4000");
    d.dpi = j["dpi"].get<float>();
    if (!integer("pinnedLevel", -1, 100000, v)) return fail("pinnedLevel: expected -1..100000");
    d.pinnedLevel = (int)v;
    if (!j.contains("autoplay") || !j["autoplay"].is_boolean()) return fail("autoplay: expected true or false");
    d.autoplay = j["autoplay"].get<bool>();
    // A missing or non-string skill becomes empty and fails the next check, so the struct's
    // default of "good" never stands in for it.
    d.skill = j.contains("skill") && j["skill"].is_string() ? j["skill"].get<std::string>() : "";
    if (d.skill != "novice" && d.skill != "average" && d.skill != "good") return fail("skill: expected novice, average or good");
    // MaxFrames is 60 * 60 * 60 * 2 = 432000; the message repeats that number and has to change
    // with it.
    if (!integer("frames", 1, MaxFrames, v)) return fail("frames: expected 1..432000");
    d.frames = (int)v;

    // A missing key gives a null value, which is not an array and so fails the same check as a
    // wrong type. The reference keeps the temporary alive to the end of the function.
    const json& p = j.contains("profile") ? j["profile"] : json();
    if (!p.is_array() || p.size() > MaxProfileEntries) return fail("profile: expected at most 512 entries");
    for (const json& e : p) {
        if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_string()) return fail("profile: bad entry");
        const std::string key = e[0].get<std::string>(), type = e[1].get<std::string>();
        if (key.empty() || key.size() > 256) return fail("profile: bad key");
        // Each value is range checked as a double before it is narrowed. The float limit of 3.0e38
        // lies below the largest float, about 3.4e38, so the conversion cannot overflow to
        // infinity.
        if (type == "int" && e[2].is_number_integer() && Finite(e[2].get<double>(), 2147483647.0))
            d.profile.push_back({key, e[2].get<int>()});
        else if (type == "float" && e[2].is_number() && Finite(e[2].get<double>(), 3.0e38))
            d.profile.push_back({key, e[2].get<float>()});
        else if (type == "string" && e[2].is_string() && e[2].get<std::string>().size() <= 4096)
            d.profile.push_back({key, e[2].get<std::string>()});
        else
            return fail("profile: bad value of \"" + key + "\"");
    }

    const json& ev = j.contains("events") ? j["events"] : json();
    if (!ev.is_array() || ev.size() > MaxEvents) return fail("events: expected at most 4,000,000 events");
    d.events.reserve(ev.size());
    int last = 0;
    for (const json& e : ev) {
        if (!e.is_array() || e.size() != 5 || !e[0].is_number_integer() || !e[1].is_number_integer() ||
            !e[2].is_number_integer() || !e[3].is_number() || !e[4].is_number())
            return fail("events: expected [frame, kind, finger, x, y]");
        const long frame = e[0].get<long>(), kind = e[1].get<long>(), id = e[2].get<long>();
        // The player walks the events with one index and never goes back, so their order must
        // hold. With 100 frames, events at 5, 5 and 99 pass; 5 followed by 4 fails, and so does
        // 100. Starting `last` at 0 also refuses negative frames.
        if (frame < last || frame >= d.frames) return fail("events: frames must rise and stay below \"frames\"");
        if (kind < 0 || kind > 2) return fail("events: kind must be 0 (down), 1 (move) or 2 (up)");
        if (id < -1 || id > 100000) return fail("events: finger id out of range");
        if (!Finite(e[3].get<double>(), 1e6) || !Finite(e[4].get<double>(), 1e6)) return fail("events: bad position");
        ReplayEvent r;
        r.frame = (int)frame;
        r.event.kind = kind == 0 ? FingerEvent::Kind::Down : kind == 1 ? FingerEvent::Kind::Move : FingerEvent::Kind::Up;
        r.event.id = (int)id;
        r.event.position = {e[3].get<float>(), e[4].get<float>()};
        d.events.push_back(r);
        last = (int)frame;
    }

    const json& rs = j.contains("races") ? j["races"] : json();
    if (!rs.is_array() || rs.size() > MaxRaces) return fail("races: expected at most 1000 races");
    for (const json& race : rs) {
        if (!race.is_array() || race.size() > 64) return fail("races: at most 64 racers a race");
        std::vector<RacerOutcome> out;
        for (const json& o : race) {
            if (!o.is_array() || o.size() != 3 || !o[0].is_number_integer() || !o[1].is_number_integer() ||
                !o[2].is_number_integer())
                return fail("races: expected [id, place, finish frame]");
            const long id = o[0].get<long>(), place = o[1].get<long>(), f = o[2].get<long>();
            // Values are compared as long before the casts to int below. A finish frame of -1
            // stays valid, as it marks a racer without a finish.
            if (id < -1 || id > 1000 || place < 0 || place > 1000 || f < -1 || f > MaxFrames)
                return fail("races: value out of range");
            out.push_back({(int)id, (int)place, (int)f});
        }
        d.races.push_back(std::move(out));
    }
    return d;
}

std::optional<ReplayData> ReplayData::Load(const std::string& path, std::string& error) {
    // Opening at the end lets tellg give the size, so an oversized file is refused before memory
    // is set aside for it.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot read the file";
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || (size_t)size > MaxFileBytes) {
        error = "larger than 64 MB";
        return std::nullopt;
    }
    std::string text((size_t)size, '\0');
    in.seekg(0);
    in.read(text.data(), size);
    return Parse(text, error);
}

// ---- recording ----

namespace {
// Lives as long as the process, so the constructor has to clear what an earlier recording left in
// it.
RaceWatch& RecorderWatch() {
    static RaceWatch w;
    return w;
}
RaceWatch& PlayerWatch() {
    static RaceWatch w;
    return w;
}
// Set by the first Input hook call, with -1 meaning not yet. Subtracting it makes frame numbers
// start at 0 however many frames ran before.
int g_base = -1;  // frame count of the first frame seen (recorder or player)
}  // namespace

// Seed, screen and profile are kept from the header. Events, races and the frame count are
// cleared, so even a header taken from a loaded replay starts an empty recording.
ReplayRecorder::ReplayRecorder(ReplayData header) : _data(std::move(header)) {
    _data.events.clear();
    _data.races.clear();
    _data.frames = 0;
    RecorderWatch() = {};
    g_base = -1;
    // The callbacks hold `this`, so Finish must remove them before the recorder is gone.
    _inputHook = FrameLoop::AddHook(
        Phase::Input,
        [this] {
            if (g_base < 0) g_base = Time::FrameCount();
            // A frame with time scale 0 gets no number, and its events go to the next played
            // frame. After played frames 0, 1 and 2, events during a pause are stamped 3, and the
            // first frame after the pause is 3 as well.
            if (Time::TimeScale() > 0.f) {
                _current = _data.frames++;
            } else {
                _current = _data.frames;
                _pausedFrames.push_back(Time::FrameCount());
            }
        },
        -20);
    // The stamp is whatever number the Input hook set last.
    Input::SetRecorder([this](const FingerEvent& e) { _data.events.push_back({_current, e}); });
    _presentHook = FrameLoop::AddHook(
        Phase::Present,
        [this] {
            // Converts an engine frame count to a played frame by taking off the base and the
            // earlier paused frames. With base 10, pauses at 12 and 13 and a finish at 20, that is
            // 20 - 10 - 2 = 8.
            RecorderWatch().Frame(_data.races, [this](int f) {
                const long paused = std::count_if(_pausedFrames.begin(), _pausedFrames.end(), [f](int p) { return p < f; });
                return f - g_base - (int)paused;
            });
        },
        900);
}

ReplayRecorder::~ReplayRecorder() { Finish(); }

const ReplayData& ReplayRecorder::Finish() {
    // Save, the destructor and the caller may each get here; only the first call does the work.
    if (_finished) return _data;
    _finished = true;
    // Uses the same conversion as the Present hook, so a race cut short is counted in the same
    // frames as the others.
    RecorderWatch().End(_data.races, [this](int f) {
        const long paused = std::count_if(_pausedFrames.begin(), _pausedFrames.end(), [f](int p) { return p < f; });
        return f - g_base - (int)paused;
    });
    FrameLoop::RemoveHook(_inputHook);
    FrameLoop::RemoveHook(_presentHook);
    Input::SetRecorder(nullptr);
    // Events queued after the last played frame would never be applied.
    std::erase_if(_data.events, [this](const ReplayEvent& e) { return e.frame >= _data.frames; });
    return _data;
}

bool ReplayRecorder::Save(const std::string& path) {
    // Saving ends the recording: the hooks are gone afterwards, and later frames are not added.
    Finish();
    std::ofstream out(path, std::ios::trunc);
    if (out) out << _data.ToJson() << "\n";
    if (!out) {
        Log::Error("Cannot write the replay {}", path);
        return false;
    }
    Log::Info("Replay of {} frames and {} races written to {}", _data.frames, _data.races.size(), path);
    return true;
}

// ---- playing ----

ReplayPlayer::ReplayPlayer(const ReplayData& data) : _data(data) {
    // _data is a reference, so the caller's ReplayData must outlive the player.
    PlayerWatch() = {};
    g_base = -1;
    _inputHook = FrameLoop::AddHook(
        Phase::Input,
        [this] {
            if (g_base < 0) g_base = Time::FrameCount();
            // Counts every frame without looking at the time scale, because the recording numbered
            // played frames only. Events made during a pause are therefore queued together, before
            // the played frame that followed it.
            const int frame = _played++;
            // Queues everything due up to this frame in file order, so several events on one frame
            // keep their sequence. Once _next reaches the end, nothing more is queued.
            for (; _next < _data.events.size() && _data.events[_next].frame <= frame; ++_next) {
                const FingerEvent& e = _data.events[_next].event;
                switch (e.kind) {
                    case FingerEvent::Kind::Down: Input::SimulateFingerDown(e.id, e.position); break;
                    case FingerEvent::Kind::Move: Input::SimulateFingerMove(e.id, e.position); break;
                    case FingerEvent::Kind::Up: Input::SimulateFingerUp(e.id); break;
                }
            }
        },
        -20);
    // No paused frames are taken off here: with base 10, a finish at count 250 is frame 240,
    // comparable with the recorder's number after its pauses are removed.
    _presentHook = FrameLoop::AddHook(
        Phase::Present, [this] { PlayerWatch().Frame(_races, [](int f) { return f - g_base; }); }, 900);
}

ReplayPlayer::~ReplayPlayer() { Finish(); }

// Notes a race still under way just as the recorder does, so both lists have an entry for it. The
// returned reference is valid only while the player lives.
const std::vector<std::vector<RacerOutcome>>& ReplayPlayer::Finish() {
    if (_finished) return _races;
    _finished = true;
    PlayerWatch().End(_races, [](int f) { return f - g_base; });
    FrameLoop::RemoveHook(_inputHook);
    FrameLoop::RemoveHook(_presentHook);
    return _races;
}

}  // namespace app
