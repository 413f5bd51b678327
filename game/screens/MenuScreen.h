#pragma once
// The start menu over the race scene: the level number (or the bonus-level sign) with the marks of
// the current cycle, the fuel and repair stocks and the hold-to-play hint. While it is shown, holding
// a finger on the screen for HoldToPlaySeconds starts the race.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "engine/rx/Disposable.h"

namespace engine {
struct Finger;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace skylane {

class WorldController;
class PlayerController;
class ConsumableResource;

class MenuScreen : public engine::Component {
public:
    static constexpr float HoldToPlaySeconds = 0.25f;

    // Groups shown by ShowMenu and hidden by HideMenu.
    engine::GameObject* level = nullptr;
    engine::GameObject* holdToPlayGroup = nullptr;
    engine::GameObject* bonusLevelGroup = nullptr;
    engine::GameObject* resourcesGroup = nullptr;
    engine::GameObject* settingsGroup = nullptr;  // the gear that opens the settings panel
    engine::Color activeSubLevelColor{1.f, 0.773f, 0.192f, 1.f};
    engine::Color subLevelColor{1.f, 1.f, 1.f, 0.3f};
    engine::Text* levelText = nullptr;
    std::vector<engine::Image*> subLevels;
    ConsumableResource* fuelConsumable = nullptr;
    ConsumableResource* repairConsumable = nullptr;

    void Initialize(WorldController* worldController);
    void ShowMenu();
    void HideMenu();
    bool IsShown() const { return _shown; }
    void Update() override;
    void OnDestroy() override;

private:
    void OnFinger(const engine::Finger& finger);
    void SetGroups(bool show);
    WorldController* _worldController = nullptr;
    PlayerController* _playerController = nullptr;
    bool _shown = false;
    bool _holding = false;
    float _heldSeconds = 0.f;
    float _pulse = 0.f;
    engine::rx::Disposable _fingers;
};

}  // namespace skylane
