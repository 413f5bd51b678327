/*
 * Measures the time since the last splash through a replaceable clock: GetSpawn reads Now, which
 * asks the function held by ClockSource and falls back to the system clock when that is empty.
 */
#include "game/services/TimerTool.h"

namespace skylane {
namespace {
std::function<TimerTool::Clock::time_point()>& ClockSource() {
    static std::function<TimerTool::Clock::time_point()> source;
    return source;
}
}  // namespace

TimerTool::Clock::time_point TimerTool::Now() {
    auto& source = ClockSource();
    return source ? source() : Clock::now();
}

long long TimerTool::GetSpawn() {
    const auto now = Now();
    // The first call thus returns 0 and starts the count; a call 2.9 seconds later returns 2.
    if (!LastDateTime) LastDateTime = now;
    return std::chrono::duration_cast<std::chrono::seconds>(now - *LastDateTime).count();
}

void TimerTool::SetClockForTests(std::function<Clock::time_point()> clock) { ClockSource() = std::move(clock); }

void TimerTool::ResetForTests() {
    IsHaveShowSplash = false;
    IsFirstShowSplash = false;
    IsFirstShowInters = true;
    LastDateTime.reset();
    ClockSource() = nullptr;
}

}  // namespace skylane
