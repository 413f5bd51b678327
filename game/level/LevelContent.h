#pragma once
// Everything the level content holds, loaded once from content/: block templates, the level
// catalogue and the styles. Scene builders put it on the factories object.
#include <memory>
#include <string>
#include <vector>

#include "game/level/BlockLibrary.h"
#include "game/level/LevelData.h"
#include "game/level/Scenery.h"
#include "game/level/Style.h"

namespace engine {
class GameObject;
}

namespace skylane {

class LevelFactory;
class TrackFactory;
class StaffFactory;

struct LevelContent {
    std::shared_ptr<BlockLibrary> blocks;
    LevelData levels;
    std::vector<Style> styles;
    Style defaultStyle;
    std::vector<SceneryStyle> scenery;  // the world beyond the track, per style
    bool ok = false;      // all three parts loaded
    std::string problem;  // when not ok: the first error that stops the game ("file: entry: field: ...")

    // Loads from a content root (default: content::Root()).
    static LevelContent Load(const std::string& root = "");
    // The process-wide copy, loaded on first use.
    static LevelContent& Shared();

    // Adds LevelFactory, TrackFactory and StaffFactory, filled from this content, to the object
    // (their tables fill when they wake).
    void AddFactories(engine::GameObject* factories) const;
};

}  // namespace skylane
