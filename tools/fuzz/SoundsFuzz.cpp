// The sound content: any bytes give entries with volumes in 0..1 and pitch ranges that never
// reach 0. Clips are looked up in an empty folder, so none load (and that is reported).
#include "FuzzSupport.h"
#include "game/audio/SoundContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using skylane::SoundContent;
    const std::string path = fuzz::WriteInput(data, size, "sounds.json");
    static const std::string clips = fuzz::WriteInput(nullptr, 0, "no-clips") + ".d";
    fuzz::ErrorsName errors(path + ": ", "[Audio]");
    const SoundContent c = SoundContent::Load(path, clips);
    const auto& m = c.manager;
    fuzz::Check(m.initialPoolSize >= 0 && m.initialPoolSize <= SoundContent::MaxPoolSize, "pool");
    fuzz::Check(m.soundList.size() <= SoundContent::MaxSounds && c.clips.size() <= SoundContent::MaxClips, "counts");
    for (const auto& e : m.soundList) {
        fuzz::Check(e.volumeLow >= 0.f && e.volumeLow <= e.volumeHigh && e.volumeHigh <= 1.f, "volume");
        fuzz::Check(e.pitchLow >= SoundContent::MinPitch && e.pitchLow <= e.pitchHigh, "pitch");
    }
    return 0;
}
