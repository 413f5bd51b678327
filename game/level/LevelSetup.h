#pragma once
// One level record of the catalogue: style, kind, track and field of bots. The two run-time
// fields are written by LevelData::GetLevel each time the record is handed out.
#include <cstdint>
#include <string>
#include <vector>

#include "game/level/BlockSetup.h"
#include "game/level/LevelStyle.h"

namespace skylane {

struct LevelSetup {
    std::string name;  // content id, for messages only
    LevelStyle style = LevelStyle::DarkBlue;
    LevelType type = LevelType::Simple;
    std::vector<BlockSetup> blocks;
    std::vector<EnemySetup> enemies;

    void SetLevel(int32_t level) { _level = level; }
    void SetSubLevel(int32_t sublevel) { _sublevel = sublevel; }
    int32_t GetLevel() const { return _level; }
    int32_t GetSubLevel() const { return _sublevel; }
    bool IsBonus() const { return type == LevelType::Bonus; }

    int32_t _level = 0;
    int32_t _sublevel = 0;
};

}  // namespace skylane
