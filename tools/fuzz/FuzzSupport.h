#pragma once
// Shared by the content fuzz targets: each input goes to one file per process (the loaders read
// files), the console stays quiet, and every error must name the file it is about.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace fuzz {

inline std::string WriteInput(const uint8_t* data, size_t size, const char* name) {
    static const std::string dir = [] {
        // Memory-backed when possible: the inputs are rewritten thousands of times a second.
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string d = std::string(base) + "/skylane-fuzz-" + std::to_string(getpid());
        std::string cmd = "mkdir -p " + d;
        if (std::system(cmd.c_str()) != 0) std::abort();
        return d;
    }();
    const std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

// While it lives: nothing on the console, and an error line that does not start with one of the
// given prefixes ends the run (a message that cannot say which file is at fault).
class ErrorsName {
public:
    explicit ErrorsName(std::string prefix, std::string other = {})
        : _prefix(std::move(prefix)), _other(std::move(other)) {
        static const bool quiet = [] {
            // Above every level: only sinks see lines.
            engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
            return true;
        }();
        (void)quiet;
        _id = engine::Log::AddSink([this](engine::LogLevel level, const std::string& line) {
            if (level != engine::LogLevel::Error) return;
            if (line.rfind(_prefix, 0) == 0) return;
            if (!_other.empty() && line.rfind(_other, 0) == 0) return;
            std::fprintf(stderr, "error line without its file: %s\n", line.c_str());
            std::abort();
        });
    }
    ~ErrorsName() { engine::Log::RemoveSink(_id); }
    ErrorsName(const ErrorsName&) = delete;
    ErrorsName& operator=(const ErrorsName&) = delete;

private:
    std::string _prefix, _other;
    int _id = 0;
};

inline void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken invariant: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzz
