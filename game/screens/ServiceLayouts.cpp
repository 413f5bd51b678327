/*
 * Builds, entirely in code, the boot screen, the panels that outlive scene loads and the
 * consumables popup. Each builder makes a root with its own canvas through Screen, fills it with
 * ScreenKit shapes, adds the component that runs it and stores in that component's fields the
 * parts it has to change later. Captions pass through Localize and buttons through WithClick, so
 * those two helpers carry the language and click sound rules for all layouts here. BuildBootScene
 * also makes the persistent panels, and BuildPersistentPanels does nothing once a toast manager
 * exists, so other scenes can call it freely.
 */
#include "game/screens/ServiceLayouts.h"

#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/localization/Localization.h"
#include "game/localization/LocalizedText.h"
#include "game/screens/ConsumablePopup.h"
#include "game/screens/ScreenKit.h"
#include "game/services/AdOverlays.h"
#include "game/services/FirstIn.h"
#include "game/services/HidePanel.h"
#include "game/services/ToastMgr.h"
#include "game/services/ToogleHelper.h"
#include "game/services/UiCanvas_Setting.h"

namespace skylane {
using namespace engine;
using K = ScreenKit;

namespace {

// Anchors are fractions of the parent with y pointing up, so from Top a negative y moves an
// element down into the parent, and from Bottom a positive y moves it up.
constexpr Vector2 Top{0.5f, 1.f}, Bottom{0.5f, 0.f}, Centre{0.5f, 0.5f}, TopRight{1.f, 1.f};
const Color Card{0.1f, 0.17f, 0.36f, 1.f};
const Color Sky{0.06f, 0.1f, 0.24f, 1.f};
const Color Dim{0.f, 0.f, 0.f, 0.6f};
const Color Muted{1.f, 1.f, 1.f, 0.7f};

RectTransform* Screen(GameObject* go, int order) {
    // The canvas comes first: the RectTransform read next is used without a check, so it has to be
    // on the object by then.
    K::MakeCanvas(go, order);
    auto* rt = go->GetComponent<RectTransform>();
    rt->Stretch();
    return rt;
}

Text* LocLabel(Transform* parent, const char* key, Vector2 anchor, Vector2 pos, Vector2 box, float size,
               Color color = K::White) {
    // The label is made with no text because Localize fills it at once; the key is the only source
    // of the caption.
    return ServiceLayouts::Localize(K::Label(parent, "", anchor, pos, box, size, color), key);
}

// The caption a BigButton made for its face.
Text* Caption(Button* b) { return b->gameObject()->GetComponentInChildren<Text>(); }
// Extras of a button go on its face, beside the caption, so they belong to the part that is drawn
// as the button. A button without a target graphic takes them on its own object.
Transform* Face(Button* b) { return b->targetGraphic ? b->targetGraphic->transform() : b->transform(); }

Button* LocButton(Transform* parent, const char* name, const char* key, Vector2 anchor, Vector2 pos, Vector2 size,
                  Color color, bool withIcon = false, UiIcon icon = UiIcon::Play) {
    Button* b = K::BigButton(parent, name, "", anchor, pos, size, color, withIcon, icon);
    // BigButton still makes its Text for an empty caption, and that Text is what Caption finds
    // here. Should it find none, Localize passes the null through.
    ServiceLayouts::Localize(Caption(b), key);
    return ServiceLayouts::WithClick(b);
}

// A round close button with a cross.
Button* CloseButton(Transform* parent, const char* name, Vector2 anchor, Vector2 pos, float d) {
    Image* disc = K::Circle(parent, name, anchor, pos, d, Color(0.f, 0.f, 0.f, 0.55f));
    // The Button is added to the disc itself, so the disc must receive the taps.
    disc->raycastTarget = true;
    // Two bars turned 45 degrees either way make the cross. For a diameter of 120 each is 66 by
    // 14.4, and its corner radius of 7.2 is half the thickness, which rounds the ends fully.
    for (float angle : {45.f, -45.f}) {
        Image* bar = K::Panel(disc->transform(), "Bar", Centre, {0.f, 0.f}, {d * 0.55f, d * 0.12f}, K::White, d * 0.06f);
        bar->transform()->SetLocalEulerAngles({0.f, 0.f, angle});
    }
    return ServiceLayouts::WithClick(disc->gameObject()->AddComponent<Button>());
}

// Dims the screen around an opaque card of `size` in its centre with rounded corners of `radius`:
// strips above, below and beside it, and the corners the rounding leaves open (the card draws over
// them). Software renderers pay per pixel, and the card hides what a full-screen shade would dim
// under it. The strips reach a few units under the card so its soft edge blends over the dim.
void ShadeAround(Transform* parent, Vector2 size, float radius) {
    constexpr float Under = 4.f;
    // Half the opening left in the shade, smaller than the card by Under on each side. A card of
    // 1000 x 1700 gives 496 x 846.
    const Vector2 half = size * 0.5f - Vector2(Under);
    auto strip = [&](Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta) {
        auto* rt = CreateUiObject("Shade", parent);
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = {0.f, 0.f};
        rt->sizeDelta = sizeDelta;
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->color = Dim;
        img->raycastTarget = true;  // the shop under it takes no taps
    };
    // Each strip is anchored from the centre line to one screen edge, and the negative sizeDelta
    // takes away the half opening. On a canvas 1920 high with half.y 846, the upper strip is 960 -
    // 846 = 114 high, and its pivot keeps it against the top edge.
    strip({0.f, 0.5f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, -half.y});  // above
    strip({0.f, 0.f}, {1.f, 0.5f}, {0.5f, 0.f}, {0.f, -half.y});  // below
    // The side strips have a fixed height equal to the opening, so they meet the upper and lower
    // strips without overlapping them; an overlap would be dimmed twice. On a canvas 1080 wide
    // with half.x 496, each is 44 wide.
    strip({0.f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.5f}, {-half.x, 2.f * half.y});  // left
    strip({0.5f, 0.5f}, {1.f, 0.5f}, {1.f, 0.5f}, {-half.x, 2.f * half.y});  // right
    const float corner = radius - Under;
    // With a radius no larger than Under, the strips already reach beneath the rounding and there
    // is no corner left to fill.
    if (corner <= 0.f) return;
    for (float sx : {-1.f, 1.f})
        for (float sy : {-1.f, 1.f}) {
            // Puts a square into each corner of the opening, with its outer edges on the strips.
            // With half 496 x 846 and corner 52 (radius 56 less 4), the centres lie 470 across and
            // 820 up or down from the middle.
            const Vector2 at{sx * (half.x - corner * 0.5f), sy * (half.y - corner * 0.5f)};
            K::Panel(parent, "Shade", Centre, at, {corner, corner}, Dim, 0.f)->raycastTarget = true;
        }
}

// Everything an overlay needs: the root with its canvas, "Panel/AD/Close" and the countdown.
template <typename T>
T* Overlay(const char* name, Vector2 anchor, Vector2 pos, Vector2 size, bool dim, const char* titleKey,
           const char* hintKey, float closeAfter, Color accent) {
    GameObject* go = GameObject::Create(name);
    Screen(go, ServiceLayouts::AdOrder);
    go->AddComponent<CanvasGroup>();
    // Low cards get a radius in proportion to their height and tall ones stop at 56: a height of
    // 120 gives 24, and heights of 280 and 1700 both give 56.
    const float radius = std::min(size.y * 0.2f, 56.f);
    // The shade is made before the panel so that the card is drawn over the strips reaching under
    // it. ShadeAround knows only a centred opening, so an overlay placed elsewhere must pass dim
    // as false.
    if (dim) ShadeAround(go->transform(), size, radius);  // dimming overlays sit in the centre
    auto* panel = K::Group(go->transform(), "Panel", anchor, pos, size);
    auto* ad = K::Panel(panel->transform(), "AD", Centre, {0.f, 0.f}, size, Card, radius);
    ad->raycastTarget = true;
    auto* band = K::Panel(ad->transform(), "Band", Top, {0.f, -size.y * 0.5f + 0.f}, {size.x, 8.f}, accent, 4.f);
    band->rectTransform()->Place(Top, {0.f, -4.f}, {size.x - 80.f, 8.f});
    // Every strip is also small, so the layout choice below has to test strip first. A height of
    // 120 is both, 280 is small only, and 1700 is neither.
    const bool small = size.y < 400.f, strip = size.y < 200.f;
    auto* tag = K::Panel(ad->transform(), "Tag", {0.f, 1.f}, {170.f, strip ? -size.y * 0.5f : -70.f}, {280.f, 64.f},
                         Color(1.f, 1.f, 1.f, 0.15f), 32.f);
    LocLabel(tag->transform(), "Ad.Label", Centre, {0.f, 0.f}, {270.f, 64.f}, 32.f, Muted);
    if (strip) {
        // The strip has room for one line, so hintKey goes unused here. The title gives up 480 of
        // the width to the tag on its left and the close button on its right.
        LocLabel(ad->transform(), titleKey, Centre, {40.f, 0.f}, {size.x - 480.f, size.y}, 50.f, accent);
    } else if (small) {
        // A card: picture on the left, title and line beside it.
        K::Icon(ad->transform(), UiIcon::Play, {0.f, 0.5f}, {130.f, -50.f}, 120.f, accent);
        LocLabel(ad->transform(), titleKey, Centre, {80.f, 10.f}, {size.x - 360.f, 90.f}, 64.f, accent);
        LocLabel(ad->transform(), hintKey, Centre, {80.f, -75.f}, {size.x - 360.f, 60.f}, 40.f, Muted);
    } else {
        K::Icon(ad->transform(), UiIcon::Play, Centre, {0.f, 120.f}, 260.f, accent);
        LocLabel(ad->transform(), titleKey, Centre, {0.f, -110.f}, {size.x - 80.f, 120.f}, 84.f, accent);
        LocLabel(ad->transform(), hintKey, Centre, {0.f, -220.f}, {size.x - 120.f, 90.f}, 46.f, Muted);
    }
    // The button gets its click sound but no closing action here, and it is stored in no field. It
    // stays reachable through the object names Panel, AD and Close, so those names have to be
    // kept.
    Button* close = CloseButton(ad->transform(), "Close", TopRight, strip ? Vector2(-70.f, -size.y * 0.5f)
                                                                          : Vector2(-70.f, -70.f),
                                small ? 96.f : 120.f);
    (void)close;
    // The component is added after the children, so whatever it looks up among them is already
    // there.
    T* overlay = go->AddComponent<T>();
    overlay->closeAfterSeconds = closeAfter;
    // A closeAfter of zero, as the banner passes, means no countdown: no label is made and
    // countdownText keeps its default.
    if (closeAfter > 0.f)
        overlay->countdownText = small ? K::Label(ad->transform(), "", TopRight, {-260.f, -60.f}, {300.f, 60.f}, 36.f, Muted)
                                       : K::Label(ad->transform(), "", Bottom, {0.f, 70.f}, {size.x - 80.f, 80.f}, 46.f, Muted);
    return overlay;
}

void BuildOverlays() {
    const Color gold = K::Coin, cyan = K::Diamond, green = K::Repair, orange = K::Fuel;
    // The banner is centred in its strip: at a height of 66 and 120 high it covers 6 to 126 of the
    // 132 units, which leaves a margin of 6 above and below. Change BannerStrip and BannerHeight
    // together to keep those margins.
    Overlay<UiCanvas_Banner>("UiCanvas_Banner", Bottom, {0.f, ServiceLayouts::BannerStrip * 0.5f},
                             {1040.f, ServiceLayouts::BannerHeight}, false, "Ad.Banner", "",
                             0.f, cyan);
    // The large native card takes the banner's place at the bottom (showing it hides the banner) and
    // leaves the screen above usable: a finish screen under it keeps its buttons.
    Overlay<UiCanvas_BigNative>("UiCanvas_BigNative", Bottom, {0.f, 150.f}, {1040.f, 280.f}, false, "Ad.BigNative",
                                "Game.Subtitle", 2.f, orange);
    // This and the reward video are the two that dim the screen, which they may because they sit
    // in the centre. They differ in texts, accent and delay: 3 seconds here and 5 for the reward.
    Overlay<UiCanvas_Inters>("UiCanvas_Inters", Centre, {0.f, 0.f}, {1000.f, 1700.f}, true, "Ad.Inters",
                             "Game.Subtitle", 3.f, green);
    Overlay<UiCanvas_RewardVideo>("UiCanvas_RewardVideo", Centre, {0.f, 0.f}, {1000.f, 1700.f}, true, "Ad.Reward",
                                  "Ad.RewardHint", 5.f, gold);
}

// A switch row: caption, a track with a mark that shows while on.
Button* SwitchRow(Transform* parent, const char* name, const char* key, UiIcon icon, float y, GameObject*& sign) {
    auto* row = K::Panel(parent, name, Top, {0.f, y}, {760.f, 170.f}, Color(1.f, 1.f, 1.f, 0.08f), 48.f);
    K::Icon(row->transform(), icon, {0.f, 0.5f}, {95.f, 0.f}, 90.f, K::Coin);
    LocLabel(row->transform(), key, {0.f, 0.5f}, {330.f, 0.f}, {300.f, 120.f}, 64.f);
    auto* track = K::Panel(row->transform(), "Track", {1.f, 0.5f}, {-150.f, 0.f}, {200.f, 100.f},
                           Color(0.f, 0.f, 0.f, 0.4f), 50.f);
    // Only the track works the switch; a tap on the caption or the icon of the row does not reach
    // its button.
    track->raycastTarget = true;
    K::Circle(track->transform(), "KnobOff", {0.f, 0.5f}, {50.f, 0.f}, 84.f, Color(1.f, 1.f, 1.f, 0.55f));
    // The lit face has the size of the track and covers the grey knob, so showing or hiding this
    // one object flips the whole switch. Both knobs are 84 wide and centred 50 from their end,
    // which leaves 8 units around them.
    auto* on = K::Panel(track->transform(), "On", Centre, {0.f, 0.f}, {200.f, 100.f}, K::Play, 50.f);
    K::Circle(on->transform(), "Knob", {1.f, 0.5f}, {-50.f, 0.f}, 84.f, K::White);
    // Hands the lit face back through the reference parameter, so the caller's field is set by the
    // time the button is returned.
    sign = on->gameObject();
    return ServiceLayouts::WithClick(track->gameObject()->AddComponent<Button>());
}

// The language row: caption, then one pill per language; the lit face shows the current one.
void LanguageRow(Transform* parent, float y, UiCanvas_Setting* s) {
    auto* row = K::Panel(parent, "Language", Top, {0.f, y}, {760.f, 170.f}, Color(1.f, 1.f, 1.f, 0.08f), 48.f);
    K::Icon(row->transform(), UiIcon::Globe, {0.f, 0.5f}, {95.f, 0.f}, 90.f, K::Coin);
    LocLabel(row->transform(), "Setting.Language", {0.f, 0.5f}, {280.f, 0.f}, {200.f, 120.f}, 48.f);
    // x is the pill's centre measured from the row's right edge. With a width of 150 the pills
    // cover -330 to -180 and -170 to -20, a gap of 10. A third pill of this size would run into
    // the caption, which ends 380 from the left of a row 760 wide.
    const struct {
        const char* code;
        const char* key;
        float x;
    } pills[] = {{"zh-cn", "Setting.LangZh", -255.f}, {"en", "Setting.LangEn", -95.f}};
    for (const auto& p : pills) {
        // The language code also serves as the object's name.
        auto* pill = K::Panel(row->transform(), p.code, {1.f, 0.5f}, {p.x, 0.f}, {150.f, 100.f},
                              Color(0.f, 0.f, 0.f, 0.4f), 50.f);
        pill->raycastTarget = true;
        auto* on = K::Panel(pill->transform(), "On", Centre, {0.f, 0.f}, {150.f, 100.f}, K::Play, 50.f);
        // The caption sits above both faces so it reads on either.
        LocLabel(pill->transform(), p.key, Centre, {0.f, 0.f}, {140.f, 90.f}, 40.f);
        // The settings component gets the code, the button and the lit face of each pill as one
        // entry. No face is hidden here, so until the component picks one, all pills look chosen.
        s->languages.push_back({p.code, ServiceLayouts::WithClick(pill->gameObject()->AddComponent<Button>()),
                                on->gameObject()});
    }
}

void BuildSettings(const char* moreGamesUrl) {
    GameObject* go = GameObject::Create("UiCanvas_Setting");
    Screen(go, ServiceLayouts::SettingOrder);
    go->AddComponent<CanvasGroup>();
    auto* shade = K::Panel(go->transform(), "Shade", Centre, {0.f, 0.f}, {0.f, 0.f}, Dim, 0.f);
    // Stretch replaces the zero size given above, so the shade covers the screen at any aspect
    // ratio.
    shade->rectTransform()->Stretch();
    // Stops taps beside the card from reaching the screen below. The shade carries no button of
    // its own.
    shade->raycastTarget = true;
    auto* card = K::Panel(go->transform(), "Card", Centre, {0.f, 40.f}, {880.f, 1180.f}, Card, 64.f);
    card->raycastTarget = true;
    K::Icon(card->transform(), UiIcon::Gear, Top, {0.f, -110.f}, 120.f, K::White);
    LocLabel(card->transform(), "Setting.Title", Top, {0.f, -240.f}, {700.f, 120.f}, 88.f, K::Coin);
    // The component has to exist before the rows are built, because SwitchRow writes straight into
    // its sign fields and LanguageRow appends to its list.
    auto* s = go->AddComponent<UiCanvas_Setting>();
    // Callers may pass null, as the boot and shop scenes do, and a C++ string must not be assigned
    // from a null pointer.
    s->defaultMoreGamesUrl = moreGamesUrl ? moreGamesUrl : "";
    // The three rows are 170 high and 200 apart, from -400 to -800, which leaves 30 between them.
    s->BtnToggleSound = SwitchRow(card->transform(), "Sound", "Setting.Sound", UiIcon::Speaker, -400.f, s->ObjSoundSign);
    s->BtnToggleVertial =
        SwitchRow(card->transform(), "Vibration", "Setting.Vibration", UiIcon::Vibrate, -600.f, s->ObjVertialSign);
    LanguageRow(card->transform(), -800.f, s);
    s->BtnMoreGames = LocButton(card->transform(), "MoreGames", "Menu.MoreGames", Bottom, {0.f, 150.f},
                                {640.f, 150.f}, K::Fuel, true, UiIcon::Arrow);
    s->BtnClose = CloseButton(card->transform(), "Close", TopRight, {-80.f, -80.f}, 120.f);
}

void BuildToast() {
    GameObject* go = GameObject::Create("ToastMgr");
    // The toast has the highest order of the layouts here, so a message stays readable even over
    // an advertising overlay.
    Screen(go, ServiceLayouts::ToastOrder);
    auto* mgr = go->AddComponent<ToastMgr>();
    auto* panel = K::Panel(go->transform(), "Panel", Centre, {0.f, 660.f}, {860.f, 150.f},
                           Color(0.05f, 0.07f, 0.16f, 0.92f), 75.f);
    mgr->toastText = K::Label(panel->transform(), "", Centre, {0.f, 0.f}, {800.f, 130.f}, 58.f, K::Coin);
    mgr->panel = panel->gameObject();
    // Added while the panel is still active; the next line hides the panel together with this
    // component.
    panel->gameObject()->AddComponent<HidePanel>();
    // Only the panel is switched off. The root stays active with its ToastMgr, which can then show
    // the panel again for a message.
    panel->gameObject()->SetActive(false);
    Runtime::DontDestroyOnLoad(go);
}

}  // namespace

Text* ServiceLayouts::Localize(Text* label, const char* key) {
    if (!label) return label;
    // The text is set at once, so the label already reads correctly before the LocalizedText added
    // below has run. Each call adds another such component, so a label should pass through here
    // once; to change its text later, change the key on the component.
    label->text = Localization::GetString(key);
    label->gameObject()->AddComponent<LocalizedText>()->key = key;
    return label;
}

Button* ServiceLayouts::WithClick(Button* button) {
    if (!button) return button;
    // The null handler registers the click sound alone. What the button does is attached
    // separately with onClick.AddListener or by the component that holds the button.
    ScreenKit::OnClick(button, nullptr);
    return button;
}

FirstIn* ServiceLayouts::BuildBootScene(const char* language) {
    BuildScope scope;
    // The screen: night sky, the title with a jet trail, a loading bar and one of the tips.
    GameObject* screen = GameObject::Create("BootScreen");
    Screen(screen, BootOrder);
    auto* sky = K::Panel(screen->transform(), "Sky", Centre, {0.f, 0.f}, {0.f, 0.f}, Sky, 0.f);
    sky->rectTransform()->Stretch();
    auto* glow = K::Circle(screen->transform(), "Glow", Centre, {0.f, 380.f}, 1100.f, Color(0.2f, 0.35f, 0.75f, 0.35f));
    glow->raycastTarget = false;
    // Decoration draws from its own generator: the game's seeded draws stay those of the race.
    std::minstd_rand draw(std::random_device{}());
    // Captures the generator by reference so that each call advances it; a copy would give every
    // star the same numbers.
    auto range = [&draw](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(draw); };
    // Stars are scattered from 300 below the centre to 920 above it. On a screen 1920 high the
    // loading caption reaches up to about 400 below the centre, so the texts and the bar stay
    // clear of them.
    for (int i = 0; i < 24; ++i) {
        const Vector2 p{range(-520.f, 520.f), range(-300.f, 920.f)};
        K::Circle(screen->transform(), "Star", Centre, p, range(6.f, 14.f), Color(1.f, 1.f, 1.f, 0.6f));
    }
    // The three stripes step right and down while they get shorter: widths of 520, 400 and 280, at
    // heights of 180, 146 and 112.
    for (int i = 0; i < 3; ++i)
        K::Panel(screen->transform(), "Trail", Centre, {-160.f + i * 40.f, 180.f - i * 34.f}, {520.f - i * 120.f, 18.f},
                 i == 0 ? K::Fuel : (i == 1 ? K::Coin : K::Diamond), 9.f);
    K::Icon(screen->transform(), UiIcon::Star, Centre, {230.f, 200.f}, 150.f, K::Coin);
    Text* title = LocLabel(screen->transform(), "Game.Title", Centre, {0.f, 430.f}, {1000.f, 240.f}, 190.f, K::White);
    title->effectDistance = 10.f;
    LocLabel(screen->transform(), "Game.Subtitle", Centre, {0.f, 290.f}, {900.f, 100.f}, 64.f, K::Coin);
    Slider* bar = K::Bar(screen->transform(), "Loading", Bottom, {0.f, 420.f}, {760.f, 56.f}, K::Diamond);
    LocLabel(screen->transform(), "Boot.Loading", Bottom, {0.f, 520.f}, {760.f, 80.f}, 52.f, Muted);
    auto* tip = K::Panel(screen->transform(), "Tip", Bottom, {0.f, 230.f}, {960.f, 200.f}, Color(1.f, 1.f, 1.f, 0.1f), 48.f);
    static const char* Tips[] = {"Boot.Tip1", "Boot.Tip2", "Boot.Tip3", "Boot.Tip4"};
    // Both bounds of the distribution are inclusive, so 0 to 3 covers the four tips. Adding a tip
    // means raising the upper bound as well. One tip is drawn per boot screen, and it wraps
    // because it may need several lines.
    LocLabel(tip->transform(), Tips[std::uniform_int_distribution<int>(0, 3)(draw)], Centre, {0.f, 0.f}, {880.f, 180.f}, 50.f)->wrap = true;

    // Made together with the boot screen, so the overlays, settings and toast exist before any
    // later scene asks for them.
    BuildPersistentPanels(nullptr);
    GameObject* boot = GameObject::Create("FirstIn");
    auto* first = boot->AddComponent<FirstIn>();
    // FirstIn gets the whole tip panel, so hiding that object removes the text along with its
    // background.
    first->ObjTip = tip->gameObject();
    first->loadingBar = bar;
    first->language = language ? language : "";
    return first;
}

void ServiceLayouts::BuildPersistentPanels(const char* moreGamesUrl) {
    // They survive scene loads: a scene that makes them for a direct start must not add a second set
    // (two settings panels would open on top of each other).
    if (ToastMgr::HasInstance()) return;
    BuildScope scope;
    BuildOverlays();
    BuildSettings(moreGamesUrl);
    // The toast stands for the whole set in the check at the top. A panel added to this method is
    // covered by the same check, as long as the toast is still built in the same call.
    BuildToast();
}

ConsumablePopup* ServiceLayouts::BuildConsumablePopup(Transform* parent) {
    BuildScope scope;
    GameObject* go = GameObject::Create("ConsumablePopup", parent);
    // Lies above the race screens but below the settings panel and the advertising overlays, so a
    // video started from the popup covers it.
    Screen(go, PopupOrder);
    auto* shade = K::Panel(go->transform(), "Shade", Centre, {0.f, 0.f}, {0.f, 0.f}, Dim, 0.f);
    shade->rectTransform()->Stretch();
    shade->raycastTarget = true;
    auto* card = K::Panel(go->transform(), "Card", Centre, {0.f, 40.f}, {900.f, 1120.f}, Card, 64.f);
    card->raycastTarget = true;
    auto* popup = go->AddComponent<ConsumablePopup>();
    LocLabel(card->transform(), "Consumable.Title", Top, {0.f, -110.f}, {700.f, 120.f}, 84.f, K::Coin);
    K::Circle(card->transform(), "IconDisc", Top, {0.f, -330.f}, 260.f, Color(1.f, 1.f, 1.f, 0.1f));
    // The fuel icon, the amount and the price below are only starting values; the popup keeps
    // pointers to them so it can show another resource.
    popup->consumableIcon = K::Icon(card->transform(), UiIcon::Fuel, Top, {0.f, -330.f}, 190.f, K::White);
    popup->consumableAmount = K::Label(card->transform(), "+1", Top, {0.f, -520.f}, {500.f, 140.f}, 120.f, K::Repair);
    // Buy one for coins.
    Button* buy = K::BigButton(card->transform(), "Buy", "", Top, {0.f, -700.f}, {620.f, 160.f}, K::Play);
    WithClick(buy);
    Text* caption = Caption(buy);
    // The caption moves left of the middle to make room on the same face: it covers -270 to 30,
    // the coin 30 to 110, and the price is centred at 190.
    caption->rectTransform()->Place(Centre, {-120.f, 0.f}, {300.f, 160.f});
    Localize(caption, "Consumable.Buy");
    popup->currencyIcon = K::Icon(Face(buy), UiIcon::Coin, Centre, {70.f, 0.f}, 80.f, K::Coin);
    popup->consumablePrice = K::Label(Face(buy), "100", Centre, {190.f, 0.f}, {180.f, 160.f}, 64.f);
    // The raw pointer is sound because the button sits below the object that holds the popup, so
    // both go together.
    buy->onClick.AddListener([popup] { popup->OnBuyClick(); });
    // The watch-a-video toggle: claim five by video, or close.
    auto* toggleRow = K::Group(card->transform(), "Toggle", Top, {0.f, -860.f}, {700.f, 100.f});
    auto* box = K::Panel(toggleRow->transform(), "Box", {0.f, 0.5f}, {60.f, 0.f}, {80.f, 80.f},
                         Color(1.f, 1.f, 1.f, 0.2f), 18.f);
    box->raycastTarget = true;
    auto* sign = K::Panel(box->transform(), "Sign", Centre, {0.f, 0.f}, {52.f, 52.f}, K::Repair, 12.f);
    LocLabel(toggleRow->transform(), "Consumable.WatchToggle", {0.f, 0.5f}, {400.f, 0.f}, {560.f, 90.f}, 50.f);
    // The helper sits on the popup's root rather than on the toggle row, since it also switches
    // the claim and close groups, which lie outside that row.
    auto* toggle = go->AddComponent<ToogleHelper>();
    toggle->BtnToggle = WithClick(box->gameObject()->AddComponent<Button>());
    toggle->ObjSign = sign->gameObject();
    // Claim and close share a place; each group holds its button's shadow too.
    auto* claimGroup = K::Group(card->transform(), "ClaimGroup", Bottom, {0.f, 120.f}, {620.f, 170.f});
    Button* claim = LocButton(claimGroup->transform(), "Claim", "Consumable.Watch", Centre, {0.f, 0.f},
                              {620.f, 150.f}, K::Fuel, true, UiIcon::Play);
    claim->onClick.AddListener([popup] { popup->OnVideoClick(); });
    // Has exactly the rectangle of the claim group, so the two must not be active together; the
    // toggle helper gets both groups to choose between them.
    auto* closeGroup = K::Group(card->transform(), "CloseGroup", Bottom, {0.f, 120.f}, {620.f, 170.f});
    Button* close = LocButton(closeGroup->transform(), "CloseText", "Common.Close", Centre, {0.f, 0.f},
                              {620.f, 150.f}, Color(0.35f, 0.4f, 0.55f, 1.f));
    close->onClick.AddListener([popup] { popup->OnCloseClick(); });
    toggle->BtnClaim = claimGroup->gameObject();
    toggle->BtnClose = closeGroup->gameObject();
    popup->toggle = toggle;
    // A second way out that does not depend on the toggle: the cross stays when the claim button
    // takes the place of the close button.
    Button* x = CloseButton(card->transform(), "Close", TopRight, {-80.f, -80.f}, 120.f);
    x->onClick.AddListener([popup] { popup->OnCloseClick(); });
    // Hidden only after everything is wired. The popup is returned inactive, and whoever opens it
    // must activate it.
    go->SetActive(false);
    return popup;
}

}  // namespace skylane
