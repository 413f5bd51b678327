/*
 * Writes a short-lived OpenAL Soft configuration that picks the wave writer, opens the audio
 * device on it, deletes the file, then slows the frame loop to real time with a Present hook. The
 * order matters: the environment has to point at the configuration before the device opens, and
 * only the backend name read afterwards tells whether recording works.
 */
#include "app/AudioCapture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"

namespace app {

bool StartAudioCapture(const std::string& wavPath) {
    using namespace engine;
    // The path is pasted into a line-based configuration, where a line break would end the file
    // entry and turn the rest into another setting.
    if (wavPath.find_first_of("\r\n") != std::string::npos) {
        Log::Error("Audio capture: the file name may not contain line breaks");
        return false;
    }
    std::filesystem::path wav = std::filesystem::absolute(wavPath);
    std::filesystem::path conf = wav;
    conf += ".alsoft.conf";
    {
        std::ofstream f(conf, std::ios::trunc);
        f << "[general]\ndrivers = wave\n[wave]\nfile = " << wav.string() << "\n";
        // Testing after the write also catches a failed open, because writes to an unopened stream
        // fail.
        if (!f) {
            Log::Error("Audio capture: cannot write {}", conf.string());
            return false;
        }
    }
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    ::unsetenv("ALSOFT_DRIVERS");
    Audio::InitWith(AudioBackendKind::Device);
    // OpenAL Soft reads its configuration once, when the device opens: the file is no longer needed.
    std::error_code ignored;
    std::filesystem::remove(conf, ignored);
    if (Audio::BackendName() != "openal") {
        Log::Error("Audio capture: the wave writer did not open (backend {})", Audio::BackendName());
        return false;
    }
    // Keep each frame at least as long as the time it simulates.
    auto next = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
    // The deadline advances by simulated time instead of restarting from now, so oversleeping does
    // not add up. A late frame finds its deadline already past and does not sleep.
    FrameLoop::AddHook(
        Phase::Present,
        [next] {
            *next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(Time::UnscaledDeltaTime()));
            std::this_thread::sleep_until(*next);
        },
        1000);
    Log::Info("Audio capture: recording to {}", wav.string());
    return true;
}

}  // namespace app
