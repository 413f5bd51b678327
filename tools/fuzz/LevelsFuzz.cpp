// The level catalogue: any bytes load or are refused with the file named; a loaded catalogue
// keeps its bounds and hands out a level for any stored number.
#include <climits>

#include "FuzzSupport.h"
#include "game/level/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteInput(data, size, "levels.json");
    fuzz::ErrorsName errors(path + ": ");
    skylane::LevelData d;
    if (!d.Load(path)) {
        fuzz::Check(d.levels.empty(), "a refused catalogue leaves the old one");
        d.GetLevel(5);  // never a division by zero
        return 0;
    }
    fuzz::Check(!d.levels.empty() && (int)d.levels.size() <= skylane::LevelData::MaxLevels, "level count");
    fuzz::Check(d.bonusLevelInterval >= 1 && d.bonusLevelInterval <= skylane::LevelData::MaxInterval, "interval");
    for (const auto& l : d.levels) {
        int blocks = 0, bots = 0;
        for (const auto& b : l.blocks) blocks += b.count;
        for (const auto& e : l.enemies) bots += e.count;
        fuzz::Check(!l.blocks.empty() && blocks <= skylane::LevelData::MaxTrackBlocks, "track length");
        fuzz::Check(bots >= 0 && bots <= skylane::LevelData::MaxBots, "bots");
    }
    for (int32_t stored : {0, 1, 3, 4, 7, 1000, INT_MAX, -5}) {
        skylane::LevelSetup& l = d.GetLevel(stored);
        fuzz::Check(!l.blocks.empty(), "a handed-out level has a track");
        (void)d.IsBonusLevel(stored);
        fuzz::Check(d.GetActualLevel(stored) >= 0, "actual level");
    }
    return 0;
}
