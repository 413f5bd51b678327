#pragma once
// Frame timing as the game sees it. The frame loop writes it; inside a fixed step DeltaTime()
// answers the fixed step and TimeSinceStart() the fixed time.
namespace engine {

class Time {
public:
    static float DeltaTime() { return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime; }
    static float UnscaledDeltaTime() { return s.inFixedStep ? s.fixedDeltaTime : s.unscaledDeltaTime; }
    static float TimeSinceStart() { return s.inFixedStep ? (float)s.fixedTime : (float)s.time; }
    static double TimeD() { return s.inFixedStep ? s.fixedTime : s.time; }
    static float UnscaledTime() { return (float)s.unscaledTime; }
    static double RealtimeSinceStartup() { return s.realtime; }
    static float FixedDeltaTime() { return s.fixedDeltaTime; }
    static double FixedTime() { return s.fixedTime; }
    static float TimeScale() { return s.timeScale; }
    static void SetTimeScale(float v) { s.timeScale = v < 0.f ? 0.f : v; }
    static float MaximumDeltaTime() { return s.maximumDeltaTime; }
    static int FrameCount() { return s.frameCount; }
    static bool InFixedStep() { return s.inFixedStep; }

    struct State {
        float deltaTime = 0.f, unscaledDeltaTime = 0.f;
        double time = 0.0, unscaledTime = 0.0, realtime = 0.0, fixedTime = 0.0;
        float fixedDeltaTime = 0.02f, timeScale = 1.f, maximumDeltaTime = 1.f / 3.f;
        int frameCount = 0;
        bool inFixedStep = false;
    };
    static State s;  // written by the frame loop only
    static void Reset() { s = State{}; }
};

}  // namespace engine
