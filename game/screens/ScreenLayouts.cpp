#include "game/screens/ScreenLayouts.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/screens/ConsumableResource.h"
#include "game/screens/GameplayScreen.h"
#include "game/screens/LevelFinishScreen.h"
#include "game/screens/MenuScreen.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ServiceLayouts.h"
#include "game/localization/Localization.h"
#include "game/services/EventManager.h"

namespace skylane {
using namespace engine;
using K = ScreenKit;

namespace {

constexpr Vector2 Top{0.5f, 1.f}, Bottom{0.5f, 0.f}, Centre{0.5f, 0.5f}, TopLeft{0.f, 1.f}, TopRight{1.f, 1.f};
const Color Gold = K::Coin;
const Color Panel = Color(0.075f, 0.13f, 0.29f, 0.82f);
const Color Ink = Color(0.08f, 0.11f, 0.24f, 1.f);

RectTransform* FullScreen(Transform* parent, const char* name) {
    auto* rt = CreateUiObject(name, parent);
    rt->Stretch();
    return rt;
}

// A gold disc with a white ring: place badges and level marks.
Image* Badge(Transform* parent, const char* name, Vector2 anchor, Vector2 pos, float d, Color face) {
    K::Circle(parent, std::string(name) + " Shadow", anchor, pos + Vector2(0.f, -8.f), d, Color(0.f, 0.f, 0.f, 0.3f));
    Image* disc = K::Circle(parent, name, anchor, pos, d, face);
    auto* ring = CreateUiObject("Ring", disc->transform());
    ring->Stretch(d * 0.05f);
    auto* img = ring->gameObject()->AddComponent<Image>();
    img->shape = ImageShape::Ring;
    img->ringThickness = d * 0.045f;
    img->color = Color(1.f, 1.f, 1.f, 0.85f);
    img->raycastTarget = false;
    return disc;
}

ConsumableResource* Consumable(Transform* parent, const char* name, ResourceType type, UiIcon icon, Color tint,
                               Vector2 pos) {
    Vector2 size{330.f, 112.f};
    Text* amount = K::Pill(parent, name, icon, tint, Centre, pos, size);
    GameObject* pill = amount->transform()->parent()->gameObject();
    auto* widget = pill->AddComponent<ConsumableResource>();
    widget->resourceType = type;
    widget->amountText = amount;
    // Out of stock: a red mark on the pill's corner.
    Image* alert = K::Circle(pill->transform(), "Alert", TopRight, {-18.f, -14.f}, 58.f, K::Alert);
    K::Label(alert->transform(), "!", Centre, {0.f, 2.f}, {58.f, 58.f}, 44.f);
    alert->gameObject()->SetActive(false);
    widget->alertImage = alert;
    // Tapping the pill or its alert opens the consumables popup.
    pill->GetComponent<Image>()->raycastTarget = true;
    pill->AddComponent<Button>();
    alert->raycastTarget = true;
    widget->alertButton = alert->gameObject()->AddComponent<Button>();
    widget->resourceSpriteIcon = icon;
    return widget;
}

}  // namespace

MenuScreen* ScreenLayouts::BuildMenuScreen(Transform* parent) {
    GameObject* go = GameObject::Create("MenuScreen", parent);
    K::MakeCanvas(go, MenuOrder);
    auto* menu = go->AddComponent<MenuScreen>();
    Transform* root = go->transform();

    // The level card: caption and one mark per level of the cycle, the last one the bonus star.
    auto* level = K::Panel(root, "Level", Top, {0.f, -330.f}, {720.f, 270.f}, Panel, 56.f);
    menu->levelText = K::Label(level->transform(), Localization::GetString("Menu.Level") + "1", Top, {0.f, -95.f},
                               {700.f, 130.f}, 112.f, Gold);
    menu->levelText->effectDistance = 9.f;
    constexpr int Marks = 4;
    for (int i = 0; i < Marks; ++i) {
        Vector2 pos{(i - (Marks - 1) * 0.5f) * 120.f, 62.f};
        if (i > 0) K::Panel(level->transform(), "Link", Bottom, pos - Vector2(60.f, 0.f), {64.f, 12.f},
                            Color(1.f, 1.f, 1.f, 0.25f), 6.f);
        Image* mark = i == Marks - 1 ? K::Icon(level->transform(), UiIcon::Star, Bottom, pos, 78.f, K::White)
                                     : K::Circle(level->transform(), "Mark", Bottom, pos, 54.f, K::White);
        menu->subLevels.push_back(mark);
    }
    menu->level = level->gameObject();

    // The bonus-level sign takes the card's place on a bonus level.
    auto* bonus = K::Panel(root, "BonusLevel", Top, {0.f, -330.f}, {720.f, 270.f}, Color(0.42f, 0.2f, 0.05f, 0.85f),
                           56.f);
    K::Icon(bonus->transform(), UiIcon::Star, Centre, {-250.f, 0.f}, 150.f, Gold);
    K::Icon(bonus->transform(), UiIcon::Star, Centre, {250.f, 0.f}, 150.f, Gold);
    auto* bonusTitle = ServiceLayouts::Localize(
        K::Label(bonus->transform(), "", Centre, {0.f, 0.f}, {420.f, 140.f}, 96.f, Gold), "Menu.BonusLevel");
    bonusTitle->effectDistance = 8.f;
    menu->bonusLevelGroup = bonus->gameObject();

    // Fuel and repair stocks above the hold area.
    auto* resources = K::Group(root, "Resources", Bottom, {0.f, 600.f}, {760.f, 120.f});
    menu->fuelConsumable =
        Consumable(resources->transform(), "Fuel", ResourceType::Fuel, UiIcon::Fuel, K::Fuel, {-190.f, 0.f});
    menu->repairConsumable =
        Consumable(resources->transform(), "Repair", ResourceType::Repair, UiIcon::Wrench, K::Repair, {190.f, 0.f});
    menu->resourcesGroup = resources->gameObject();

    // Hold to play: the whole screen takes the hold, the bar at the bottom says so.
    auto* hold = K::Group(root, "HoldToPlay", Bottom, {0.f, 330.f}, {780.f, 180.f});
    K::Panel(hold->transform(), "Shadow", Centre, {0.f, -12.f}, {780.f, 180.f}, Color(0.f, 0.f, 0.f, 0.35f), 90.f);
    auto* face = K::Panel(hold->transform(), "Face", Centre, {0.f, 0.f}, {780.f, 180.f}, K::Play, 90.f);
    K::Panel(face->transform(), "Shine", Top, {0.f, -38.f}, {600.f, 46.f}, Color(1.f, 1.f, 1.f, 0.2f), 23.f);
    K::Circle(face->transform(), "IconBack", {0.f, 0.5f}, {100.f, 0.f}, 130.f, Color(1.f, 1.f, 1.f, 0.22f));
    K::Icon(face->transform(), UiIcon::Play, {0.f, 0.5f}, {106.f, 0.f}, 84.f, K::White);
    ServiceLayouts::Localize(K::Label(face->transform(), "", Centre, {50.f, 0.f}, {560.f, 180.f}, 84.f), "Menu.HoldToPlay");
    ServiceLayouts::Localize(K::Label(hold->transform(), "", Centre, {0.f, -170.f}, {900.f, 70.f}, 44.f,
             Color(1.f, 1.f, 1.f, 0.9f)), "Menu.HoldHint");
    menu->holdToPlayGroup = hold->gameObject();

    // The gear in the top right corner opens the settings panel.
    auto* settings = K::Group(root, "Settings", TopRight, {-100.f, -100.f}, {140.f, 140.f});
    Image* gear = K::Circle(settings->transform(), "Gear", Centre, {0.f, 0.f}, 140.f, K::Shade);
    gear->raycastTarget = true;
    K::Icon(gear->transform(), UiIcon::Gear, Centre, {0.f, 0.f}, 96.f, K::White);
    ServiceLayouts::WithClick(gear->gameObject()->AddComponent<Button>())->onClick.AddListener([] {
        EventManager::Instance().DispatchClientEvent(ClientEventType::OpenSettingPanel);
    });
    menu->settingsGroup = settings->gameObject();

    for (GameObject* g : {menu->level, menu->bonusLevelGroup, menu->resourcesGroup, menu->holdToPlayGroup,
                          menu->settingsGroup})
        g->SetActive(false);
    return menu;
}

GameplayScreen* ScreenLayouts::BuildGameplayScreen(Transform* parent) {
    GameObject* go = GameObject::Create("GameplayScreen", parent);
    K::MakeCanvas(go, GameplayOrder);
    auto* screen = go->AddComponent<GameplayScreen>();
    Transform* root = go->transform();

    // Balances, always up.
    screen->coinsCounter = K::Pill(root, "Coins", UiIcon::Coin, K::Coin, TopLeft, {210.f, -90.f}, {340.f, 100.f});
    screen->diamondsCounter =
        K::Pill(root, "Diamonds", UiIcon::Diamond, K::Diamond, TopLeft, {590.f, -90.f}, {340.f, 100.f});

    // Race: level badge and progress bar across the top, the place badge in the corner.
    auto* levelProgress = FullScreen(root, "LevelProgress");
    K::Panel(levelProgress->transform(), "Track", Top, {30.f, -240.f}, {860.f, 96.f}, Color(0.f, 0.f, 0.f, 0.3f), 48.f);
    screen->progress = K::Bar(levelProgress->transform(), "Progress", Top, {60.f, -240.f}, {660.f, 48.f},
                              Color::FromHex(0x4CE07A));
    K::Icon(levelProgress->transform(), UiIcon::Star, Top, {430.f, -240.f}, 76.f, Gold);
    Image* levelBadge = Badge(levelProgress->transform(), "Level", Top, {-380.f, -240.f}, 120.f, K::Navy);
    screen->level = K::Label(levelBadge->transform(), "1", Centre, {0.f, 0.f}, {120.f, 120.f}, 64.f);
    Image* placeBadge = Badge(levelProgress->transform(), "Place", TopRight, {-130.f, -110.f}, 190.f, Gold);
    screen->place = K::Label(placeBadge->transform(), "1st", Centre, {0.f, 0.f}, {190.f, 190.f}, 72.f);
    screen->levelProgress = levelProgress->gameObject();

    // Speed along the bottom.
    auto* speed = K::Group(root, "Speed", Bottom, {0.f, 110.f}, {700.f, 80.f});
    ServiceLayouts::Localize(K::Label(speed->transform(), "", {0.f, 0.5f}, {60.f, 0.f}, {140.f, 80.f}, 48.f), "Hud.Speed");
    screen->speedSlide = K::Bar(speed->transform(), "SpeedBar", Centre, {70.f, 0.f}, {540.f, 40.f}, K::Fuel);
    screen->speedProgressGroup = speed->gameObject();

    levelProgress->gameObject()->SetActive(false);
    speed->gameObject()->SetActive(false);
    return screen;
}

LevelFinishScreen* ScreenLayouts::BuildLevelFinishScreen(Transform* parent) {
    GameObject* go = GameObject::Create("LevelFinishScreen", parent);
    Canvas* canvas = K::MakeCanvas(go, FinishOrder);
    auto* screen = go->AddComponent<LevelFinishScreen>();
    auto* view = FullScreen(go->transform(), "View");
    Transform* root = view->transform();

    auto* backdrop = FullScreen(root, "Backdrop")->gameObject()->AddComponent<Image>();
    backdrop->color = Color(0.04f, 0.07f, 0.18f, 0.72f);
    backdrop->raycastTarget = false;
    screen->splashScreen = backdrop->gameObject();

    // Regular level: the place, the diamond prize, the notice and the bonus.
    auto* placeGroup = K::Group(root, "Place", Centre, {0.f, 470.f}, {600.f, 480.f});
    auto* ribbon = K::Panel(placeGroup->transform(), "Ribbon", Top, {0.f, -40.f}, {520.f, 100.f}, K::Alert, 50.f);
    ServiceLayouts::Localize(K::Label(ribbon->transform(), "", Centre, {0.f, 0.f}, {520.f, 100.f}, 64.f), "Finish.Done");
    Image* badge = Badge(placeGroup->transform(), "Badge", Bottom, {0.f, 170.f}, 320.f, Gold);
    // The number ends just left of the centre line and the suffix starts just right of it.
    screen->placeNumber = K::Label(badge->transform(), "1", Centre, {-80.f, -6.f}, {200.f, 240.f}, 180.f, K::White,
                                   TextAnchor::MiddleRight);
    screen->placeNumber->effectDistance = 10.f;
    screen->placeOrder = K::Label(badge->transform(), "st", Centre, {92.f, 42.f}, {120.f, 100.f}, 72.f, K::White,
                                  TextAnchor::MiddleLeft);
    screen->placeGroup = placeGroup->gameObject();

    auto* prize = K::Panel(root, "Prize", Centre, {0.f, 80.f}, {560.f, 160.f}, Panel, 80.f);
    K::Icon(prize->transform(), UiIcon::Diamond, {0.f, 0.5f}, {110.f, 0.f}, 110.f, K::Diamond);
    screen->levelPrize = K::Label(prize->transform(), "+20", Centre, {50.f, 0.f}, {360.f, 160.f}, 100.f);
    screen->prizeGroup = prize->gameObject();

    auto* notice = K::Group(root, "ProgressNotice", Centre, {0.f, -70.f}, {960.f, 80.f});
    ServiceLayouts::Localize(K::Label(notice->transform(), "", Centre, {0.f, 0.f}, {960.f, 80.f}, 48.f,
             Color::FromHex(0xFFE08A)), "Finish.FirstOnly");
    screen->progressNoticeGroup = notice->gameObject();

    auto* bonusGroup = K::Group(root, "Bonus", Centre, {0.f, -250.f}, {640.f, 180.f});
    screen->bonusButton = K::BigButton(bonusGroup->transform(), "BonusButton", "+50", Centre, {0.f, 0.f},
                                       {640.f, 180.f}, Color::FromHex(0xFF8A2A), true, UiIcon::Play);
    screen->bonusPrize = screen->bonusButton->gameObject()->GetComponentInChildren<Text>();
    ServiceLayouts::WithClick(screen->bonusButton);
    K::Icon(screen->bonusButton->transform(), UiIcon::Diamond, {1.f, 0.5f}, {-110.f, 0.f}, 90.f, K::Diamond);
    screen->bonusButton->onClick.AddListener([screen] { screen->CollectingBonus(); });
    screen->bonusGroup = bonusGroup->gameObject();

    // Bonus level: the coin prize and the coin bonus.
    auto* coinsPrize = K::Group(root, "CoinsPrize", Centre, {0.f, 250.f}, {700.f, 520.f});
    auto* title = ServiceLayouts::Localize(
        K::Label(coinsPrize->transform(), "", Top, {0.f, -80.f}, {700.f, 150.f}, 120.f, Gold), "Finish.BonusLevel");
    title->effectDistance = 10.f;
    for (float x : {-300.f, 300.f}) K::Icon(coinsPrize->transform(), UiIcon::Star, Top, {x, -80.f}, 110.f, Gold);
    auto* coinsPanel = K::Panel(coinsPrize->transform(), "Coins", Bottom, {0.f, 110.f}, {600.f, 170.f}, Panel, 85.f);
    K::Icon(coinsPanel->transform(), UiIcon::Coin, {0.f, 0.5f}, {115.f, 0.f}, 120.f, K::Coin);
    screen->coinsPrizeText = K::Label(coinsPanel->transform(), "+300", Centre, {55.f, 0.f}, {400.f, 170.f}, 100.f);
    screen->coinsPrizeGroup = coinsPrize->gameObject();

    auto* coinsBonus = K::Group(root, "CoinsBonus", Centre, {0.f, -250.f}, {680.f, 180.f});
    auto* coinsButton = K::BigButton(coinsBonus->transform(), "CoinsBonusButton", "+2500", Centre, {0.f, 0.f},
                                     {680.f, 180.f}, Color::FromHex(0xFF8A2A), true, UiIcon::Play);
    screen->coinsBonusText = coinsButton->gameObject()->GetComponentInChildren<Text>();
    ServiceLayouts::WithClick(coinsButton);
    K::Icon(coinsButton->transform(), UiIcon::Coin, {1.f, 0.5f}, {-110.f, 0.f}, 96.f, K::Coin);
    coinsButton->onClick.AddListener([screen] { screen->CollectingCoinsBonus(); });
    screen->coinsBonusGroup = coinsBonus->gameObject();

    // Continue: collects the prize and goes on to the next race.
    screen->continueButton = ServiceLayouts::WithClick(
        K::BigButton(root, "ContinueButton", "", Centre, {0.f, -520.f}, {520.f, 170.f}, K::Play));
    ServiceLayouts::Localize(screen->continueButton->gameObject()->GetComponentInChildren<Text>(), "Finish.Collect");
    screen->continueButton->onClick.AddListener([screen] { screen->HideFinish(); });

    screen->view = view->gameObject();
    // Lay every group out once while hidden from the frame, so that the first show at the finish
    // line finds its text and geometry buffers sized and allocates nothing mid-race.
    canvas->Rebuild();
    view->gameObject()->SetActive(false);
    canvas->Rebuild();
    return screen;
}

}  // namespace skylane
