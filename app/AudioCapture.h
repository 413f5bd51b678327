#pragma once
// Records what the game sounds like into a WAV file through OpenAL Soft's wave writer. That
// writer runs in real time, so while recording the frames are paced to the wall clock.
#include <string>

namespace app {

// Opens the audio device on the wave writer (headless too). False, with an error logged, when the
// file or the device cannot be set up; the game then runs on whatever backend it gets.
bool StartAudioCapture(const std::string& wavPath);

}  // namespace app
