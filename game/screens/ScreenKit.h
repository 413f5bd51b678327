#pragma once
// The building blocks the race screens are laid out with: rounded panels, outlined labels, icons,
// bars and buttons in the game's colours. Positions and sizes are reference pixels of the
// 1080 x 1920 canvas; `anchor` is the point of the parent the position is measured from.
#include <functional>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/audio/GameSound.h"

namespace engine {
class Canvas;
class GameObject;
class RectTransform;
class Transform;
class Slider;
class Button;
}  // namespace engine

namespace skylane {

struct ScreenKit {
    static constexpr engine::Color Coin{1.f, 0.773f, 0.192f, 1.f};      // gold
    static constexpr engine::Color Diamond{0.247f, 0.847f, 1.f, 1.f};   // cyan
    static constexpr engine::Color Fuel{1.f, 0.541f, 0.165f, 1.f};      // orange
    static constexpr engine::Color Repair{0.298f, 0.878f, 0.478f, 1.f}; // green
    static constexpr engine::Color Alert{1.f, 0.302f, 0.251f, 1.f};
    static constexpr engine::Color Play{0.184f, 0.749f, 0.357f, 1.f};
    static constexpr engine::Color Navy{0.106f, 0.184f, 0.369f, 1.f};
    static constexpr engine::Color Shade{0.f, 0.f, 0.f, 0.45f};
    static constexpr engine::Color Outline{0.05f, 0.08f, 0.2f, 0.9f};
    static constexpr engine::Color White{1.f, 1.f, 1.f, 1.f};

    // Makes `go` a screen-filling canvas drawn above canvases of lower order.
    static engine::Canvas* MakeCanvas(engine::GameObject* go, int sortingOrder);
    // A rectangle without a graphic (a group to show and hide).
    static engine::RectTransform* Group(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                                        engine::Vector2 pos, engine::Vector2 size);
    static engine::Image* Panel(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                                engine::Vector2 pos, engine::Vector2 size, engine::Color color, float radius);
    static engine::Image* Circle(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                                 engine::Vector2 pos, float diameter, engine::Color color);
    static engine::Image* Icon(engine::Transform* parent, engine::UiIcon icon, engine::Vector2 anchor,
                               engine::Vector2 pos, float size, engine::Color color);
    // White outlined text in a box; `size` is the font size.
    static engine::Text* Label(engine::Transform* parent, const std::string& text, engine::Vector2 anchor,
                               engine::Vector2 pos, engine::Vector2 box, float size, engine::Color color = White,
                               engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
    // A rounded bar whose fill follows the slider value.
    static engine::Slider* Bar(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                               engine::Vector2 pos, engine::Vector2 size, engine::Color fill);
    // A raised, rounded button with an optional icon left of its caption.
    static engine::Button* BigButton(engine::Transform* parent, const std::string& name, const std::string& caption,
                                     engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size,
                                     engine::Color color, bool withIcon = false,
                                     engine::UiIcon icon = engine::UiIcon::Play);
    // A highlight that sweeps across `face` every few seconds, cut to the face's rounded outline
    // (`size` and `radius` as the face was made); drawn under the face's icon and caption.
    static engine::Image* Sweep(engine::Transform* face, engine::Vector2 size, float radius);
    // A dark pill with an icon on its left; returns the text for the amount.
    static engine::Text* Pill(engine::Transform* parent, const std::string& name, engine::UiIcon icon,
                              engine::Color iconColor, engine::Vector2 anchor, engine::Vector2 pos,
                              engine::Vector2 size);
    // Shows `value` (money format or plain decimal) when it differs from `shown`; text is only
    // rebuilt on a change.
    static void SetCount(engine::Text* text, int& shown, int value, bool money);
    // Plays a sound effect when the scene has a sound manager.
    static void PlaySound(GameSound sound);
    // Binds a button: the click sound, then the action.
    static void OnClick(engine::Button* button, std::function<void()> action);
    static constexpr GameSound ClickSound = GameSound::UIShopItemClick;
};

}  // namespace skylane
