#pragma once
// Clip decoding, shared by the WAV and OGG targets (they differ by their seeds): a file image in
// memory, the same bytes loaded from a file with samples decoded on first use, and streamed in
// blocks. Any bytes give a consistent clip or nothing; never a crash.
#include <vector>

#include "FuzzSupport.h"
#include "engine/audio/AudioClip.h"

namespace fuzz {

inline void CheckClip(const engine::AudioClip& clip) {
    Check(clip.channels() == 1 || clip.channels() == 2, "channels");
    Check(clip.frequency() > 0, "frequency");
    const auto& d = clip.data();
    Check(d.empty() || d.size() == clip.samples() * static_cast<size_t>(clip.channels()), "sample count");
}

inline int FuzzClip(const uint8_t* data, size_t size, const char* fileName) {
    ErrorsName quiet("");
    if (auto clip = engine::AudioClip::FromMemory(fileName, data, size)) CheckClip(*clip);
    const std::string path = WriteInput(data, size, fileName);
    if (auto clip = engine::AudioClip::Load(path, engine::AudioClip::Streaming::Never)) CheckClip(*clip);
    if (auto clip = engine::AudioClip::Load(path, engine::AudioClip::Streaming::Always)) {
        if (auto stream = engine::AudioStream::Open(*clip)) {
            std::vector<int16_t> block(1024 * 2);
            for (int i = 0; i < 64 && stream->Read(block.data(), 1024) > 0; ++i) {
            }
            stream->Seek(0);
            stream->Read(block.data(), 1024);
        }
    }
    return 0;
}

}  // namespace fuzz
