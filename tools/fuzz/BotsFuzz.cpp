// A bot configuration: any bytes load or are refused with the file named; a loaded one has every
// range ordered and the divisors above zero.
#include "FuzzSupport.h"
#include "game/ai/BotConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteInput(data, size, "bot.json");
    fuzz::ErrorsName errors(path + ": ");
    skylane::BotConfiguration c;
    if (!skylane::BotConfiguration::LoadFile(path, c)) return 0;
    const auto& b = c.breakaway;
    const auto& a = c.adaptiveFinishing;
    const auto& h = c.challenger;
    fuzz::Check(b.minSpeedMultiplier <= b.maxSpeedMultiplier && b.minDistance <= b.maxDistance, "breakaway");
    fuzz::Check(a.minChasingDistance <= a.maxChasingDistance && a.minSlowSpeedMultiplier <= a.maxSlowSpeedMultiplier,
                "adaptive finishing");
    fuzz::Check(h.minAheadDistance > 0.f && h.minAheadDistance <= h.maxAheadDistance, "challenger");
    fuzz::Check(c.updateMovingMs > 0.0 && c.updateSkillMs > 0.0, "ticks");
    return 0;
}
