// WAV decoding (seeds: 8/16-bit PCM and float files).
#include "ClipFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::FuzzClip(data, size, "clip.wav"); }
