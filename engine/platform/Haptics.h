#pragma once
// Vibration feedback. Patterns are named; the device implementation decides how they feel.
// Desktop builds log each request at information level; Android sends the vibration message
// to the Java side with the pattern's duration.
#include <memory>
#include <string>

namespace engine {

enum class HapticPattern { Finish, Explode, Crash, LightImpact, Trick };

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Play(HapticPattern pattern) = 0;

    void PlayFinish() { Play(HapticPattern::Finish); }
    void PlayExplode() { Play(HapticPattern::Explode); }
    void PlayCrash() { Play(HapticPattern::Crash); }
    void LightImpact() { Play(HapticPattern::LightImpact); }
    void PlayTrick() { Play(HapticPattern::Trick); }

    // The process's implementation, created on first use (fixed by the build).
    static Haptics& Instance();
    // Replaces it (tests record the calls).
    static void SetInstance(std::unique_ptr<Haptics> h);

    static const char* PatternName(HapticPattern p);
    // Vibration length in milliseconds the device is asked for.
    static int PatternMilliseconds(HapticPattern p);
};

}  // namespace engine
