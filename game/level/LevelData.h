#pragma once
// The level catalogue: regular levels in play order and one bonus level that fills the last
// slot of every cycle of bonusLevelInterval stored numbers.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ContentReader.h"
#include "game/level/LevelSetup.h"

namespace skylane {

class LevelData {
public:
    std::vector<LevelSetup> levels;
    LevelSetup bonusLevel;
    int32_t bonusLevelInterval = 4;

    // The record for a stored level number, with its _level and _sublevel written.
    LevelSetup& GetLevel(int32_t stored);
    bool IsBonusLevel(int32_t stored) const;
    // Regular levels before this stored number (the stored number less passed bonus slots).
    int32_t GetActualLevel(int32_t stored) const;

    // Loads content/levels/levels.json (or another file). Errors name the file, entry and field;
    // a catalogue that cannot be used (no levels, bad interval) is refused with false.
    bool Load(const std::string& path, std::vector<std::string>* errors = nullptr);


    // Bounds of the catalogue (content/README.md).
    static constexpr int MaxLevels = 500, MaxBlockEntries = 200, MaxBlockCount = 50, MaxTrackBlocks = 400;
    static constexpr int MaxBots = 16, MaxInterval = 100;
    static constexpr size_t MaxNameLength = 64;
    static std::string DefaultPath();

private:
    bool Read(engine::content::Reader& reader);
    int32_t Interval() const { return bonusLevelInterval >= 1 ? bonusLevelInterval : 1; }
};

}  // namespace skylane
