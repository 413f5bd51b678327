// sfxgen: writes the game's sound clips (16-bit PCM WAV, 44.1 kHz) into one directory.
// Usage: sfxgen <output-dir>
#include <cstdio>
#include <filesystem>

#include "Effects.h"

namespace {

// Accumulates in double to limit rounding error over long clips; an empty clip yields 0 rather
// than dividing by zero.
double Rms(const sfx::Mono& m) {
    double s = 0;
    for (float x : m) s += static_cast<double>(x) * x;
    return m.empty() ? 0 : std::sqrt(s / m.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfxgen <output-dir>\n");
        return 2;
    }
    std::filesystem::path dir(argv[1]);
    std::error_code ec;
    // The error_code overload reports failure without throwing; an unusable directory then shows
    // up as failed writes below.
    std::filesystem::create_directories(dir, ec);
    int failures = 0;
    for (auto& c : sfx::MonoClips()) {
        bool ok = sfx::WriteWav((dir / c.file).string(), c.data);
        // A failed write is only counted, so the remaining clips are still attempted and each gets
        // its report line.
        if (!ok) ++failures;
        std::printf("%-28s mono   %6.2f s  peak %.3f  rms %.3f%s\n", c.file.c_str(),
                    c.data.size() / double(sfx::SampleRate), sfx::Peak(c.data), Rms(c.data), ok ? "" : "  WRITE FAILED");
    }
    for (auto& c : sfx::StereoClips()) {
        bool ok = sfx::WriteWav((dir / c.file).string(), c.data);
        if (!ok) ++failures;
        // The peak is the louder of the two channels.
        std::printf("%-28s stereo %6.2f s  peak %.3f  rms %.3f%s\n", c.file.c_str(),
                    c.data.size() / double(sfx::SampleRate), std::fmax(sfx::Peak(c.data.l), sfx::Peak(c.data.r)),
                    Rms(c.data.l), ok ? "" : "  WRITE FAILED");
    }
    // Exit status 1 means at least one clip failed to write, while 2 is kept for wrong usage.
    return failures == 0 ? 0 : 1;
}
