#pragma once
// Turns one level record into the race scene: applies the style, creates the crown holder, chains
// the blocks end to end from the world origin, joins their waypoints, and lines up the player
// startPlayerOffset behind the first waypoint with the bots in rows of five ahead of it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "game/level/BlockSetup.h"

namespace skylane {

class LevelData;
struct LevelSetup;
class RacerPresenter;
class Block;

class WorldBuilder : public engine::Component {
public:
    engine::GameObject* factories = nullptr;
    float startPlayerOffset = 35.f;    // units behind the first waypoint
    float startEnemiesStep = 8.f;      // units each row of bots gains toward the first waypoint
    float offsetBetweenEnemies = 4.f;  // units between the places of a row
    LevelData* levels = nullptr;

    bool WantsUpdates() const override { return false; }

    void Build(int storedLevel);
    LevelSetup* GetLevelSetup() const { return _level; }
    const std::vector<RacerPresenter*>& GetRacers() const { return _racers; }
    const std::vector<Block*>& GetBlocks() const { return _blocks; }
    const std::vector<engine::Transform*>& GetWaypoints() const { return _waypoints; }
    const std::vector<engine::GameObject*>& GetStaff() const { return _staff; }
    // Every pickup in the scene (the global list of the collectibles).
    const std::vector<engine::GameObject*>& GetCollectibles() const;
    void Destruct();

    // Grid slots for count bots behind the start transform (rows of five: centre, up, right, down, left).
    std::vector<engine::Vector3> GetEnemiesPositions(engine::Transform* start, int count) const;
    // Picks a kind among the records with count left, uniformly, and uses one of it.
    static BotType GetEnemy(std::vector<EnemySetup>& enemies);

private:
    void InitLevel();
    void InitStaff();
    void InitBlocks(const std::vector<BlockSetup>& blocks);
    void InitWaypoints();
    void InitRacers(engine::Transform* start, std::vector<EnemySetup>& enemies);

    std::vector<engine::GameObject*> _staff;
    std::vector<RacerPresenter*> _racers;
    std::vector<Block*> _blocks;
    std::vector<engine::Transform*> _waypoints;
    LevelSetup* _level = nullptr;
};

}  // namespace skylane
