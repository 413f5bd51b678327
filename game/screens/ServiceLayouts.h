#pragma once
// Layouts of the boot screen and of the panels that live for the whole run: the mock advertising
// overlays, the settings panel and the toast (made in the boot scene, they survive scene loads),
// and the consumables popup of the menu. Every caption comes from the language table and follows
// language changes; every button clicks.
namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace skylane {

class ConsumablePopup;
class FirstIn;

struct ServiceLayouts {
    // Canvas orders above the race screens (which use 0..2).
    static constexpr int BootOrder = 5, PopupOrder = 8, SettingOrder = 10, AdOrder = 20, ToastOrder = 30;
    // Reference pixels at the bottom of the screen a shown banner covers (its strip and the margins).
    static constexpr float BannerStrip = 132.f, BannerHeight = 120.f;

    // The boot screen (a root of its own, gone with the boot scene) and its FirstIn, which keeps
    // itself across loads. `language` is the run's language.
    static FirstIn* BuildBootScene(const char* language);
    // Overlays, settings panel and toast; each keeps itself across loads.
    static void BuildPersistentPanels(const char* moreGamesUrl);
    static ConsumablePopup* BuildConsumablePopup(engine::Transform* parent);

    // A label whose text is the table's text for key, kept up to date.
    static engine::Text* Localize(engine::Text* label, const char* key);
    // The UI click sound on every press of the button.
    static engine::Button* WithClick(engine::Button* button);
};

}  // namespace skylane
