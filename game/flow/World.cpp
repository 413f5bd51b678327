#include "game/flow/World.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "game/flow/WorldController.h"
#include "game/level/CrownHolderAttribute.h"
#include "game/level/LevelSetup.h"
#include "game/level/WorldBuilder.h"
#include "game/progression/PlayerStorage.h"
#include "game/race/OrientToTarget.h"
#include "game/race/RacerPresenter.h"
#include "game/race/RiderSystem.h"

namespace skylane {
using namespace engine;

World::World()
    : _worldController(std::make_unique<skylane::WorldController>()),
      _playerStorage(std::make_unique<skylane::PlayerStorage>(SettingsStore::Instance())) {}

World::~World() = default;

void World::Start() {
    builder->Build(_playerStorage->GetLevel());
    for (GameObject* staff : builder->GetStaff())
        if (auto* holder = staff->GetComponent<CrownHolderAttribute>()) _crown = holder->GetCrown();
    RacerPresenter* player = nullptr;
    for (RacerPresenter* r : builder->GetRacers())
        if (r->IsPlayer()) player = r;
    if (!player) {
        Log::Error("World: the level holds no player racer; the race does not start");
        return;
    }
    _cameraTarget = player->System()->OrientToTarget()->GetOrientationRoot();
    _waypoints = builder->GetWaypoints();
    _currentLevel = builder->GetLevelSetup();
    _racers.clear();
    for (RacerPresenter* r : builder->GetRacers()) _racers.push_back(r->transform());
    _worldController->Initialize(this);
}

void World::SetBackgroundMusic(bool state) { _musicOn = state; }

void World::Destruct() {
    if (_destructed) return;
    _destructed = true;
    _cameraTarget = transform();
    if (builder) builder->Destruct();
    _crown = nullptr;
    _racers.clear();
    _waypoints.clear();
}

void World::OnDestroy() {
    Destruct();
    _worldController.reset();  // its subscriptions end with the scene
}

}  // namespace skylane
