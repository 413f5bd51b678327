/*
 * Builds the object trees of the menu, race, finish and treasure screens in code and connects them
 * to the components that run them. Each builder makes a canvas, lays out its widgets with
 * ScreenKit, then adds the screen component and fills its fields, so the component's object
 * references point at finished widgets. Sliding groups are laid out at their resting place, and
 * their off-screen start is derived from it. Pieces needed many times, such as popups and flying
 * icons, are Templates: functions that create a new object under a given parent. Creation order
 * matters throughout, as later siblings draw over earlier ones.
 */
#include "game/screens/ScreenLayouts.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/screens/BoostItemPresenter.h"
#include "game/screens/ChestBonusGame.h"
#include "game/screens/ChestIntroduction.h"
#include "game/screens/ChestItem.h"
#include "game/screens/Collecting.h"
#include "game/screens/ConsumableResource.h"
#include "game/screens/Formatter.h"
#include "game/screens/GameplayScreen.h"
#include "game/screens/ImageCounter.h"
#include "game/screens/ImageFlash.h"
#include "game/screens/KeysCounter.h"
#include "game/screens/LevelFinishScreen.h"
#include "game/screens/MenuScreen.h"
#include "game/screens/ModelStage.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ServiceLayouts.h"
#include "game/screens/TextCounter.h"
#include "game/screens/TextPopupAnimation.h"
#include "game/screens/TreasureScreen.h"

