#pragma once
// The audio service: picks a backend at start and drives the sources once per frame.
// Backends: the OpenAL output device; OpenAL loopback (mixes on the frame clock, for tests);
// null (no OpenAL: voices are timed virtually). When the device cannot open, the game runs on
// the null backend: playing state, offsets and completion still follow the clock.
// The per-frame tick uses unscaled time, as a sound card does.
#include <string>

namespace engine {

enum class AudioBackendKind { Device, Loopback, Null };

class Audio {
public:
    // enabled false (headless) -> null backend; otherwise the device, falling back to null.
    static void Init(bool enabled);
    static void InitWith(AudioBackendKind kind);
    static void Shutdown();
    static bool IsInitialized();
    // "openal", "openal-loopback" or "null".
    static std::string BackendName();
    static int MaxVoices();

    // Master gain on the listener (the --mute flag sets 0).
    static void SetMasterVolume(float v);
    static float MasterVolume();

    // Loopback backend: peak of the last mixed block, 0..1 (meters and tests); 0 elsewhere.
    static float LastMixPeak();

    // Advances the backend and the sources; the frame-loop hook calls it with the unscaled delta.
    static void Tick(double seconds);
    // Pushes the listener's and positioned sources' poses to the backend.
    static void SyncPositions();
};

}  // namespace engine
