#include "game/audio/SoundContent.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

#ifndef SKYLANE_SOUND_DIR
#define SKYLANE_SOUND_DIR "sounds"
#endif

namespace skylane {

using engine::Log;
using nlohmann::json;

namespace {

struct ClipCache {
    std::string dir;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> byFile;
    std::shared_ptr<engine::AudioClip> Get(const std::string& file) {
        auto it = byFile.find(file);
        if (it != byFile.end()) return it->second;
        // Only plain file names: content never reaches outside the sounds folder.
        std::filesystem::path p(file);
        std::shared_ptr<engine::AudioClip> clip;
        if (p.has_filename() && p.filename() == p && file != "." && file != "..")
            clip = engine::AudioClip::Load((std::filesystem::path(dir) / p).string());
        byFile[file] = clip;
        return clip;
    }
};

float ReadFloat(const json& e, const char* field, float def, const std::string& where) {
    if (!e.contains(field)) return def;
    if (!e[field].is_number()) {
        Log::Error("{}: field '{}' is not a number; using {}", where, field, def);
        return def;
    }
    return e[field].get<float>();
}

}  // namespace

std::string SoundContent::DefaultContentPath() { return std::string(SKYLANE_SOURCE_DIR) + "/content/sounds/sounds.json"; }
std::string SoundContent::DefaultClipDir() { return SKYLANE_SOUND_DIR; }

std::shared_ptr<engine::AudioClip> SoundContent::Clip(const std::string& key) const {
    auto it = clips.find(key);
    return it == clips.end() ? nullptr : it->second;
}

SoundContent SoundContent::Load(const std::string& jsonPath, const std::string& clipDir) {
    SoundContent out;
    std::ifstream in(jsonPath);
    if (!in) {
        Log::Error("{}: cannot open the sound content", jsonPath);
        return out;
    }
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("{}: not a JSON object", jsonPath);
        return out;
    }
    ClipCache cache{clipDir, {}};
    SoundManagerSetup& m = out.manager;
    if (doc.contains("initialPoolSize")) {
        if (doc["initialPoolSize"].is_number_integer() && doc["initialPoolSize"].get<int>() >= 0)
            m.initialPoolSize = doc["initialPoolSize"].get<int>();
        else
            Log::Error("{}: field 'initialPoolSize' must be a non-negative integer", jsonPath);
    }
    if (doc.contains("canGrowPool") && doc["canGrowPool"].is_boolean()) m.canGrowPool = doc["canGrowPool"].get<bool>();
    if (doc.contains("checkUnassignedSounds") && doc["checkUnassignedSounds"].is_boolean())
        m.checkUnassignedSounds = doc["checkUnassignedSounds"].get<bool>();
    if (doc.contains("loggingType")) {
        auto lt = doc["loggingType"].is_string() ? ParseLoggingType(doc["loggingType"].get<std::string>())
                                                 : std::nullopt;
        if (lt)
            m.loggingType = *lt;
        else
            Log::Error("{}: field 'loggingType' is not one of None, LogOnlyInEditor, LogAlways", jsonPath);
    }
    if (doc.contains("soundList") && doc["soundList"].is_array()) {
        int index = 0;
        for (const json& e : doc["soundList"]) {
            std::string where = jsonPath + ": soundList[" + std::to_string(index++) + "]";
            if (!e.is_object() || !e.contains("soundType") || !e["soundType"].is_string()) {
                Log::Error("{}: field 'soundType' missing", where);
                continue;
            }
            auto type = ParseGameSound(e["soundType"].get<std::string>());
            if (!type) {
                Log::Error("{}: field 'soundType' names no sound ('{}')", where, e["soundType"].get<std::string>());
                continue;
            }
            SoundEntity entity;
            entity.soundType = *type;
            if (e.contains("audioClip") && e["audioClip"].is_string()) {
                std::string file = e["audioClip"].get<std::string>();
                entity.audioClip = cache.Get(file);
                if (!entity.audioClip) Log::Error("{}: field 'audioClip': clip '{}' did not load", where, file);
            }
            entity.volumeLow = ReadFloat(e, "volumeLow", 1.f, where);
            entity.volumeHigh = ReadFloat(e, "volumeHigh", 1.f, where);
            entity.pitchLow = ReadFloat(e, "pitchLow", 1.f, where);
            entity.pitchHigh = ReadFloat(e, "pitchHigh", 1.f, where);
            // A pitch range through 0 would make the release time infinite.
            if (entity.pitchLow * entity.pitchHigh <= 0.f) {
                Log::Error("{}: fields 'pitchLow'/'pitchHigh' include 0; using 1", where);
                entity.pitchLow = entity.pitchHigh = 1.f;
            }
            m.soundList.push_back(std::move(entity));
        }
    }
    if (doc.contains("clips") && doc["clips"].is_object()) {
        for (auto& [key, value] : doc["clips"].items()) {
            if (!value.is_string()) {
                Log::Error("{}: clips.{} is not a file name", jsonPath, key);
                continue;
            }
            auto clip = cache.Get(value.get<std::string>());
            if (!clip) Log::Error("{}: clips.{}: clip '{}' did not load", jsonPath, key, value.get<std::string>());
            out.clips[key] = clip;
        }
    }
    return out;
}

const SoundContent& SoundContent::Shared() {
    static const SoundContent content = Load();
    return content;
}

}  // namespace skylane
