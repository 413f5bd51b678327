/*
 * Serialises float sample buffers as 16-bit PCM WAV files. Both public overloads pass channel
 * pointers to one writer, which emits the header and then interleaved samples. Sizes go into the
 * header before any sample, so the frame count must be known up front.
 */
#include "Dsp.h"

#include <cstdio>

namespace sfx {
namespace {

void Put16(std::FILE* f, uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
// Shifting out the low byte first gives little-endian output on any host.
void Put32(std::FILE* f, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        unsigned char c = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
        std::fwrite(&c, 1, 1, f);
    }
}
// Clamping precedes scaling so loud samples saturate instead of wrapping; 0.5 becomes 16384 and
// -1.0 becomes -32767.
int16_t ToPcm(float x) {
    double v = std::fmax(-1.0, std::fmin(1.0, static_cast<double>(x)));
    return static_cast<int16_t>(std::lround(v * 32767.0));
}

bool Write(const std::string& path, const std::vector<const Mono*>& ch) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    uint32_t channels = static_cast<uint32_t>(ch.size());
    // The first channel sets the length, so the others must be at least as long.
    uint32_t frames = static_cast<uint32_t>(ch[0]->size());
    uint32_t dataBytes = frames * channels * 2;
    std::fwrite("RIFF", 1, 4, f);
    // Counts everything after this field: 1000 stereo frames give 4000 data bytes, hence 4036.
    Put32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, static_cast<uint16_t>(channels));
    Put32(f, SampleRate);
    Put32(f, SampleRate * channels * 2);
    Put16(f, static_cast<uint16_t>(channels * 2));
    Put16(f, 16);
    std::fwrite("data", 1, 4, f);
    Put32(f, dataBytes);
    std::vector<int16_t> frame(channels);
    for (uint32_t i = 0; i < frames; ++i) {
        for (uint32_t c = 0; c < channels; ++c) {
            int16_t s = ToPcm((*ch[c])[i]);
            Put16(f, static_cast<uint16_t>(s));
        }
    }
    bool ok = std::ferror(f) == 0;
    // Closing flushes buffered data and can fail itself, so fclose comes first in the expression
    // and runs even after an earlier error.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace

bool WriteWav(const std::string& path, const Mono& m) { return Write(path, {&m}); }
bool WriteWav(const std::string& path, const Stereo& s) { return Write(path, {&s.l, &s.r}); }

}  // namespace sfx
