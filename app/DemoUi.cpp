/*
 * Builds a sample screen out of the UI widgets, from the backdrop through the top bar, title, race
 * panel and level grid to the buttons at the bottom. Small helpers each create one object, place
 * it and return its component, so the builder can adjust or wire it afterwards. Objects are made
 * back to front, since later siblings are drawn over earlier ones. The values shown are fixed, and
 * the listeners only write log lines.
 */
#include "app/DemoUi.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace app {
namespace {

using namespace engine;

const Color Gold = Color::FromHex(0xFFC531);
const Color Cyan = Color::FromHex(0x3FD8FF);
const Color PanelBlue = Color::FromHex(0x1B2F5E);
const Color Cell = Color::FromHex(0x2A4A8C);

// The position is that of the panel's middle, measured from the anchor. A radius of half the
// height gives round ends, as with 50 on the bars that are 100 high. The image keeps its default
// raycastTarget; callers switch it off for panels that are only decoration.
Image* Panel(Transform* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size, Color c, float radius) {
    auto* rt = CreateUiObject(name, parent);
    rt->Place(anchor, pos, size);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->shape = ImageShape::RoundedRect;
    img->cornerRadius = radius;
    img->color = c;
    return img;
}

// The text fills its parent and is aligned inside it, so the parent decides where it appears. A
// caption that needs a place of its own therefore gets an empty holder object first, and callers
// nudge a text sideways through anchoredPosition.
Text* Label(Transform* parent, const std::string& s, float size, Color c, TextAnchor align = TextAnchor::MiddleCenter,
            bool outline = true) {
    auto* rt = CreateUiObject("Text", parent);
    rt->Stretch();
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = c;
    t->alignment = align;
    if (outline) {
        t->effect = TextEffect::Outline;
        t->effectColor = Color(0.05f, 0.08f, 0.2f, 0.9f);
        // Scales the outline with the text: size 56 gets 4 units, size 44 a little over 3.
        t->effectDistance = size / 14.f;
    }
    return t;
}

Image* Icon(Transform* parent, UiIcon icon, Vector2 anchor, Vector2 pos, float size, Color c) {
    auto* rt = CreateUiObject("Icon", parent);
    rt->Place(anchor, pos, {size, size});
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->shape = ImageShape::Icon;
    img->icon = icon;
    img->color = c;
    // Icons lie on top of buttons and must not take the pointer from them.
    img->raycastTarget = false;
    return img;
}

// Anchored to the middle of the bottom edge. The label serves as both the object's name and its
// text. The returned Button sits on the face, and the caller adds the click listener.
Button* BigButton(Transform* parent, const char* label, UiIcon icon, Vector2 pos, Vector2 size, Color c) {
    // Shadow under the face gives the button some depth.
    Panel(parent, "ButtonShadow", {0.5f, 0}, pos + Vector2(0, -12), size, Color(0, 0, 0, 0.35f), 48)->raycastTarget = false;
    // Created after its shadow so that it covers it, leaving a strip of 12 units showing below.
    auto* face = Panel(parent, label, {0.5f, 0}, pos, size, c, 48);
    auto* b = face->gameObject()->AddComponent<Button>();
    // For a button of 460 by 170 the shine is 420 wide and 51 high, with its middle 30.6 below the
    // top edge, so it stays within the upper part of the face. It lets the pointer through to the
    // button.
    Panel(face->transform(), "Shine", {0.5f, 1}, {0, -size.y * 0.18f}, {size.x - 40, size.y * 0.3f}, Color(1, 1, 1, 0.18f), 30)
        ->raycastTarget = false;
    Icon(face->transform(), icon, {0, 0.5f}, {90, 0}, 90, Color(1, 1, 1, 1));
    auto* t = Label(face->transform(), label, 64, Color(1, 1, 1, 1));
    t->rectTransform()->Stretch();
    // Moves the text right to balance the icon, which covers 45 to 135 units from the left edge.
    t->rectTransform()->anchoredPosition = {40, 0};
    return b;
}

}  // namespace

