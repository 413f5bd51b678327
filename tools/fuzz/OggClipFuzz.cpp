// OGG Vorbis decoding: any bytes decode to a consistent clip or to nothing, never a crash.
#include "FuzzSupport.h"
#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ErrorsName quiet("");
    auto clip = engine::AudioClip::FromOgg("fuzz.ogg", data, size);
    if (!clip) return 0;
    fuzz::Check(clip->channels() == 1 || clip->channels() == 2, "channels");
    fuzz::Check(clip->frequency() > 0, "frequency");
    fuzz::Check(clip->data().size() == clip->samples() * (size_t)clip->channels(), "sample count");
    return 0;
}
