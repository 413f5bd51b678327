#pragma once
// Process-wide splash and interstitial bookkeeping shared by the advertising facade and the boot scene.
#include <chrono>
#include <functional>
#include <optional>

namespace skylane {

class TimerTool {
public:
    using Clock = std::chrono::system_clock;

    static inline bool IsHaveShowSplash = false;   // a splash was shown this run
    static inline bool IsFirstShowSplash = false;  // resume flag of the splash channels
    static inline bool IsFirstShowInters = true;   // resume flag of the interstitial channels
    static inline std::optional<Clock::time_point> LastDateTime;  // the last splash; unset at start

    // Whole seconds since LastDateTime, truncated; an unset LastDateTime is first set to now.
    static long long GetSpawn();
    static Clock::time_point Now();
    // Tests move the clock by hand; an empty function gives the system clock back.
    static void SetClockForTests(std::function<Clock::time_point()> clock);
    static void ResetForTests();
};

}  // namespace skylane
