/*
 * Reads the sound settings file into a SoundContent: pool and logging settings, the effect entries
 * and the clips named by key. Load goes through the top-level values, then soundList, then clips,
 * and one ClipCache serves both lists so that a file used twice is loaded once. A bad field falls
 * back to a default or drops its entry, and the rest still loads. Shared() runs Load on first use
 * and hands out that one result.
 */
#include "game/audio/SoundContent.h"

#include <filesystem>
#include "engine/core/ContentReader.h"
#include "engine/core/Log.h"

#ifndef SKYLANE_SOUND_DIR
#define SKYLANE_SOUND_DIR "sounds"
#endif

namespace skylane {

using engine::Log;
using nlohmann::json;

namespace {

// Lives for a single Load call. A failed file is remembered as a null clip, so it is tried only
// once, while each entry that uses it still reports the failure.
struct ClipCache {
    std::string dir;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> byFile;
    std::shared_ptr<engine::AudioClip> Get(const std::string& file) {
        auto it = byFile.find(file);
        if (it != byFile.end()) return it->second;
        // Only plain file names: content never reaches outside the sounds folder.
        std::filesystem::path p(file);
        std::shared_ptr<engine::AudioClip> clip;
        // A name with a folder part differs from its own filename() and is refused: for "a/b.wav"
        // that is "b.wav".
        if (p.has_filename() && p.filename() == p && file != "." && file != "..")
            clip = engine::AudioClip::Load((std::filesystem::path(dir) / p).string());
        byFile[file] = clip;
        return clip;
    }
};

}  // namespace

std::string SoundContent::DefaultContentPath() { return engine::content::Path("sounds/sounds.json"); }
std::string SoundContent::DefaultClipDir() { return SKYLANE_SOUND_DIR; }

// nullptr means either an unknown key or a key whose clip did not load.
std::shared_ptr<engine::AudioClip> SoundContent::Clip(const std::string& key) const {
    auto it = clips.find(key);
    return it == clips.end() ? nullptr : it->second;
}

SoundContent SoundContent::Load(const std::string& jsonPath, const std::string& clipDir) {
    namespace content = engine::content;
    SoundContent out;
    content::Reader r(jsonPath);
    // If the file does not open, the result holds the default manager settings and no clips.
    if (!r.Open()) return out;
    content::Entry top = r.Top("sounds");
    if (!top.Valid()) return out;
    ClipCache cache{clipDir, {}};
    SoundManagerSetup& m = out.manager;
    // The member's current value doubles as the fallback, so the defaults live in
    // SoundManagerSetup alone.
    m.initialPoolSize = top.Int("initialPoolSize", 0, MaxPoolSize, m.initialPoolSize);
    m.canGrowPool = top.Bool("canGrowPool", m.canGrowPool);
    m.checkUnassignedSounds = top.Bool("checkUnassignedSounds", m.checkUnassignedSounds);
    m.loggingType = top.Enum<LoggingType>(
                           "loggingType", [](const std::string& s) { return ParseLoggingType(s); },
                           "None, LogOnlyInEditor, LogAlways", m.loggingType)
                        .value_or(m.loggingType);
    for (content::Entry& e : top.Objects("soundList", MaxSounds, false)) {
        auto type = e.Enum<GameSound>("soundType", [](const std::string& s) { return ParseGameSound(s); },
                                      "the game sounds");
        if (!type) continue;
        SoundEntity entity;
        entity.soundType = *type;
        // An entry whose clip is missing or does not load stays, silent: the manager reports it.
        const std::string file = e.String("audioClip", MaxFileName);
        if (!file.empty()) {
            entity.audioClip = cache.Get(file);
            if (!entity.audioClip) e.Fail("audioClip", "clip '" + file + "' did not load");
        }
        float vLow = e.Float("volumeLow", 0.f, 1.f, 1.f), vHigh = e.Float("volumeHigh", 0.f, 1.f, 1.f);
        // A reversed range is reported and reset, not swapped: low 0.8 with high 0.5 becomes 1 to
        // 1.
        if (vLow > vHigh) e.MinMax("volumeLow", vLow, "volumeHigh", vHigh), vLow = vHigh = 1.f;
        // Pitch divides the release time: it never reaches 0.
        float pLow = e.Float("pitchLow", MinPitch, MaxPitch, 1.f), pHigh = e.Float("pitchHigh", MinPitch, MaxPitch, 1.f);
        if (pLow > pHigh) e.MinMax("pitchLow", pLow, "pitchHigh", pHigh), pLow = pHigh = 1.f;
        entity.volumeLow = vLow;
        entity.volumeHigh = vHigh;
        entity.pitchLow = pLow;
        entity.pitchHigh = pHigh;
        e.End();
        m.soundList.push_back(std::move(entity));
    }
    if (auto clips = top.Object("clips", false)) {
        // Too many clips refuse the whole group; it is not cut down to the first 64.
        if (clips->Json()->size() > MaxClips) {
            top.Fail("clips", fmt::format("holds {} clips, at most {} are allowed", clips->Json()->size(), MaxClips));
        } else {
            for (auto& [key, value] : clips->Json()->items()) {
                // Keys starting with an underscore, or longer than 64 characters, are skipped
                // without a report.
                if (key.size() > 64 || (!key.empty() && key[0] == '_')) continue;
                const std::string file = clips->String(key.c_str(), MaxFileName);
                if (file.empty()) continue;
                auto clip = cache.Get(file);
                if (!clip) clips->Fail(key, "clip '" + file + "' did not load");
                // A clip that failed is stored as null under its key, which Clip() returns like a
                // missing one.
                out.clips[key] = clip;
            }
        }
        clips->End();
    }
    top.End();
    return out;
}

// The first caller pays for the loading; later changes to the file go unnoticed until the program
// restarts.
const SoundContent& SoundContent::Shared() {
    static const SoundContent content = Load();
    return content;
}

}  // namespace skylane
