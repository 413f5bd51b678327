// OGG Vorbis decoding (seeds: mono and stereo files).
#include "ClipFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::FuzzClip(data, size, "clip.ogg"); }
