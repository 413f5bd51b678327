#pragma once
// The race scene's root: builds the level for the stored level number, points the race camera at
// the player's racer and hands itself to a WorldController, which runs the race.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
class AudioSource;
}

namespace skylane {

class WorldBuilder;
class UIContainer;
class WorldController;
class PlayerStorage;
class ShopCollection;
struct LevelSetup;
class OrientToTarget;
class LockCameraAxis;
class FinishLine;

class World : public engine::Component {
public:
    // Real seconds after the race is built when freed heap pages go back to the system.
    static constexpr double FreePagesAfterSeconds = 2.0;
    WorldBuilder* builder = nullptr;
    skylane::UIContainer* uiContainer = nullptr;
    engine::GameObject* virtualCamera = nullptr;
    const skylane::ShopCollection* shopCollection = nullptr;
    engine::AudioSource* backgroundMusic = nullptr;
    float backgroundMusicMaxVolume = 0.3f;
    float cameraFarClip = 300.f;  // units: the race camera's far clip plane

    World();
    ~World() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    WorldBuilder* Builder() const { return builder; }
    const std::vector<engine::Transform*>& Racers() const { return _racers; }
    const std::vector<engine::Transform*>& Waypoints() const { return _waypoints; }
    skylane::UIContainer* UIContainer() const { return uiContainer; }
    engine::Transform* Crown() const { return _crown; }
    engine::GameObject* Camera() const { return virtualCamera; }
    skylane::PlayerStorage& PlayerStorage() { return *_playerStorage; }
    skylane::LevelSetup* LevelSetup() const { return _currentLevel; }
    const skylane::ShopCollection* ShopCollection() const { return shopCollection; }
    skylane::WorldController* GetWorldController() const { return _worldController.get(); }
    // The orientation root the race camera follows (the player's), or none before the start.
    engine::Transform* CameraTarget() const { return _cameraTarget; }
    engine::AudioSource* CrownSound() const { return _crownSound; }

    void SetBackgroundMusic(bool state);
    bool IsBackgroundMusicOn() const { return _musicOn; }
    void Destruct();
    skylane::FinishLine* GetFinishLine() const;

private:
    void PlaceFinishLine();
    skylane::LockCameraAxis* _lockCamera = nullptr;
    engine::Weak<engine::GameObject> _virtualCameraAlive;
    engine::Weak<skylane::LockCameraAxis> _lockCameraAlive;
    std::unique_ptr<skylane::WorldController> _worldController;
    std::unique_ptr<skylane::PlayerStorage> _playerStorage;
    engine::Transform* _crown = nullptr;
    std::vector<engine::Transform*> _racers;
    std::vector<engine::Transform*> _waypoints;
    skylane::LevelSetup* _currentLevel = nullptr;
    engine::Transform* _cameraTarget = nullptr;
    bool _musicOn = false;
    engine::AudioSource* _crownSound = nullptr;
    bool _destructed = false;
};

}  // namespace skylane
