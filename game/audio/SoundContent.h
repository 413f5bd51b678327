#pragma once
// Loads the sound content (content/sounds/sounds.json): the sound manager's settings and entries,
// and the named clips of the continuous sources (engine loop, music, jingles, hum, crown).
// Clip files are looked up in the generated sounds folder. Bad content is logged with the file,
// the entry and the field, and skipped: an entry whose clip fails to load keeps no clip, so the
// manager reports it and ignores it.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "game/audio/SoundManagerSetup.h"

namespace skylane {

struct SoundContent {
    SoundManagerSetup manager;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> clips;  // by key, e.g. "raceMusic"

    std::shared_ptr<engine::AudioClip> Clip(const std::string& key) const;

    static std::string DefaultContentPath();  // sounds/sounds.json of the content folder
    static std::string DefaultClipDir();      // the build's generated sounds folder
    static SoundContent Load(const std::string& jsonPath = DefaultContentPath(),
                             const std::string& clipDir = DefaultClipDir());
    static constexpr int MaxPoolSize = 64;
    static constexpr size_t MaxSounds = 256, MaxClips = 64, MaxFileName = 128;
    static constexpr float MinPitch = 0.1f, MaxPitch = 4.f;
    // Loaded once per process and shared (clips are immutable).
    static const SoundContent& Shared();
};

}  // namespace skylane
