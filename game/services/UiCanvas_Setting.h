#pragma once
// The settings panel: sound and vibration switches with a mark each while on, the language choice
// (applied at once, kept in the profile for the next start), and the button that opens the
// cross-promotion page. Opened by OpenSettingPanel on the bus; made in the boot scene, it
// survives scene loads.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/services/IClientEventListener.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace skylane {

class UiCanvas_Setting : public engine::Component, public IClientEventListener {
public:
    // Settings-store key of the cross-promotion address, and the address used when it is absent
    // (empty: the channel's own more-games page).
    static constexpr const char* MoreGamesKey = "moreGamesUrl";
    engine::Button* BtnClose = nullptr;
    engine::Button* BtnToggleSound = nullptr;
    engine::Button* BtnToggleVertial = nullptr;
    engine::Button* BtnMoreGames = nullptr;
    engine::GameObject* ObjSoundSign = nullptr;
    engine::GameObject* ObjVertialSign = nullptr;
    // One button per language, with the mark shown while it is the current one.
    struct LanguageChoice {
        std::string code;
        engine::Button* button = nullptr;
        engine::GameObject* sign = nullptr;
    };
    std::vector<LanguageChoice> languages;
    std::string defaultMoreGamesUrl;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }
    void show();
    void ShowSound();
    void ShowVertial();
    void OnClickToggleSound();
    void OnClickToggleVertial();
    void ShowLanguage();
    void OnClickLanguage(const std::string& code);
    void OnClickMoreGames();
    void OnClickClose();
    void OnClientEventHandler(ClientEventType type, const ClientEventParams& param) override;
    // The address the cross-promotion button opens (the setting, else the default); empty for none.
    std::string MoreGamesUrl() const;

private:
    engine::Weak<engine::Button> _close;
};

// The game panel: shown over the race, it asks for a banner on the channels that want one there.
class GamePanel : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
};

}  // namespace skylane