void BuildUiDemo() {
    Canvas* canvas = Canvas::Create("DemoCanvas");
    Transform* root = canvas->transform();

    // Backdrop: deep blue with soft light circles.
    auto* bg = CreateUiObject("Backdrop", root);
    bg->Stretch();
    auto* bgImg = bg->gameObject()->AddComponent<Image>();
    bgImg->color = Color::FromHex(0x0E1A3A);
    bgImg->raycastTarget = false;
    // Position from the middle of the screen, radius and alpha. The radius is doubled below
    // because Place takes the full width and height.
    const struct {
        Vector2 pos;
        float r;
        float a;
    } glows[] = {{{-300, 500}, 700, 0.10f}, {{420, -200}, 600, 0.08f}, {{-200, -700}, 500, 0.07f}};
    for (auto& g : glows) {
        auto* rt = CreateUiObject("Glow", root);
        rt->Place({0.5f, 0.5f}, g.pos, {g.r * 2, g.r * 2});
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->shape = ImageShape::Circle;
        img->color = Color(0.35f, 0.55f, 1.f, g.a);
        img->raycastTarget = false;
    }

    // Top bar: coins, diamonds, settings.
    auto* coins = Panel(root, "Coins", {0, 1}, {230, -90}, {380, 100}, Color(0, 0, 0, 0.45f), 50);
    Icon(coins->transform(), UiIcon::Coin, {0, 0.5f}, {50, 0}, 84, Gold);
    Label(coins->transform(), "1.2K", 56, Color(1, 1, 1, 1))->rectTransform()->anchoredPosition = {30, 0};
    auto* gems = Panel(root, "Diamonds", {0, 1}, {640, -90}, {380, 100}, Color(0, 0, 0, 0.45f), 50);
    Icon(gems->transform(), UiIcon::Diamond, {0, 0.5f}, {50, 0}, 80, Cyan);
    Label(gems->transform(), "35", 56, Color(1, 1, 1, 1))->rectTransform()->anchoredPosition = {30, 0};
    auto* gear = Panel(root, "Settings", {1, 1}, {-95, -90}, {110, 110}, Color(0, 0, 0, 0.45f), 55);
    gear->shape = ImageShape::Circle;
    gear->gameObject()->AddComponent<Button>();
    Icon(gear->transform(), UiIcon::Gear, {0.5f, 0.5f}, {0, 0}, 76, Color(0.9f, 0.93f, 1.f, 1));

    // Title.
    auto* title = CreateUiObject("Title", root);
    title->Place({0.5f, 1}, {0, -260}, {1000, 170});
    auto* titleText = Label(title->transform(), "关卡 1", 130, Gold);
    // Replaces the width that Label worked out, 130 / 14 or about 9.3.
    titleText->effectDistance = 9;

    // Race panel: speed slider and place badge.
    auto* race = Panel(root, "RacePanel", {0.5f, 1}, {0, -500}, {980, 250}, PanelBlue, 40);
    auto* speedLabel = CreateUiObject("SpeedLabel", race->transform());
    speedLabel->Place({0, 1}, {170, -70}, {260, 90});
    Label(speedLabel->transform(), "速度", 60, Color(1, 1, 1, 1));
    auto* sliderRt = CreateUiObject("Slider", race->transform());
    // Runs from 50 to 610 units across the 980 wide panel; the place badge starts at 785, so the
    // two do not touch.
    sliderRt->Place({0, 0}, {330, 80}, {560, 56});
    auto* track = sliderRt->gameObject()->AddComponent<Image>();
    track->shape = ImageShape::RoundedRect;
    track->cornerRadius = 28;
    track->color = Color(0, 0, 0, 0.5f);
    auto* slider = sliderRt->gameObject()->AddComponent<Slider>();
    auto* fill = CreateUiObject("Fill", sliderRt->transform());
    auto* fillImg = fill->gameObject()->AddComponent<Image>();
    fillImg->shape = ImageShape::RoundedRect;
    fillImg->cornerRadius = 28;
    fillImg->color = Color::FromHex(0x4CE07A);
    // The fill lies over the track, so it lets the pointer through to the slider beneath.
    fillImg->raycastTarget = false;
    // The fill is handed over before SetValue, so the value is set on a slider that already has
    // the rectangle to show it with.
    slider->fillRect = fill;
    slider->targetGraphic = track;
    slider->SetValue(0.65f);
    auto* badge = Panel(race->transform(), "Place", {1, 0.5f}, {-110, 0}, {170, 170}, Gold, 85);
    badge->shape = ImageShape::Circle;
    auto* ring = CreateUiObject("Ring", badge->transform());
    ring->Stretch(8);
    auto* ringImg = ring->gameObject()->AddComponent<Image>();
    ringImg->shape = ImageShape::Ring;
    ringImg->ringThickness = 8;
    ringImg->color = Color(1, 1, 1, 0.8f);
    Label(badge->transform(), "3rd", 64, Color(1, 1, 1, 1));

    // Level grid: 12 cells, 4 per row.
    auto* gridPanel = Panel(root, "LevelGrid", {0.5f, 0.5f}, {0, -30}, {980, 720}, Color(0.1f, 0.16f, 0.34f, 0.92f), 40);
    auto* grid = gridPanel->gameObject()->AddComponent<GridLayoutGroup>();
    // Four columns take 4 * 210 + 3 * 24 = 912 of the 980 units across, and three rows take 3 *
    // 200 + 2 * 24 = 648 of 720. Larger cells or gaps soon need a larger panel.
    grid->cellSize = {210, 200};
    grid->spacing = {24, 24};
    grid->columns = 4;
        grid->childAlignment = GridAlignment::MiddleCenter;
    // Read with the same index as the tints below, so the two lists must stay in step. The last
    // two are locks and match the i < 10 tests in the loop.
    const UiIcon icons[12] = {UiIcon::Coin,  UiIcon::Diamond, UiIcon::Key,  UiIcon::Bomb,  UiIcon::Fuel,  UiIcon::Wrench,
                              UiIcon::Star,  UiIcon::Play,    UiIcon::Gear, UiIcon::Arrow, UiIcon::Lock,  UiIcon::Lock};
    const Color tints[12] = {Gold, Cyan, Gold, Color::FromHex(0x3A3F55), Color::FromHex(0xFF5A4A), Color::FromHex(0xC8D2E8),
                             Gold, Color::FromHex(0x4CE07A), Color::FromHex(0xC8D2E8), Color::FromHex(0x4CE07A),
                             Color::FromHex(0x9AA6C4), Color::FromHex(0x9AA6C4)};
    for (int i = 0; i < 12; ++i) {
        // Gets no position here, because the grid layout on the parent arranges its children.
        auto* cell = CreateUiObject("Cell", gridPanel->transform());
        auto* img = cell->gameObject()->AddComponent<Image>();
        img->shape = ImageShape::RoundedRect;
        img->cornerRadius = 30;
        img->color = i < 10 ? Cell : Color::FromHex(0x1E2D52);
        auto* btn = cell->gameObject()->AddComponent<Button>();
        btn->interactable = i < 10;
        // White as the disabled tint leaves the locked cells in the dark colour chosen above
        // instead of fading them further.
        btn->disabledColor = Color(1, 1, 1, 1);
        Icon(cell->transform(), icons[i], {0.5f, 0.5f}, {0, 20}, 104, tints[i]);
        auto* caption = CreateUiObject("Caption", cell->transform());
        caption->Place({0.5f, 0}, {0, 32}, {200, 56});
        Label(caption->transform(), std::to_string(i + 1), 44, Color(1, 1, 1, i < 10 ? 1.f : 0.5f));
        // A copy for the listener to capture by value, since the click comes long after the loop
        // counter is gone. It counts from 1, like the caption.
        int level = i + 1;
        btn->onClick.AddListener([level] { Log::Info("[DemoUi] level {} chosen", level); });
    }

    // Toast.
    auto* toast = Panel(root, "Toast", {0.5f, 0}, {0, 468}, {560, 100}, Color(0, 0, 0, 0.7f), 55);
    toast->raycastTarget = false;
    Label(toast->transform(), "金币不足!", 58, Color::FromHex(0xFFE08A), TextAnchor::MiddleCenter, false);

    // Big buttons.
    auto* play = BigButton(root, "开始", UiIcon::Play, {-245, 300}, {460, 170}, Color::FromHex(0x2FBF5B));
    play->onClick.AddListener([] { Log::Info("[DemoUi] play"); });
    auto* shop = BigButton(root, "商店", UiIcon::Star, {245, 300}, {460, 170}, Color::FromHex(0xFF8A2A));
    shop->onClick.AddListener([] { Log::Info("[DemoUi] shop"); });

    // Hold area along the bottom, like the race throttle.
    auto* hold = Panel(root, "HoldToFly", {0.5f, 0}, {0, 110}, {980, 120}, Color(1, 1, 1, 0.08f), 60);
    // Reports press and release separately, which a throttle needs because it acts for as long as
    // the finger stays down; a Button's onClick gives a single event.
    auto* area = hold->gameObject()->AddComponent<HoldArea>();
    area->onPress.AddListener([] { Log::Info("[DemoUi] hold"); });
    area->onRelease.AddListener([] { Log::Info("[DemoUi] release"); });
    Icon(hold->transform(), UiIcon::Arrow, {0, 0.5f}, {80, 0}, 70, Color(1, 1, 1, 0.7f));
    Label(hold->transform(), "按住加速", 50, Color(1, 1, 1, 0.85f), TextAnchor::MiddleCenter, false);
}

}  // namespace app
