#pragma once
// Replays: a run's seed, screen, starting profile and every finger event by played frame, plus what
// each race ended with (every racer's place and finish frame). Recording a run and playing the file
// back headless at the same fixed step gives the same races, so a replay is a bug report or a
// balance regression check. Frames while the game is paused are left out: they move nothing.
//
// File: one JSON object, read as outside input — size, counts, ranges and types are checked, and a
// bad file is refused with the reason, never half played.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/SettingsStore.h"

namespace app {

struct ReplayEvent {
    int frame = 0;  // played frame it is queued before
    engine::FingerEvent event;
};

struct RacerOutcome {
    int id = 0;
    int place = 0;
    int finishFrame = -1;  // played frame of the finish, -1 if none
    bool operator==(const RacerOutcome&) const = default;
};

struct ReplayData {
    static constexpr int Version = 1;
    static constexpr size_t MaxFileBytes = 64u << 20;
    static constexpr int MaxFrames = 60 * 60 * 60 * 2;  // two hours at 60 Hz
    static constexpr size_t MaxEvents = 4'000'000;
    static constexpr size_t MaxProfileEntries = 512;
    static constexpr size_t MaxRaces = 1000;

    uint32_t seed = 0;
    int width = 540, height = 960;
    float dpi = 0.f;
    int pinnedLevel = -1;
    bool autoplay = false;
    std::string skill = "good";
    int frames = 0;  // played frames
    std::vector<std::pair<std::string, engine::SettingsStore::Value>> profile;
    std::vector<ReplayEvent> events;
    std::vector<std::vector<RacerOutcome>> races;

    std::string ToJson() const;
    // Parses and validates; on failure returns nothing and says why in `error`.
    static std::optional<ReplayData> Parse(const std::string& text, std::string& error);
    static std::optional<ReplayData> Load(const std::string& path, std::string& error);
};

// Records the running program into a ReplayData (hooks on the frame loop and the input).
class ReplayRecorder {
public:
    explicit ReplayRecorder(ReplayData header);
    ~ReplayRecorder();
    // Notes an unfinished race and returns what was recorded.
    const ReplayData& Finish();
    bool Save(const std::string& path);

private:
    ReplayData _data;
    int _inputHook = 0, _presentHook = 0;
    int _current = 0;  // played frame the events of this frame belong to
    std::vector<int> _pausedFrames;  // frame counts of frames left out
    bool _captured = false;          // this race's outcome is noted
    bool _finished = false;
};

// Plays a ReplayData back: queues its events by played frame and notes each race's outcome the same
// way the recorder did.
class ReplayPlayer {
public:
    explicit ReplayPlayer(const ReplayData& data);
    ~ReplayPlayer();
    const std::vector<std::vector<RacerOutcome>>& Finish();

private:
    const ReplayData& _data;
    std::vector<std::vector<RacerOutcome>> _races;
    size_t _next = 0;
    int _played = 0;
    int _inputHook = 0, _presentHook = 0;
    bool _captured = false;
    bool _finished = false;
};

}  // namespace app
