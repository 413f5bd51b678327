/*
 * Creates the basic widgets that the screens are composed of and returns the component a caller
 * will go on to adjust. Group places an empty rectangle; Panel, Icon and Label add a graphic to
 * one, and Circle, Bar, BigButton, Sweep and Pill combine those. Panels and icons ignore touches
 * unless a caller switches them on. SetCount, PlaySound and OnClick serve finished widgets:
 * refreshing a number and giving buttons their sound and action.
 */
#include "game/screens/ScreenKit.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/audio/SoundManager.h"
#include "game/screens/Formatter.h"
#include "game/screens/ShineEffect.h"

namespace skylane {
using namespace engine;

Canvas* ScreenKit::MakeCanvas(GameObject* go, int sortingOrder) {
    // An object that already has a RectTransform keeps it, so this works on both plain and UI
    // objects.
    if (!go->GetComponent<RectTransform>()) go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

RectTransform* ScreenKit::Group(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* rt = CreateUiObject(name, parent);
    rt->Place(anchor, pos, size);
    return rt;
}

Image* ScreenKit::Panel(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                        Color color, float radius) {
    auto* img = Group(parent, name, anchor, pos, size)->gameObject()->AddComponent<Image>();
    img->shape = ImageShape::RoundedRect;
    img->cornerRadius = radius;
    img->color = color;
    img->raycastTarget = false;  // panels leave fingers to the race; buttons take them
    return img;
}

Image* ScreenKit::Circle(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, float diameter,
                         Color color) {
    // Goes through Panel for placing, colour and raycast setting, then swaps the shape; a square
    // box keeps the disc round.
    auto* img = Panel(parent, name, anchor, pos, {diameter, diameter}, color, diameter * 0.5f);
    img->shape = ImageShape::Circle;
    return img;
}

Image* ScreenKit::Icon(Transform* parent, UiIcon icon, Vector2 anchor, Vector2 pos, float size, Color color) {
    auto* img = Group(parent, "Icon", anchor, pos, {size, size})->gameObject()->AddComponent<Image>();
    img->shape = ImageShape::Icon;
    img->icon = icon;
    img->color = color;
    img->raycastTarget = false;
    return img;
}

Text* ScreenKit::Label(Transform* parent, const std::string& s, Vector2 anchor, Vector2 pos, Vector2 box, float size,
                       Color color, TextAnchor align) {
    auto* t = Group(parent, "Text", anchor, pos, box)->gameObject()->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    // Without wrapping a long text stays on one line, so the box must be wide enough for every
    // language shown in it.
    t->wrap = false;
    t->effect = TextEffect::Outline;
    t->effectColor = Outline;
    // The outline grows with the font: size 112 gets 8 units. Callers that want a heavier one
    // overwrite it.
    t->effectDistance = size / 14.f;
    return t;
}

Slider* ScreenKit::Bar(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                       Color fill) {
    // The fill is inset by 6 on every side and its radius is 6 smaller, so both outlines stay
    // parallel: a 48-high bar has radii of 24 and 18. The height must be over 12 for any fill to
    // remain.
    float r = size.y * 0.5f;
    auto* track = Panel(parent, name, anchor, pos, size, Color(0.f, 0.f, 0.f, 0.5f), r);
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->interactable = false;  // a display, not a control
    // A slider that isn't interactable takes its disabled colour, and white leaves the track's own
    // colour as it is.
    slider->disabledColor = White;
    auto* area = CreateUiObject("Fill Area", track->transform());
    area->Stretch(6.f);
    auto* fillRt = CreateUiObject("Fill", area->transform());
    auto* img = fillRt->gameObject()->AddComponent<Image>();
    img->shape = ImageShape::RoundedRect;
    img->cornerRadius = r - 6.f;
    img->color = fill;
    img->raycastTarget = false;
    // A light stripe along the top of the tube reads as glass over the fill.
    Panel(track->transform(), "Gloss", {0.5f, 1.f}, {0.f, -size.y * 0.24f}, {size.x - 2.f * r, size.y * 0.2f},
          Color(1.f, 1.f, 1.f, 0.22f), size.y * 0.1f);
    slider->fillRect = fillRt;
    slider->targetGraphic = track;
    slider->SetValueWithoutNotify(0.f);
    return slider;
}

Button* ScreenKit::BigButton(Transform* parent, const std::string& name, const std::string& caption, Vector2 anchor,
                             Vector2 pos, Vector2 size, Color color, bool withIcon, UiIcon icon) {
    float r = size.y * 0.38f;
    // The button is the group of a shadow and a face, so showing, hiding and scaling it moves both.
    auto* group = Group(parent, name, anchor, pos, size);
    Panel(group->transform(), "Shadow", {0.5f, 0.5f}, {0.f, -12.f}, size, Color(0.f, 0.f, 0.f, 0.35f), r);
    auto* face = Panel(group->transform(), "Face", {0.5f, 0.5f}, {0.f, 0.f}, size, color, r);
    // The face takes the touch for the Button on its parent group. Callers reach the face through
    // targetGraphic to add icons, and the caption as the only Text below the button.
    face->raycastTarget = true;
    auto* button = group->gameObject()->AddComponent<Button>();
    button->targetGraphic = face;
    Panel(face->transform(), "Shine", {0.5f, 1.f}, {0.f, -size.y * 0.2f}, {size.x - 2.f * r, size.y * 0.26f},
          Color(1.f, 1.f, 1.f, 0.2f), size.y * 0.13f);
    float textShift = 0.f;
    if (withIcon) {
        float iconSize = size.y * 0.5f;
        Icon(face->transform(), icon, {0.f, 0.5f}, {r + iconSize * 0.5f, 0.f}, iconSize, White);
        // The caption moves right by half the icon. For a 180-high button the icon is 90 wide,
        // centred 113.4 from the left edge, and the text moves by 45.
        textShift = iconSize * 0.5f;
    }
    Label(face->transform(), caption, {0.5f, 0.5f}, {textShift, 0.f}, {size.x, size.y}, size.y * 0.42f);
    return button;
}

Image* ScreenKit::Sweep(Transform* face, Vector2 size, float radius) {
    // The clipping area has the face's size set explicitly: the sweep measures it when it starts,
    // which may be before the first layout of a group that was just shown.
    auto* area = Group(face, "ShineArea", {0.5f, 0.5f}, {0.f, 0.f}, size);
    area->gameObject()->AddComponent<RectMask>()->cornerRadius = radius;
    // First among the face's children, so the icon and caption created before it still draw on
    // top.
    area->transform()->SetSiblingIndex(0);
    // A slanted band, starting one face height left of the face and running to its right edge.
    auto* band = Panel(area->transform(), "Shine", {0.f, 0.5f}, {-size.y, 0.f}, {size.y * 0.42f, size.y * 2.f},
                       Color(1.f, 1.f, 1.f, 0.55f), size.y * 0.1f);
    band->transform()->SetLocalEulerAngles({0.f, 0.f, -22.f});
    band->gameObject()->AddComponent<ShineEffect>();
    return band;
}

// The children are made in the order badge, icon, text. BuildGameplayScreen fetches the icon as
// child 1, so keep this order. The text box starts where the round badge ends: in a 340 x 100 pill
// it is 240 wide and shifted by 50, covering 100 to 340.
Text* ScreenKit::Pill(Transform* parent, const std::string& name, UiIcon icon, Color iconColor, Vector2 anchor,
                      Vector2 pos, Vector2 size) {
    auto* pill = Panel(parent, name, anchor, pos, size, Shade, size.y * 0.5f);
    float iconSize = size.y * 0.95f;
    Circle(pill->transform(), "Badge", {0.f, 0.5f}, {size.y * 0.5f, 0.f}, size.y, Color(0.f, 0.f, 0.f, 0.35f));
    Icon(pill->transform(), icon, {0.f, 0.5f}, {size.y * 0.5f, 0.f}, iconSize * 0.82f, iconColor);
    return Label(pill->transform(), "0", {0.5f, 0.5f}, {size.y * 0.5f, 0.f}, {size.x - size.y, size.y}, size.y * 0.58f);
}

void ScreenKit::SetCount(Text* text, int& shown, int value, bool money) {
    // `shown` is the caller's record of the last value. An empty text is written even when the
    // value matches, so a counter that starts at 0 still shows its 0.
    if (!text || (value == shown && !text->text.empty())) return;
    shown = value;
    if (money)
        text->text = Formatter::Money(value);
    else
        text->text = fmt::format("{}", value);
}

void ScreenKit::PlaySound(GameSound sound) {
    if (SoundManager::HasInstance()) SoundManager::Instance()->PlaySound(sound);
}

// Each call adds a listener, so binding a button twice runs both actions. An empty action still
// gives the click sound, and a null button is ignored.
void ScreenKit::OnClick(Button* button, std::function<void()> action) {
    if (!button) return;
    button->onClick.AddListener([action = std::move(action)] {
        PlaySound(ClickSound);
        if (action) action();
    });
}

}  // namespace skylane