namespace skylane {
using namespace engine;
using K = ScreenKit;

namespace {

// Anchors are fractions of the parent's rectangle with y pointing up. An offset from Top is
// therefore negative to go down into the parent, and one from Bottom is positive to go up.
constexpr Vector2 Top{0.5f, 1.f}, Bottom{0.5f, 0.f}, Centre{0.5f, 0.5f}, TopLeft{0.f, 1.f}, TopRight{1.f, 1.f},
    Left{0.f, 0.5f}, Right{1.f, 0.5f};
const Color Gold = K::Coin;
// A bare `Panel` in this code is this colour; the function that makes a panel is always written
// K::Panel.
const Color Panel = Color(0.075f, 0.13f, 0.29f, 0.86f);
const Color Card = Color(0.11f, 0.19f, 0.4f, 0.92f);
const Color Orange = Color::FromHex(0xFF8A2A);
const Color Pink = Color::FromHex(0xE2458F);
const Color Violet = Color::FromHex(0x7B4DFF);
const Color Soft = Color(1.f, 1.f, 1.f, 0.88f);

// A label whose text comes from the language table (and follows a change of language).
Text* LocLabel(Transform* parent, const char* key, Vector2 anchor, Vector2 pos, Vector2 box, float size,
               Color color = K::White) {
    // The label starts empty and Localize puts in the text for `key`. The same Text comes back, so
    // callers can go on styling it.
    return ServiceLayouts::Localize(K::Label(parent, "", anchor, pos, box, size, color), key);
}

// A button whose caption comes from the language table.
Button* LocButton(Transform* parent, const char* name, const char* key, Vector2 anchor, Vector2 pos, Vector2 size,
                  Color color, bool withIcon = false, UiIcon icon = UiIcon::Play) {
    Button* b = K::BigButton(parent, name, "", anchor, pos, size, color, withIcon, icon);
    // BigButton creates its Text even for an empty caption, and it is the only one under the
    // button, so this lookup finds the caption.
    ServiceLayouts::Localize(b->gameObject()->GetComponentInChildren<Text>(), key);
    return b;
}

RectTransform* FullScreen(Transform* parent, const char* name) {
    auto* rt = CreateUiObject(name, parent);
    rt->Stretch();
    return rt;
}

// The letters of every place's suffix (1st, 2nd, 3rd, 4th).
constexpr std::u32string_view OrdinalLetters = U"stndrh";

// A gold disc with a white ring: place badges and level marks.
Image* Badge(Transform* parent, const char* name, Vector2 anchor, Vector2 pos, float d, Color face) {
    // The shadow is a sibling made before the disc, so it lies underneath. It doesn't follow when
    // the disc alone is moved, scaled or hidden; for that, put the badge in a group of its own and
    // animate the group.
    K::Circle(parent, std::string(name) + " Shadow", anchor, pos + Vector2(0.f, -8.f), d, Color(0.f, 0.f, 0.f, 0.3f));
    Image* disc = K::Circle(parent, name, anchor, pos, d, face);
    auto* ring = CreateUiObject("Ring", disc->transform());
    // The ring is inset by 5% of the diameter and 4.5% thick: a 190 badge has its ring 9.5 in from
    // the edge and 8.55 wide.
    ring->Stretch(d * 0.05f);
    auto* img = ring->gameObject()->AddComponent<Image>();
    img->shape = ImageShape::Ring;
    img->ringThickness = d * 0.045f;
    img->color = Color(1.f, 1.f, 1.f, 0.85f);
    img->raycastTarget = false;
    return disc;
}

// The counter sits on the text's own object. `postfix` is written after the number, as with the
// "%" of the boost cards.
TextCounter* Counter(Text* text, bool money, const char* postfix = "") {
    auto* c = text->gameObject()->AddComponent<TextCounter>();
    c->SetText(text);
    c->applyMoneyFormatter = money;
    c->postfix = postfix;
    // Past a thousand the money format writes "1.0K": that letter too comes with the first layout.
    if (money) text->laterGlyphs += Formatter::MoneyLetters;
    return c;
}

// Takes the group's current position as the finish, so call it after the group is placed and
// before anything moves it. Only the data is filled in; the group itself stays where it is. A card
// at y -330 with an offset of 600 starts at 270, above the top edge. The delay applies to showing
// only, and hiding takes 0.4 seconds for every group.
UIAnimation Slide(RectTransform* rt, Vector2 offscreen, float showDuration = 0.5f, float showDelay = 0.f) {
    UIAnimation a;
    a.transform = rt;
    a.positionFinish = rt->anchoredPosition;
    a.positionStart = rt->anchoredPosition + offscreen;
    a.showDuration = showDuration;
    a.hideDuration = 0.4f;
    a.showDelay = showDelay;
    return a;
}

ConsumableResource* Consumable(Transform* parent, const char* name, ResourceType type, UiIcon icon, Color tint,
                               Vector2 pos) {
    Vector2 size{290.f, 112.f};
    Text* amount = K::Pill(parent, name, icon, tint, Centre, pos, size);
    // Pill returns the amount text, whose parent is the pill itself; the widget and its button go
    // there.
    GameObject* pill = amount->transform()->parent()->gameObject();
    auto* widget = pill->AddComponent<ConsumableResource>();
    widget->resourceType = type;
    widget->amountText = amount;
    // Out of stock: a red mark on the pill's corner.
    Image* alert = K::Circle(pill->transform(), "Alert", TopRight, {-18.f, -14.f}, 58.f, K::Alert);
    K::Label(alert->transform(), "!", Centre, {0.f, 2.f}, {58.f, 58.f}, 44.f);
    // Hidden at the start. The mark is a child of the pill, so it moves with it and draws over its
    // corner.
    alert->gameObject()->SetActive(false);
    widget->alertImage = alert;
    // Tapping the pill or its alert opens the consumables popup.
    pill->GetComponent<Image>()->raycastTarget = true;
    pill->AddComponent<Button>();
    alert->raycastTarget = true;
    widget->alertButton = alert->gameObject()->AddComponent<Button>();
    widget->resourceSpriteIcon = icon;
    widget->resourceSpriteColor = tint;
    return widget;
}

// A card of the boost row: title, icon, fill percent, and a coin price tag or a video tag.
BoostItemPresenter* BoostCard(Transform* parent, const char* name, UiIcon icon, Color tint, Vector2 pos) {
    Vector2 size{320.f, 400.f};
    auto* group = K::Group(parent, name, Centre, pos, size);
    K::Panel(group->transform(), "Shadow", Centre, {0.f, -12.f}, size, Color(0.f, 0.f, 0.f, 0.35f), 44.f);
    auto* face = K::Panel(group->transform(), "Face", Centre, {0.f, 0.f}, size, Card, 44.f);
    // The face takes the touches for the Button on the group, the same arrangement as in
    // BigButton, so the whole card can be tapped.
    face->raycastTarget = true;
    auto* button = group->gameObject()->AddComponent<Button>();
    button->targetGraphic = face;
    auto* presenter = group->gameObject()->AddComponent<BoostItemPresenter>();
    Transform* f = face->transform();
    // Left empty here; the presenter gets the Text to write the title into.
    presenter->boosterTitle = K::Label(f, "", Top, {0.f, -52.f}, {300.f, 70.f}, 50.f);
    K::Circle(f, "IconBack", Top, {0.f, -150.f}, 120.f, Color(1.f, 1.f, 1.f, 0.12f));
    K::Icon(f, icon, Top, {0.f, -150.f}, 92.f, tint);
    presenter->boosterValueText = Counter(K::Label(f, "0%", Top, {0.f, -248.f}, {300.f, 70.f}, 56.f, Gold), false, "%");
    // A small marker at the icon's centre, 150 below the top of the card, that tells where the
    // ring burst of an upgrade belongs. Its 10 x 10 size matches the root that RingsTemplate
    // creates.
    presenter->ringsPosition = K::Group(f, "Rings", Top, {0.f, -150.f}, {10.f, 10.f})->transform();
    // Price tag: coins, or a video when the price is 0.
    auto* coins = K::Panel(f, "CoinTag", Bottom, {0.f, 56.f}, {270.f, 84.f}, K::Play, 42.f);
    K::Icon(coins->transform(), UiIcon::Coin, Left, {46.f, 0.f}, 60.f, Gold);
    presenter->priceText = Counter(K::Label(coins->transform(), "0", Centre, {28.f, 0.f}, {190.f, 84.f}, 50.f), true);
    presenter->currencyCoinsGroup = coins->gameObject();
    auto* ads = K::Panel(f, "VideoTag", Bottom, {0.f, 56.f}, {270.f, 84.f}, Violet, 42.f);
    K::Icon(ads->transform(), UiIcon::Play, Left, {46.f, 0.f}, 54.f, K::White);
    LocLabel(ads->transform(), "Boost.Free", Centre, {28.f, 0.f}, {190.f, 84.f}, 50.f);
    ads->gameObject()->SetActive(false);
    presenter->currencyAdsGroup = ads->gameObject();
    return presenter;
}

// A rising "+N" text; `icon` draws a currency icon left of it.
Template PopupTemplate(float size, Color color) {
    // Captures size and colour by value, because the template is called long after this function
    // has returned. The text is left empty for whoever spawns the popup to fill.
    return [size, color](Transform* parent) {
        auto* rt = CreateUiObject("Popup", parent);
        rt->Place(Centre, {0.f, 0.f}, {600.f, size * 1.4f});
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->fontSize = size;
        t->color = color;
        t->wrap = false;
        t->effect = TextEffect::Outline;
        t->effectColor = K::Outline;
        t->effectDistance = size / 12.f;
        auto* pop = rt->gameObject()->AddComponent<TextPopupAnimation>();
        pop->animationHeight = 220.f;
        pop->duration = 1.1f;
        return rt->gameObject();
    };
}

// A burst of rings over an upgraded card: three rings that grow and fade.
Template RingsTemplate() {
    return [](Transform* parent) {
        auto* rt = CreateUiObject("Rings", parent);
        rt->Place(Centre, {0.f, 0.f}, {10.f, 10.f});
        // The rings start 0.1 seconds apart and each runs for 0.6, so the last one ends at 0.8
        // seconds. Each grows from 36 to 312 units across while it fades; the middle one is white
        // between two gold ones.
        for (int i = 0; i < 3; ++i) {
            auto* ring = CreateUiObject("Ring", rt->transform());
            ring->Place(Centre, {0.f, 0.f}, {120.f, 120.f});
            auto* img = ring->gameObject()->AddComponent<Image>();
            img->shape = ImageShape::Ring;
            img->ringThickness = 10.f;
            img->color = i == 1 ? K::White : Gold;
            img->raycastTarget = false;
            ring->SetLocalScale(Vector3(0.3f, 0.3f, 1.f));
            Transform* t = ring->transform();
            Tweens::Scale(t, Vector3(2.6f, 2.6f, 1.f), 0.6f).SetDelay(0.1f * (float)i).SetEase(Ease::OutQuad);
            // The getter and setter hold a bare pointer to the image, so the tween is given the
            // ring as its target to tie it to that object.
            Tweens::ToAlpha([img] { return img->color; }, [img](Color c) { img->color = c; }, 0.f, 0.6f)
                .SetDelay(0.1f * (float)i)
                .SetTarget(ring->gameObject());
        }
        GameObject* go = rt->gameObject();
        // A tween that changes nothing, used as a one-second timer: it destroys the burst 0.2
        // seconds after the last ring has faded. Raise it if the rings are made slower or later,
        // or they will be cut off.
        Tweens::To([] { return 0.f; }, [](float) {}, 1.f, 1.f).SetTarget(go).OnComplete([go] { Destroy(go); });
        return go;
    };
}

// The tutorial hand: a fingertip pressing on the hold bar, drawn from rounded shapes.
GameObject* TutorialHand(Transform* parent) {
    // The parts are drawn in the order they are made. Each outline is 12 larger than its shape,
    // which leaves a rim of 6, and the palm comes after the finger so that it covers the finger's
    // base. The tap circle lies under the fingertip.
    auto* hand = K::Group(parent, "TutorialHand", Centre, {300.f, -60.f}, {200.f, 260.f});
    hand->SetLocalScale(Vector3(0.8f, 0.8f, 1.f));
    Color skin = Color::FromHex(0xFFE2C6), edge = Color(0.05f, 0.08f, 0.2f, 0.6f);
    Transform* h = hand->transform();
    K::Circle(h, "Tap", Centre, {-30.f, 120.f}, 90.f, Color(1.f, 1.f, 1.f, 0.4f));
    K::Panel(h, "Outline", Centre, {-30.f, 40.f}, {72.f, 170.f}, edge, 36.f);
    K::Panel(h, "Finger", Centre, {-30.f, 40.f}, {60.f, 158.f}, skin, 30.f);
    K::Panel(h, "PalmOutline", Centre, {10.f, -60.f}, {150.f, 150.f}, edge, 56.f);
    K::Panel(h, "Palm", Centre, {10.f, -60.f}, {138.f, 138.f}, skin, 50.f);
    K::Panel(h, "Thumb", Centre, {-62.f, -40.f}, {48.f, 96.f}, skin, 24.f);
    return hand->gameObject();
}

}  // namespace

Template ScreenLayouts::CoinIconTemplate() {
    return [](Transform* parent) {
        Image* img = K::Icon(parent, UiIcon::Coin, Centre, {0.f, 0.f}, 90.f, K::Coin);
        // Replaces the general name "Icon", so that flying coins can be told apart in the object
        // tree.
        img->gameObject()->name = "Flying Coin";
        return img->gameObject();
    };
}

// Opens the popup builder of this file to other code, with white as the fixed colour.
Template ScreenLayouts::FloatingTextTemplate(float size) { return PopupTemplate(size, K::White); }
Template ScreenLayouts::RingBurstTemplate() { return RingsTemplate(); }

Template ScreenLayouts::DiamondIconTemplate() {
    return [](Transform* parent) {
        Image* img = K::Icon(parent, UiIcon::Diamond, Centre, {0.f, 0.f}, 90.f, K::Diamond);
        img->gameObject()->name = "Flying Diamond";
        return img->gameObject();
    };
}

// Makes the widgets in drawing order, then hands them all to one MenuScreen. The field assignments
// at the end are the only link between the layout and the screen's behaviour, so a new widget that
// MenuScreen must reach needs one there.
MenuScreen* ScreenLayouts::BuildMenuScreen(Transform* parent) {
    GameObject* go = GameObject::Create("MenuScreen", parent);
    K::MakeCanvas(go, MenuOrder);
    Transform* root = go->transform();

    // The level card: caption and one mark per level of the cycle, the last one the bonus star.
    auto* levelCard = K::Panel(root, "Level", Top, {0.f, -330.f}, {720.f, 270.f}, Panel, 56.f);
    Text* levelText = K::Label(levelCard->transform(), "关卡 1", Top, {0.f, -95.f}, {700.f, 130.f}, 112.f, Gold);
    // Overrides the 8 that Label derives from the font size of 112.
    levelText->effectDistance = 9.f;
    std::vector<Image*> marks;
    constexpr int Marks = 4;
    for (int i = 0; i < Marks; ++i) {
        // Spreads the marks evenly around the card's centre, 120 apart: four of them stand at x
        // -180, -60, 60 and 180. The centring follows `Marks`, but the card's width doesn't.
        Vector2 pos{(i - (Marks - 1) * 0.5f) * 120.f, 62.f};
        // Each link is centred halfway back to the previous mark. Two discs of 54 leave a gap of
        // 66, which the 64-wide link nearly fills. It is made before its own mark, so the wider
        // star draws over the link's end.
        if (i > 0) K::Panel(levelCard->transform(), "Link", Bottom, pos - Vector2(60.f, 0.f), {64.f, 12.f},
                            Color(1.f, 1.f, 1.f, 0.25f), 6.f);
        marks.push_back(i == Marks - 1 ? K::Icon(levelCard->transform(), UiIcon::Star, Bottom, pos, 78.f, K::White)
                                       : K::Circle(levelCard->transform(), "Mark", Bottom, pos, 54.f, K::White));
    }

    // The bonus-level sign takes the card's place on a bonus level.
    auto* bonus = K::Panel(root, "BonusLevel", Top, {0.f, -330.f}, {720.f, 270.f}, Color(0.42f, 0.2f, 0.05f, 0.88f), 56.f);
    K::Icon(bonus->transform(), UiIcon::Star, Centre, {-250.f, 0.f}, 150.f, Gold);
    K::Icon(bonus->transform(), UiIcon::Star, Centre, {250.f, 0.f}, 150.f, Gold);
    LocLabel(bonus->transform(), "Menu.BonusLevel", Centre, {0.f, 0.f}, {420.f, 140.f}, 96.f, Gold)->effectDistance = 8.f;

    // Shop and settings under the card, sliding in together.
    auto* store = K::Group(root, "Store", Top, {0.f, -560.f}, {1000.f, 200.f});
    // The caption is empty because the icon takes the middle of the face. The name stands below
    // the button as a separate label in the store group, so it slides along with it.
    Button* shopButton = K::BigButton(store->transform(), "ShopButton", "", Centre, {-380.f, 20.f}, {170.f, 150.f}, Pink);
    K::Icon(shopButton->targetGraphic->transform(), UiIcon::Diamond, Centre, {0.f, 0.f}, 110.f, K::White);
    LocLabel(store->transform(), "Menu.Shop", Centre, {-380.f, -80.f}, {220.f, 60.f}, 46.f);
    Button* settingsButton = K::BigButton(store->transform(), "SettingsButton", "", Centre, {380.f, 20.f}, {170.f, 150.f},
                                          K::Navy);
    K::Icon(settingsButton->targetGraphic->transform(), UiIcon::Gear, Centre, {0.f, 0.f}, 104.f, K::White);
    LocLabel(store->transform(), "Menu.Settings", Centre, {380.f, -80.f}, {220.f, 60.f}, 46.f);

    // The three boosts.
    auto* boosters = K::Group(root, "Boosters", Bottom, {0.f, 960.f}, {1040.f, 420.f});
    // Three cards of 320 at a spacing of 345 leave gaps of 25 and take up 1010 of the group's
    // 1040.
    BoostItemPresenter* speed = BoostCard(boosters->transform(), "SpeedBoost", UiIcon::Arrow, K::Fuel, {-345.f, 0.f});
    BoostItemPresenter* coin = BoostCard(boosters->transform(), "CoinBonusBoost", UiIcon::Coin, Gold, {0.f, 0.f});
    BoostItemPresenter* accel = BoostCard(boosters->transform(), "AccelerationBoost", UiIcon::Play, K::Repair, {345.f, 0.f});

    // Fuel and repair stocks with the refill countdown between them.
    auto* resources = K::Group(root, "Resources", Bottom, {0.f, 600.f}, {760.f, 120.f});
    // The pills are 290 wide and centred at -220 and 220, so their inner edges are at -75 and 75.
    // The 140-wide timer fits between them with 5 to spare on each side.
    ConsumableResource* fuel =
        Consumable(resources->transform(), "Fuel", ResourceType::Fuel, UiIcon::Fuel, K::Fuel, {-220.f, 0.f});
    ConsumableResource* repair =
        Consumable(resources->transform(), "Repair", ResourceType::Repair, UiIcon::Wrench, K::Repair, {220.f, 0.f});
    Text* timer = K::Label(resources->transform(), "", Centre, {0.f, 0.f}, {140.f, 60.f}, 38.f, Soft);

    // Hold to play: the whole screen takes the hold, the bar says so; it stays clear of the banner.
    auto* hold = K::Group(root, "HoldToPlay", Bottom, {0.f, 330.f}, {780.f, 180.f});
    K::Panel(hold->transform(), "Shadow", Centre, {0.f, -12.f}, {780.f, 180.f}, Color(0.f, 0.f, 0.f, 0.35f), 90.f);
    // Put together from panels instead of BigButton: it has no Button and its parts ignore
    // raycasts, so a finger on the bar isn't caught by it and counts as a hold on the screen.
    auto* face = K::Panel(hold->transform(), "Face", Centre, {0.f, 0.f}, {780.f, 180.f}, K::Play, 90.f);
    K::Panel(face->transform(), "Gloss", Top, {0.f, -38.f}, {600.f, 46.f}, Color(1.f, 1.f, 1.f, 0.2f), 23.f);
    K::Circle(face->transform(), "IconBack", Left, {100.f, 0.f}, 130.f, Color(1.f, 1.f, 1.f, 0.22f));
    K::Icon(face->transform(), UiIcon::Play, Left, {106.f, 0.f}, 84.f, K::White);
    LocLabel(face->transform(), "Menu.HoldToPlay", Centre, {20.f, 0.f}, {500.f, 180.f}, 84.f);
    LocLabel(hold->transform(), "Menu.HoldHint", Centre, {0.f, 140.f}, {900.f, 70.f}, 44.f, Soft);
    // A child of the hold group, so the hand slides in and out with the bar it points at.
    GameObject* hand = TutorialHand(hold->transform());

    auto* menu = go->AddComponent<MenuScreen>();
    menu->popupTemplate = PopupTemplate(80.f, Gold);
    menu->ringsTemplate = RingsTemplate();
    // The groups arrive one after another through their delays: the cards finish at 0.5 seconds,
    // the store at 0.6, the boosts at 0.75, the stocks at 0.8 and the hold bar at 0.85. Each
    // offset must carry the whole group off the screen: the boosts move from y 960 to -440, which
    // puts their top edge 230 below the bottom.
    menu->level = Slide(levelCard->rectTransform(), {0.f, 600.f}, 0.5f);
    menu->bonusLevelGroup = Slide(bonus->rectTransform(), {0.f, 600.f}, 0.5f);
    menu->storeButton = Slide(store, {0.f, 700.f}, 0.5f, 0.1f);
    menu->boosters = Slide(boosters, {0.f, -1400.f}, 0.6f, 0.15f);
    menu->resourcesGroup = Slide(resources, {0.f, -1100.f}, 0.6f, 0.2f);
    menu->holdToPlayGroup = Slide(hold, {0.f, -900.f}, 0.6f, 0.25f);
    menu->tutorialHand = hand;
    menu->levelText = levelText;
    // Ordered from left to right with the star last, so an index in this list is a step in the
    // level cycle.
    menu->subLevels = marks;
    menu->speedBoost = speed;
    menu->coinBonusBoost = coin;
    menu->accelerationBoost = accel;
    menu->fuelConsumable = fuel;
    menu->repairConsumable = repair;
    menu->Txt_timer = timer;
    menu->_btnSetting = settingsButton;
    menu->shopButton = shopButton;
    return menu;
}

GameplayScreen* ScreenLayouts::BuildGameplayScreen(Transform* parent) {
    GameObject* go = GameObject::Create("GameplayScreen", parent);
    K::MakeCanvas(go, GameplayOrder);
    Transform* root = go->transform();

    // Balances, always up.
    Text* coins = K::Pill(root, "Coins", UiIcon::Coin, K::Coin, TopLeft, {210.f, -90.f}, {340.f, 100.f});
    Text* diamonds = K::Pill(root, "Diamonds", UiIcon::Diamond, K::Diamond, TopLeft, {590.f, -90.f}, {340.f, 100.f});

    // Race: level badge and progress bar across the top, the place badge in the corner.
    auto* levelProgress = K::Group(root, "LevelProgress", Top, {0.f, -240.f}, {1080.f, 200.f});
    // The parts of the bar are placed relative to this group, so they move as one when it slides.
    Transform* lp = levelProgress->transform();
    K::Panel(lp, "Track", Centre, {30.f, 0.f}, {860.f, 96.f}, Color(0.f, 0.f, 0.f, 0.3f), 48.f);
    Slider* progress = K::Bar(lp, "Progress", Centre, {60.f, 0.f}, {660.f, 48.f}, Color::FromHex(0x4CE07A));
    K::Icon(lp, UiIcon::Star, Centre, {430.f, 0.f}, 76.f, Gold);
    Image* levelBadge = Badge(lp, "Level", Centre, {-380.f, 0.f}, 120.f, K::Navy);
    Text* level = K::Label(levelBadge->transform(), "1", Centre, {0.f, 0.f}, {120.f, 120.f}, 64.f);
    auto* placeGroup = K::Group(root, "PlaceGroup", TopRight, {-130.f, -110.f}, {200.f, 200.f});
    Image* placeBadge = Badge(placeGroup->transform(), "Place", Centre, {0.f, 0.f}, 190.f, Gold);
    Text* place = K::Label(placeBadge->transform(), "1st", Centre, {0.f, 0.f}, {190.f, 190.f}, 72.f);
    place->laterGlyphs = OrdinalLetters;  // the place changes all race long
    // Placed from the screen's corner first, then moved under the progress group with its world
    // position kept. It stays in the corner but now slides with the bar. Passing false here would
    // reuse the corner offset inside the new parent and shift the badge.
    placeGroup->transform()->SetParent(lp, true);

    // Keys on the right under the bar, bombs on the left.
    auto* keysGroup = K::Group(root, "Keys", TopRight, {-170.f, -380.f}, {300.f, 110.f});
    K::Panel(keysGroup->transform(), "Back", Centre, {0.f, 0.f}, {300.f, 110.f}, K::Shade, 55.f);
    auto* keys = keysGroup->gameObject()->AddComponent<KeysCounter>();
    keys->startSize = 1.6f;
    // Each place has a faint key that is always visible and a bright one exactly over it that
    // starts hidden. Only the bright ones go to the counter, from left to right, so the faint ones
    // show how many are still to be found.
    for (int i = 0; i < 3; ++i) {
        Vector2 pos{(i - 1) * 90.f, 0.f};
        K::Icon(keysGroup->transform(), UiIcon::Key, Centre, pos, 76.f, Color(1.f, 1.f, 1.f, 0.22f));
        Image* key = K::Icon(keysGroup->transform(), UiIcon::Key, Centre, pos, 76.f, Color::FromHex(0xFFE14D));
        key->gameObject()->SetActive(false);
        keys->images.push_back(key->gameObject());
    }
    // Bombs on the left: one icon per bomb, up to six in the row.
    auto* bombsGroup = K::Group(root, "Bombs", TopLeft, {230.f, -380.f}, {420.f, 110.f});
    K::Panel(bombsGroup->transform(), "Back", Centre, {0.f, 0.f}, {420.f, 110.f}, K::Shade, 55.f);
    auto* bombRow = K::Group(bombsGroup->transform(), "Row", Centre, {0.f, 0.f}, {400.f, 90.f});
    auto* bombLayout = bombRow->gameObject()->AddComponent<GridLayoutGroup>();
    // Six cells of 64 with five gaps of 2 take 394 of the row's 400 units. Larger icons or a
    // seventh column would need a wider row and back panel.
    bombLayout->cellSize = {64.f, 86.f};
    bombLayout->spacing = {2.f, 0.f};
    bombLayout->childAlignment = GridAlignment::MiddleCenter;
    bombLayout->columns = 6;
    auto* bombs = bombRow->gameObject()->AddComponent<ImageCounter>();
    bombs->item = [](Transform* p) {
        Image* b = K::Icon(p, UiIcon::Bomb, Centre, {0.f, 0.f}, 64.f, Color::FromHex(0xFF5A4A));
        return b->gameObject();
    };
    bombs->Prepare(8);  // the row shows six; gaining one mid-race builds nothing

    // Speed along the bottom, with the cap marker and the hint above it.
    auto* speed = K::Group(root, "Speed", Bottom, {0.f, 330.f}, {860.f, 230.f});
    Transform* sp = speed->transform();
    K::Panel(sp, "Back", Bottom, {0.f, 0.f}, {860.f, 110.f}, K::Shade, 55.f);
    K::Icon(sp, UiIcon::Arrow, Bottom, {-360.f, 55.f}, 70.f, K::Fuel);
    Slider* speedBar = K::Bar(sp, "SpeedBar", Bottom, {40.f, 31.f}, {700.f, 48.f}, K::Fuel);
    // The shade and the marker are children of the bar, made after its fill, so they draw over it.
    // The shade's anchors run from 0.5 to 1 with no extra size, so it covers exactly the right
    // half: 350 of the 700 units.
    auto* shade = CreateUiObject("CapShade", speedBar->transform());
    shade->anchorMin = {0.5f, 0.f};
    shade->anchorMax = {1.f, 1.f};
    shade->sizeDelta = {0.f, 0.f};
    auto* shadeImg = shade->gameObject()->AddComponent<Image>();
    shadeImg->shape = ImageShape::RoundedRect;
    shadeImg->cornerRadius = 20.f;
    shadeImg->color = Color(0.f, 0.f, 0.f, 0.45f);
    shadeImg->raycastTarget = false;
    auto* marker = CreateUiObject("CapMarker", speedBar->transform());
    // The marker has both anchors on the same x as the shade's left edge, so its middle sits on
    // that edge. To move the cap, change the shade's anchorMin.x and both of the marker's x
    // anchors together.
    marker->anchorMin = {0.5f, 0.5f};
    marker->anchorMax = {0.5f, 0.5f};
    marker->sizeDelta = {14.f, 84.f};
    auto* markerImg = marker->gameObject()->AddComponent<Image>();
    markerImg->shape = ImageShape::RoundedRect;
    markerImg->cornerRadius = 7.f;
    markerImg->color = K::White;
    markerImg->raycastTarget = false;
    K::Icon(marker->transform(), UiIcon::Lock, Top, {0.f, 30.f}, 46.f, K::White);
    // Parented to the canvas root instead of the speed group, so it can be shown and hidden on its
    // own and doesn't slide with the bar.
    auto* hint = K::Panel(root, "SteeringHint", Bottom, {0.f, 560.f}, {940.f, 170.f}, Color(0.05f, 0.09f, 0.22f, 0.82f), 40.f);
    // The same arrow icon serves both sides; this one is turned by half a circle to point the
    // other way.
    K::Icon(hint->transform(), UiIcon::Arrow, Left, {80.f, 0.f}, 90.f, K::Repair)->rectTransform()->SetLocalRotationZ(180.f);
    K::Icon(hint->transform(), UiIcon::Arrow, Right, {-80.f, 0.f}, 90.f, K::Repair);
    LocLabel(hint->transform(), "Hud.SteeringHint1", Centre, {0.f, 36.f}, {720.f, 70.f}, 46.f, Soft);
    Text* hintText = LocLabel(hint->transform(), "Hud.SteeringHint2", Centre, {0.f, -36.f}, {720.f, 70.f}, 50.f);

    auto* screen = go->AddComponent<GameplayScreen>();
    screen->place = place;
    screen->progress = progress;
    screen->level = level;
    // The bar and place badge leave over the top and the speed over the bottom, while bombs and
    // keys leave through their nearer side. The bombs move from x 230 to -270, which puts their
    // right edge 60 beyond the screen.
    screen->levelProgress = Slide(levelProgress, {0.f, 500.f}, 0.5f);
    screen->speedProgressGroup = Slide(speed, {0.f, -500.f}, 0.5f);
    screen->bombContainerGroup = Slide(bombsGroup, {-500.f, 0.f}, 0.5f, 0.1f);
    screen->keysContainerGroup = Slide(keysGroup, {500.f, 0.f}, 0.5f, 0.1f);
    screen->speedSlide = speedBar;
    screen->popupTrickPrizeAnimation = PopupTemplate(110.f, Gold);
    screen->coinsCounter = Counter(coins, true);
    screen->diamondsCounter = Counter(diamonds, true);
    screen->bombCounter = bombs;
    screen->keysCounter = keys;
    // Child 1 of a pill is its icon, after the badge disc; the text's parent is the pill. This
    // depends on the order in which ScreenKit::Pill makes its children.
    screen->coinsIcon = coins->transform()->parent()->GetChild(1);
    screen->diamondsIcon = diamonds->transform()->parent()->GetChild(1);
    screen->speedCapMarker = marker;
    screen->speedCapShade = shade;
    screen->steeringHint = hint->gameObject();
    screen->steeringHintText = hintText;
    // Called last, when the popup template and the other fields are in place, so that popups are
    // prepared while the screen is built and not during the race.
    screen->PreparePopups(GameplayScreen::TrickPopups);
    return screen;
}

LevelFinishScreen* ScreenLayouts::BuildLevelFinishScreen(Transform* parent) {
    GameObject* go = GameObject::Create("LevelFinishScreen", parent);
    Canvas* canvas = K::MakeCanvas(go, FinishOrder);
    // All graphics hang under this view while the screen component goes on the object above it.
    // The view can then be switched off without deactivating the component.
    auto* view = FullScreen(go->transform(), "View");
    Transform* root = view->transform();

    auto* backdrop = FullScreen(root, "Backdrop")->gameObject()->AddComponent<Image>();
    backdrop->color = Color(0.04f, 0.07f, 0.18f, 0.72f);
    backdrop->raycastTarget = false;

    // Regular level: the place, the diamond prize, the notice and the bonus.
    auto* placeGroup = K::Group(root, "Place", Centre, {0.f, 470.f}, {600.f, 480.f});
    auto* ribbon = K::Panel(placeGroup->transform(), "Ribbon", Top, {0.f, -40.f}, {520.f, 100.f}, K::Alert, 50.f);
    LocLabel(ribbon->transform(), "Finish.Done", Centre, {0.f, 0.f}, {520.f, 100.f}, 64.f);
    // The badge is anchored to the group's bottom and the ribbon to its top, and one group holds
    // both, so a single movement brings in the whole place display.
    Image* badge = Badge(placeGroup->transform(), "Badge", Bottom, {0.f, 170.f}, 320.f, Gold);
    // The number ends just left of the centre line and the suffix starts just right of it.
    Text* placeNumber = K::Label(badge->transform(), "1", Centre, {-80.f, -6.f}, {200.f, 240.f}, 180.f, K::White,
                                 TextAnchor::MiddleRight);
    placeNumber->effectDistance = 10.f;
    // The two boxes face each other with their edges at x 20 and 32, and each text is aligned
    // towards that gap. The number and its suffix therefore stay 12 apart whatever their widths.
    Text* placeOrder = K::Label(badge->transform(), "st", Centre, {92.f, 42.f}, {120.f, 100.f}, 72.f, K::White,
                                TextAnchor::MiddleLeft);
    placeOrder->laterGlyphs = OrdinalLetters;

    auto* prize = K::Panel(root, "Prize", Centre, {0.f, 80.f}, {560.f, 160.f}, Panel, 80.f);
    Image* prizeIcon = K::Icon(prize->transform(), UiIcon::Diamond, Left, {110.f, 0.f}, 110.f, K::Diamond);
    Text* levelPrize = K::Label(prize->transform(), "+20", Centre, {50.f, 0.f}, {360.f, 160.f}, 100.f);

    auto* notice = K::Panel(root, "ProgressNotice", Centre, {0.f, -80.f}, {940.f, 96.f}, Color(0.f, 0.f, 0.f, 0.4f), 48.f);
    LocLabel(notice->transform(), "Finish.FirstOnly", Centre, {0.f, 0.f}, {920.f, 90.f}, 50.f, Color::FromHex(0xFFE08A));

    auto* bonusGroup = K::Group(root, "Bonus", Centre, {0.f, -260.f}, {640.f, 180.f});
    Button* bonusButton = K::BigButton(bonusGroup->transform(), "BonusButton", "+50", Centre, {0.f, 0.f}, {640.f, 180.f},
                                       Orange, true, UiIcon::Play);
    // Has to find the amount, so the button may hold only one Text. The caption
    // "Finish.WatchForBonus" is added to the surrounding group for that reason and not to the
    // button.
    Text* bonusPrize = bonusButton->gameObject()->GetComponentInChildren<Text>();
    Image* bonusIcon = K::Icon(bonusButton->targetGraphic->transform(), UiIcon::Diamond, Right, {-110.f, 0.f}, 90.f, K::Diamond);
    // BigButton rounds its face by 0.38 of its height. The same size and factor must be given
    // here, or the highlight shows outside the corners or is cut short of them.
    K::Sweep(bonusButton->targetGraphic->transform(), {640.f, 180.f}, 180.f * 0.38f);
    LocLabel(bonusGroup->transform(), "Finish.WatchForBonus", Bottom, {0.f, -60.f}, {640.f, 60.f}, 40.f, Soft);

    // Bonus level: the coin prize and the coin bonus.
    auto* coinsPrize = K::Group(root, "CoinsPrize", Centre, {0.f, 250.f}, {700.f, 520.f});
    LocLabel(coinsPrize->transform(), "Finish.BonusLevel", Top, {0.f, -80.f}, {700.f, 150.f}, 120.f, Gold)->effectDistance = 10.f;
    for (float x : {-300.f, 300.f}) K::Icon(coinsPrize->transform(), UiIcon::Star, Top, {x, -80.f}, 110.f, Gold);
    auto* coinsPanel = K::Panel(coinsPrize->transform(), "Coins", Bottom, {0.f, 110.f}, {600.f, 170.f}, Panel, 85.f);
    Image* coinsIcon = K::Icon(coinsPanel->transform(), UiIcon::Coin, Left, {115.f, 0.f}, 120.f, K::Coin);
    Text* coinsPrizeText = K::Label(coinsPanel->transform(), "+300", Centre, {55.f, 0.f}, {400.f, 170.f}, 100.f);

    auto* coinsBonus = K::Group(root, "CoinsBonus", Centre, {0.f, -250.f}, {680.f, 180.f});
    Button* coinsButton = K::BigButton(coinsBonus->transform(), "CoinsBonusButton", "+2500", Centre, {0.f, 0.f},
                                       {680.f, 180.f}, Orange, true, UiIcon::Play);
    Text* coinsBonusText = coinsButton->gameObject()->GetComponentInChildren<Text>();
    Image* coinsBonusIcon = K::Icon(coinsButton->targetGraphic->transform(), UiIcon::Coin, Right, {-110.f, 0.f}, 96.f, K::Coin);
    K::Sweep(coinsButton->targetGraphic->transform(), {680.f, 180.f}, 180.f * 0.38f);
    LocLabel(coinsBonus->transform(), "Finish.WatchForBonus", Bottom, {0.f, -60.f}, {680.f, 60.f}, 40.f, Soft);

    // Continue: goes on to the next race.
    Button* continueButton = LocButton(root, "ContinueButton", "Finish.Continue", Centre, {0.f, -560.f}, {520.f, 170.f}, K::Play);

    auto* screen = go->AddComponent<LevelFinishScreen>();
    screen->view = view->gameObject();
    screen->splashScreen = backdrop->gameObject();
    screen->placeNumber = placeNumber;
    screen->placeOrder = placeOrder;
    screen->levelPrize = levelPrize;
    screen->bonusPrize = bonusPrize;
    screen->bonusButton = bonusButton;
    screen->continueButton = continueButton;
    screen->diamondPlaceSource = prizeIcon->transform();
    screen->diamondBonusSource = bonusIcon->transform();
    screen->placeGroup = placeGroup;
    screen->prizeGroup = prize->rectTransform();
    screen->bonusGroup = bonusGroup;
    screen->progressNoticeGroup = notice->rectTransform();
    screen->coinsPrizeGroup = coinsPrize;
    screen->coinsBonusGroup = coinsBonus;
    // As with Slide, the laid-out position is the finish and the start is an offset from it, so
    // this must run before any group is moved. The place and the coin prize come from 1400 above,
    // the diamond prize from the left and both bonuses from the right. A shift of 1200 clears the
    // screen: the 560-wide prize then ends at x -920, well past the edge at -540.
    screen->finishPositionPlaceGroup = placeGroup->anchoredPosition;
    screen->startPositionPlaceGroup = placeGroup->anchoredPosition + Vector2(0.f, 1400.f);
    screen->finishPositionPrizeGroup = prize->rectTransform()->anchoredPosition;
    screen->startPositionPrizeGroup = prize->rectTransform()->anchoredPosition + Vector2(-1200.f, 0.f);
    screen->finishPositionBonusGroup = bonusGroup->anchoredPosition;
    screen->startPositionBonusGroup = bonusGroup->anchoredPosition + Vector2(1200.f, 0.f);
    screen->endPositionCoinsPrize = coinsPrize->anchoredPosition;
    screen->startPositionCoinsPrize = coinsPrize->anchoredPosition + Vector2(0.f, 1400.f);
    screen->endPositionCoinsBonus = coinsBonus->anchoredPosition;
    screen->startPositionCoinsBonus = coinsBonus->anchoredPosition + Vector2(1200.f, 0.f);
    screen->prizeIconTemplate = DiamondIconTemplate();
    screen->coinsPrizeTemplate = CoinIconTemplate();
    screen->coinsPrizeSource = coinsIcon->transform();
    screen->coinsBonusSource = coinsBonusIcon->transform();
    screen->coinsPrizeText = coinsPrizeText;
    screen->coinsBonusText = coinsBonusText;
    // The handlers keep a plain pointer to the screen. The buttons live in the tree below the
    // screen's own object, so they go away along with it.
    K::OnClick(bonusButton, [screen] { screen->CollectingBonus(); });
    K::OnClick(coinsButton, [screen] { screen->CollectingCoinsBonus(); });
    K::OnClick(continueButton, [screen] { screen->HideFinish(); });
    // Runs after the icon templates and their source transforms are assigned above, so the swarm
    // is prepared with everything it may draw on.
    screen->PrepareSwarm();
    // Lay every group out once while hidden from the frame, so that the first show at the finish
    // line finds its text and geometry buffers sized and allocates nothing mid-race.
    canvas->Rebuild();
    // Hidden only after the first rebuild, since that one needs the groups active to lay them out.
    // The second rebuild brings the canvas up to date with the hidden view, so nothing of it is
    // left to draw.
    view->gameObject()->SetActive(false);
    canvas->Rebuild();
    return screen;
}

// Nothing is built until the template is called. Each call creates a complete screen with its own
// stage, camera and models, and returns the root object.
Template ScreenLayouts::TreasureScreenTemplate() {
    return [](Transform* parent) {
        GameObject* go = GameObject::Create("TreasureScreen", parent);
        K::MakeCanvas(go, TreasureOrder);
        Transform* root = go->transform();
        // Also the colour the stage camera clears to, so the opaque picture of the models merges
        // with the backdrop without a visible edge.
        const Color violet = Color::FromHex(0x2A1459);
        auto* backdrop = FullScreen(root, "Backdrop")->gameObject()->AddComponent<Image>();
        backdrop->color = violet;
        backdrop->raycastTarget = true;  // the race behind takes no fingers
        auto* screen = go->AddComponent<TreasureScreen>();

        // The models' stage, drawn over the backdrop and under the buttons and texts of both stages.
        ModelStage stage = ModelStage::Build(nullptr, root, violet);
        screen->stageObjects.push_back(stage.root->gameObject());
        screen->stageObjects.push_back(stage.camera->gameObject());

        // Introduction: title, the chest, three keys and the claim button.
        auto* introRt = FullScreen(root, "Introduction");
        Transform* intro = introRt->transform();
        // At 225 above the top edge with a height of 260, the title starts wholly off the screen.
        // The claim button starts below the bottom edge in the same way, and ChestIntroduction
        // receives both to bring them in.
        auto* title = K::Group(intro, "BonusGameText", Top, {0.f, 225.f}, {1000.f, 260.f});
        LocLabel(title->transform(), "Treasure.Title", Centre, {0.f, 40.f}, {1000.f, 160.f}, 130.f, Gold)->effectDistance = 10.f;
        LocLabel(title->transform(), "Treasure.Subtitle", Centre, {0.f, -80.f}, {1000.f, 80.f}, 56.f, Soft);
        ChestModel chest = ChestModel::Build(stage.root);
        // Scale 0 keeps the chest out of sight until something scales it up. The lid is a child of
        // the body, so it grows with it.
        chest.body->SetLocalScale(Vector3(0.f));
        auto* keyContainer = K::Group(intro, "KeyContainer", Bottom, {-504.f, 410.f}, {420.f, 150.f});
        std::vector<Transform*> keyImages;
        // The 3D keys draw under this canvas: their slots are light rings, not discs over them.
        for (int i = 0; i < 3; ++i) {
            auto* slot = K::Group(keyContainer->transform(), "KeySlot", Centre, {(i - 1) * 140.f, 0.f}, {124.f, 124.f});
            auto* ring = slot->gameObject()->AddComponent<Image>();
            ring->shape = ImageShape::Ring;
            ring->ringThickness = 6.f;
            ring->color = Color(1.f, 0.88f, 0.4f, 0.45f);
            ring->raycastTarget = false;
            // The ring is 124 across with a rim of 6, which leaves 112 inside: the size the key is
            // fitted to. At 90 degrees a second the key turns once in four seconds.
            KeyOverSlot(slot, stage.root, 112.f, 90.f, {-20.f, 0.f, -30.f});
            // The list holds the flat slots, not the models. Moving or scaling a slot is enough,
            // because its follower carries the 3D key along.
            keyImages.push_back(slot->transform());
        }
        Button* claim = LocButton(intro, "ClaimButton", "Treasure.Claim", Bottom, {0.f, -100.f}, {560.f, 170.f}, K::Play);
        K::Sweep(claim->targetGraphic->transform(), {560.f, 170.f}, 170.f * 0.38f);
        auto* introduction = introRt->gameObject()->AddComponent<ChestIntroduction>();
        introduction->capModel = chest.lid;
        introduction->treasureModel = chest.body;
        // The Button component sits on the group that holds both shadow and face, so this is the
        // rectangle that moves the whole button.
        introduction->claimButton = claim->GetComponent<RectTransform>();
        introduction->keyImages = keyImages;
        introduction->keyContainer = keyContainer;
        introduction->bonusGameText = title;
        K::OnClick(claim, [introduction] { introduction->OnClaimButtonClick(); });

        // Chest game: the best prize and the keys on top, nine chests, the hint and the offer.
        auto* gameRt = FullScreen(root, "ChestBonusGame");
        Transform* gameT = gameRt->transform();
        auto* upper = K::Group(gameT, "UpperPart", Top, {0.f, -400.f}, {960.f, 340.f});
        auto* bestPanel = K::Panel(upper->transform(), "BestPrize", Top, {0.f, -90.f}, {620.f, 180.f}, Panel, 60.f);
        LocLabel(bestPanel->transform(), "Treasure.BestPrize", Left, {150.f, 40.f}, {260.f, 70.f}, 50.f, Soft);
        auto* glow = K::Circle(bestPanel->transform(), "Glow", Right, {-120.f, 0.f}, 170.f, Color(1.f, 0.9f, 0.4f, 0.25f));
        glow->gameObject()->AddComponent<ImageFlash>()->flashColor = Color(1.f, 0.9f, 0.4f, 0.6f);
        Image* bestIcon = K::Icon(bestPanel->transform(), UiIcon::Diamond, Right, {-120.f, 0.f}, 130.f, K::Diamond);
        // A group of its own around the amount, so the number can be placed within the panel apart
        // from the caption above it.
        auto* bestAmount = K::Group(bestPanel->transform(), "Amount", Left, {150.f, -40.f}, {260.f, 80.f});
        Text* bestCost = K::Label(bestAmount->transform(), "1.0K", Centre, {0.f, 0.f}, {260.f, 80.f}, 70.f, Gold);
        auto* keysRow = K::Group(upper->transform(), "Keys", Bottom, {0.f, 40.f}, {420.f, 120.f});
        auto* keys = keysRow->gameObject()->AddComponent<KeysCounter>();
        keys->startSize = 1.6f;
        // Held keys are the 3D key models, drawn under this canvas: the slots are rings around them.
        for (int i = 0; i < 3; ++i) {
            Vector2 pos{(i - 1) * 130.f, 0.f};
            // The ring stays visible as an empty slot, while the key over it is a separate sibling
            // that can be switched on and off without touching the ring.
            Image* ring = K::Circle(keysRow->transform(), "KeySlot", Centre, pos, 112.f, Color(1.f, 0.88f, 0.4f, 0.45f));
            ring->shape = ImageShape::Ring;
            ring->ringThickness = 6.f;
            auto* key = K::Group(keysRow->transform(), "Key", Centre, pos, {112.f, 112.f});
            KeyOverSlot(key, stage.root, 112.f, 0.f, {-20.f, 25.f, -30.f});
            // Switched off after the model is attached: the follower's OnDisable then hides the 3D
            // key as well, and activating the slot brings it back. The counter needs to know only
            // the flat objects.
            key->gameObject()->SetActive(false);
            keys->images.push_back(key->gameObject());
        }

        auto* game = gameRt->gameObject()->AddComponent<ChestBonusGame>();
        auto* grid = K::Group(gameT, "Chests", Centre, {0.f, -30.f}, {900.f, 820.f});
        for (int i = 0; i < ChestController::ChestCount; ++i) {
            // Fills the grid row by row from the top left. Chest 5 is row 1, column 2, at (290,
            // 0); chest 7 is row 2, column 1, at (0, -270). A count above nine would go on below
            // the grid.
            int row = i / 3, col = i % 3;
            Vector2 pos{(col - 1) * 290.f, (1 - row) * 270.f};
            auto* cell = K::Group(grid->transform(), "Chest", Centre, pos, {250.f, 240.f});
            // This Image is added directly and not through K::Panel, which would turn its raycasts
            // off and leave the cell's Button without a surface to tap.
            auto* tapArea = cell->gameObject()->AddComponent<Image>();
            tapArea->shape = ImageShape::RoundedRect;
            tapArea->cornerRadius = 40.f;
            tapArea->color = Color(1.f, 1.f, 1.f, 0.06f);
            auto* button = cell->gameObject()->AddComponent<Button>();
            auto* item = cell->gameObject()->AddComponent<ChestItem>();
            // The model goes under the stage root, as only the stage camera's picture shows it,
            // while the cell keeps the tap area and the prize. ChestItem is given the body and the
            // lid and joins the two halves.
            ChestModel model = ChestModel::Build(stage.root);
            model.body->SetLocalScale(Vector3(0.f));
            item->chest = model.body;
            item->cap = model.lid;
            auto* prizeRt = K::Group(cell->transform(), "Prize", Centre, {0.f, 0.f}, {250.f, 240.f});
            K::Circle(prizeRt->transform(), "Glow", Centre, {0.f, 20.f}, 170.f, Color(1.f, 0.9f, 0.4f, 0.18f));
            item->resourceIcon = K::Icon(prizeRt->transform(), UiIcon::Coin, Centre, {0.f, 25.f}, 120.f, K::Coin);
            item->resourceCost = K::Label(prizeRt->transform(), "25", Bottom, {0.f, 30.f}, {250.f, 70.f}, 60.f);
            item->prize = prizeRt->gameObject();
            K::OnClick(button, [item] { item->OnItemClick(); });
            // The list follows the grid order, so an index here is also a position: 0 is the top
            // left chest.
            game->chests.push_back(item);
        }
        auto* pick = K::Panel(gameT, "PickChest", Bottom, {0.f, 440.f}, {760.f, 110.f}, Color(0.f, 0.f, 0.f, 0.4f), 55.f);
        LocLabel(pick->transform(), "Treasure.PickChest", Centre, {0.f, 0.f}, {740.f, 100.f}, 54.f);
        // Lies over the "PickChest" hint, at 430 against 440 above the bottom, so the two aren't
        // readable together. The refusal button has its own place below, centred at 275.
        Button* more = K::BigButton(gameT, "MoreKeys", "+3", Bottom, {0.f, 430.f}, {560.f, 170.f}, Orange, true, UiIcon::Play);
        K::Icon(more->targetGraphic->transform(), UiIcon::Key, Right, {-120.f, 0.f}, 100.f, Color::FromHex(0xFFE14D));
        K::Sweep(more->targetGraphic->transform(), {560.f, 170.f}, 170.f * 0.38f);
        Button* thanks = LocButton(gameT, "Thanks", "Treasure.NoThanks", Bottom, {0.f, 275.f}, {460.f, 120.f},
                                      Color(0.3f, 0.32f, 0.45f, 1.f));
        game->keysCounter = keys;
        game->upperPartContainer = upper->transform();
        game->thanksButton = thanks->GetComponent<RectTransform>();
        // The game gets the rectangles of both buttons for showing and moving them; their clicks
        // are bound separately below.
        game->additionalKeysButton = more->GetComponent<RectTransform>();
        game->bestPrizeCostText = bestCost;
        game->bestPrizeIcon = bestIcon;
        game->pickChestText = pick->rectTransform();
        game->coinCollectTemplate = CoinIconTemplate();
        game->diamondCollectTemplate = DiamondIconTemplate();
        game->uiShopPurchasedTemplate = RingsTemplate();
        // Bound after the game's fields are set, so a click can't reach it half connected. Both
        // handlers go through OnClick and so play the click sound first.
        K::OnClick(more, [game] { game->OnAdditionalKeysClick(); });
        K::OnClick(thanks, [game] { game->OnThanksClick(); });
        // Switched off last, once the whole part is built, so the screen opens on the introduction
        // alone. This disables the chest game and everything in its tree; the nine chest models
        // are on the stage instead and stay unseen through their scale of 0.
        gameRt->gameObject()->SetActive(false);

        screen->introduction = introduction;
        screen->chestBonusGame = game;
        return go;
    };
}

}  // namespace skylane
