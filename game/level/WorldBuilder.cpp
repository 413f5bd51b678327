/*
 * Assembles a race from one level record in a fixed order: style, crown, blocks, waypoints,
 * scenery, racers. Each step leaves its result in a member that later steps read: waypoints come
 * from the blocks, and scenery and the starting grid come from the waypoints. The component needs
 * levels and factories set before Build; a factory that is absent from the factories object just
 * leaves its part out.
 */
#include "game/level/WorldBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/level/EnemyFactory.h"
#include "game/level/LevelData.h"
#include "game/level/LevelFactory.h"
#include "game/level/Scenery.h"
#include "game/level/PlayerFactory.h"
#include "game/level/StaffFactory.h"
#include "game/level/TrackFactory.h"
#include "game/pickups/Collectible.h"
#include "game/race/Block.h"
#include "game/race/RacerPresenter.h"

namespace skylane {
using namespace engine;

void WorldBuilder::Build(int storedLevel) {
    _level = &levels->GetLevel(storedLevel);
    InitLevel();
    std::vector<EnemySetup> enemies = _level->enemies;  // the picks below must not touch the catalogue
    InitStaff();
    InitBlocks(_level->blocks);
    InitWaypoints();
    if (auto* scenery = factories->GetComponent<Scenery>()) {
        std::vector<Vector3> points;
        points.reserve(_waypoints.size());
        for (Transform* w : _waypoints) points.push_back(w->position());
        // The seed depends only on the level number, so a level asks for the same scenery each
        // time; level 0 uses seed 1.
        scenery->Create(_level->style, points, (uint32_t)storedLevel + 1u);
    }
    // Racers line up relative to the first waypoint, and front() on an empty list would be
    // undefined.
    if (_waypoints.empty()) {
        Log::Error("WorldBuilder: level {} has no waypoints; no racers placed", _level->name);
        return;
    }
    InitRacers(_waypoints.front(), enemies);
}

void WorldBuilder::InitLevel() {
    if (auto* lf = factories->GetComponent<LevelFactory>()) lf->Create(_level->style);
}

void WorldBuilder::InitStaff() {
    // Clears only the list; objects from an earlier build are not destroyed here.
    _staff.clear();
    if (auto* sf = factories->GetComponent<StaffFactory>())
        if (GameObject* crown = sf->CreateCrown()) _staff.push_back(crown);
}

void WorldBuilder::InitBlocks(const std::vector<BlockSetup>& setups) {
    _blocks.clear();
    auto* tf = factories->GetComponent<TrackFactory>();
    Vector3 position(0.f);
    Quaternion rotation = Quat::Identity();
    for (const BlockSetup& s : setups)
        for (int i = 0; i < s.count; ++i) {
            Block* b = tf ? tf->Create(s.type, position, rotation) : nullptr;
            if (!b) continue;
            _blocks.push_back(b);
            Transform* end = b->GetEnd();
            position = end->position();
            rotation = end->rotation();
        }
}

void WorldBuilder::InitWaypoints() {
    _waypoints.clear();
    for (Block* b : _blocks) b->AppendWaypoints(_waypoints);
}

// Counts the records that still have bots, then walks them until pick reaches zero. With counts 2,
// 0, 1 there are two candidates; pick 1 passes the first, skips the empty second without counting
// it, and takes the third. The odds are per record, so a larger count does not make a kind
// likelier.
BotType WorldBuilder::GetEnemy(std::vector<EnemySetup>& enemies) {
    int available = 0;
    for (const auto& e : enemies)
        if (e.count > 0) ++available;
    int pick = Random::Range(0, available);
    for (auto& e : enemies)
        if (e.count > 0 && pick-- == 0) {
            --e.count;
            return e.type;
        }
    return BotType::Simple;  // no records left: callers never ask for more bots than the counts hold
}

std::vector<Vector3> WorldBuilder::GetEnemiesPositions(Transform* start, int count) const {
    const Vector3 offsets[5] = {Vector3(0.f), start->up(), start->right(), -start->up(), -start->right()};
    std::vector<Vector3> out;
    out.reserve((size_t)count);
    float d = startPlayerOffset;
    int slot = 0;
    for (int i = 0; i < count; ++i) {
        // Each new row starts closer to the first waypoint: with the default values the rows stand
        // 27, 19, 11 and 3 units behind it.
        if (slot == 0) d -= startEnemiesStep;
        // The whole bracket is subtracted, so the slot built from up() lies below the centre and
        // the one from right() to its left. The random vector keeps the grid from looking exact.
        out.push_back(start->position() - (d * start->forward() + offsets[slot] * offsetBetweenEnemies) +
                      Random::InsideUnitSphere());
        slot = (slot + 1) % 5;
    }
    return out;
}

void WorldBuilder::InitRacers(Transform* start, std::vector<EnemySetup>& enemies) {
    _racers.clear();
    auto* pf = factories->GetComponent<PlayerFactory>();
    auto* ef = factories->GetComponent<EnemyFactory>();
    if (pf)
        if (RacerPresenter* p = pf->Create(start, start->position() - start->forward() * startPlayerOffset))
            _racers.push_back(p);
    // Negative counts add nothing, just as GetEnemy passes them over, so the total equals the
    // number of picks the records can supply.
    int total = 0;
    for (const auto& e : enemies) total += e.count > 0 ? e.count : 0;
    std::vector<Vector3> positions = GetEnemiesPositions(start, total);
    std::vector<std::string> names = ef ? ef->GetNames() : std::vector<std::string>{};
    size_t nextName = 0;
    for (const Vector3& pos : positions) {
        BotType type = GetEnemy(enemies);
        RacerPresenter* bot = ef ? ef->Create(type, start, pos) : nullptr;
        if (!bot) continue;
        // Bots beyond the end of the name list keep the nickname they were created with. A bot
        // that could not be made uses up its record's count but no name.
        if (nextName < names.size()) bot->SetNickname(names[nextName]);
        ++nextName;
        _racers.push_back(bot);
    }
}

const std::vector<GameObject*>& WorldBuilder::GetCollectibles() const { return Collectible::AllCollectibles; }

// Empties the global pickup list without destroying the pickups; blocks, racers and staff are not
// touched.
void WorldBuilder::Destruct() { Collectible::AllCollectibles.clear(); }

}  // namespace skylane
