/*
 * The constructor creates the controllers except the UI one, which Initialize adds while it wires
 * them to the world. The getters lend raw pointers that are valid only as long as this object.
 * Race components see it through IRaceContext, whose overrides return the same objects as the
 * longer-named getters. Reload and ReadyToStart only raise flags, which others read through the
 * matching Is methods.
 */
#pragma once
// Owns every controller of one race and wires them in a fixed order when the world starts; nothing
// of it survives the race (a reload builds a new one).
#include <memory>

#include "game/race/RaceContext.h"
#include "game/screens/ScreenLink.h"

namespace engine {
class GameObject;
class Transform;
}

namespace skylane {

class World;
class WaypointController;
class TrackController;
class CalculatorController;
class RacerController;
class BotController;
class GameplayController;
class UIController;
class PlayerController;
class LevelController;
class ChestController;
class RacerPresenter;
class UIContainer;

class WorldController final : public IRaceContext {
public:
    WorldController();
    // Defined in the source file because the unique pointers can delete their controllers only
    // where those types are complete; here they are merely declared.
    ~WorldController();
    // Callbacks handed out by Initialize capture this object's address, so a copy would leave them
    // pointing at the original.
    WorldController(const WorldController&) = delete;
    WorldController& operator=(const WorldController&) = delete;

    // Takes a world that has finished building its level, and keeps a plain pointer to it.
    void Initialize(skylane::World* world);

    skylane::TrackController* TrackController() const { return _trackController.get(); }
    skylane::WaypointController* WaypointController() const { return _waypointController.get(); }
    skylane::CalculatorController* CalculatorController() const { return _calculatorController.get(); }
    skylane::RacerController* RacerController() const { return _racerController.get(); }
    // Null until Initialize has run, unlike the other controllers.
    skylane::UIController* UIController() const { return _uiController.get(); }
    skylane::BotController* BotController() const { return _botController.get(); }
    skylane::GameplayController* GameplayController() const { return _gameplayController.get(); }
    skylane::PlayerController* PlayerController() const { return _playerController.get(); }
    skylane::LevelController* LevelController() const { return _levelController.get(); }
    skylane::ChestController* ChestController() const { return _chestController.get(); }
    // The narrow view handed to the race's components.
    skylane::WaypointController* Waypoints() const override { return _waypointController.get(); }
    skylane::TrackController* Track() const override { return _trackController.get(); }
    skylane::CalculatorController* Calculator() const override { return _calculatorController.get(); }
    skylane::RacerController* Racers() const override { return _racerController.get(); }
    skylane::PlayerController* Player() const override { return _playerController.get(); }
    // Not owned; null before Initialize, and also when the world has no camera.
    engine::GameObject* Camera() const { return _camera; }
    skylane::World* World() const { return _world; }
    // The race camera's far clip plane (culling and the bots' sight distance derive from it).
    float FarClipDistance() const override { return _farClipDistance; }

    // What the screens are handed: the controllers and the requests they make of the race.
    const ScreenLink& GetScreenLink() const { return _screenLink; }

    // Loads nothing itself; the flag is never lowered here and goes away with this object.
    void Reload() { _isPausingForReload = true; }
    // The screens reach this through the readyToStart request in their link.
    void ReadyToStart() { _isReadyToStart = true; }
    bool IsPausingForReload() const { return _isPausingForReload; }
    bool IsReadyToStart() const { return _isReadyToStart; }

private:
    void BuildScreenLink(RacerPresenter* player, skylane::UIContainer* ui);
    // Declared ahead of the controllers, so it is destroyed after them, as members go in reverse
    // order.
    ScreenLink _screenLink;
    std::unique_ptr<skylane::WaypointController> _waypointController;
    std::unique_ptr<skylane::TrackController> _trackController;
    std::unique_ptr<skylane::CalculatorController> _calculatorController;
    std::unique_ptr<skylane::RacerController> _racerController;
    std::unique_ptr<skylane::PlayerController> _playerController;
    std::unique_ptr<skylane::BotController> _botController;
    // The destructor resets this one by hand, since reverse order alone would destroy the level,
    // chest and UI controllers before it.
    std::unique_ptr<skylane::GameplayController> _gameplayController;
    std::unique_ptr<skylane::LevelController> _levelController;
    std::unique_ptr<skylane::ChestController> _chestController;
    std::unique_ptr<skylane::UIController> _uiController;
    engine::GameObject* _camera = nullptr;
    skylane::World* _world = nullptr;
    bool _isPausingForReload = false;
    bool _isReadyToStart = false;
    // Holds 300 only until Initialize copies the value set on the world.
    float _farClipDistance = 300.f;
};

}  // namespace skylane
