/*
 * Assembles two scenes from code: the shop screen and a run that renders the still pictures of the
 * catalogue's items to files. Both start with LoadCatalogue and Lights and use BuildRider for
 * their characters. BuildShopScene stacks a canvas with the scrolling grids under a canvas with
 * the header, sets up the preview rider and the live dance pictures, and returns a ShopTabs that
 * holds pointers to all the parts it has to drive. Cells are not made here: BuildCell is handed
 * over as a template, and BuildSection only reserves grids of the right height.
 * BuildThumbnailScene returns before anything is rendered; ThumbnailRun does that some frames
 * later and reports through the done callback.
 */
#include "game/screens/ShopScene.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/audio/RaceAudio.h"
#include "game/character/CharacterEquipment.h"
#include "game/character/CharacterLooks.h"
#include "game/character/LookContent.h"
#include "game/character/RacerSkinner.h"
#include "game/screens/ModelStage.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ScreenLayouts.h"
#include "game/screens/ServiceLayouts.h"
#include "game/screens/TextCounter.h"
#include "game/shop/RealtimeCharacterItemRenderer.h"
#include "game/shop/ShopCollection.h"
#include "game/shop/ShopIcons.h"
#include "game/shop/ShopItemsRenderer.h"
#include "game/screens/ShopPresenters.h"
#include "game/screens/ShopScroll.h"
#include "game/screens/ShopTabs.h"

namespace skylane {
using namespace engine;
using K = ScreenKit;

namespace {

// Anchors are fractions of the parent with y pointing up, so distances measured down from the top
// appear as negative y below.
constexpr Vector2 Top{0.5f, 1.f}, Centre{0.5f, 0.5f}, TopLeft{0.f, 1.f}, TopRight{1.f, 1.f}, Bottom{0.5f, 0.f};
const Color Backdrop = Color::FromHex(0x1C3A7A);
const Color HeaderColor = Color::FromHex(0x3A64B8);
const Color CardColor = Color::FromHex(0x2B4C94);
const Color OwnedColor = Color::FromHex(0x2F6FB0);
const Color UsedColor = Color::FromHex(0x2FA05B);
const Color LockedColor = Color::FromHex(0x22386E);
const Color Gold = K::Coin;
const Color Muted{1.f, 1.f, 1.f, 0.75f};

// Reference-pixel layout of the screen (1080 x 1920, y from the top).
constexpr float HeaderHeight = 900.f;
constexpr float CellWidth = 240.f, CellHeight = 280.f, CellGap = 14.f;
constexpr float SectionTitleHeight = 90.f, SectionGap = 30.f;
// Gaps lie between columns only, one fewer than the columns; the grid adds no margin at its sides.
constexpr float GridWidth = ShopTabs::ColumnsInTab * CellWidth + (ShopTabs::ColumnsInTab - 1) * CellGap;
// The preview rider: its feet on this canvas point, this many canvas units per metre.
constexpr Vector2 PreviewFeet{-170.f, 960.f - 680.f};
constexpr float PreviewScale = 270.f;

Text* Loc(Transform* parent, const char* key, Vector2 anchor, Vector2 pos, Vector2 box, float size,
          Color color = K::White) {
    return ServiceLayouts::Localize(K::Label(parent, "", anchor, pos, box, size, color), key);
}

// Do the two rectangles share screen pixels (after the last layout pass)?
bool Overlaps(const RectTransform* a, const RectTransform* b) {
    Vector2 ca[4], cb[4];
    a->GetWorldCorners(ca);
    b->GetWorldCorners(cb);
    // Takes the smallest and largest corner on one axis instead of trusting a corner order, so
    // mirrored or turned rectangles give a valid span too.
    auto span = [](const Vector2 c[4], int axis) {
        float lo = c[0][axis], hi = c[0][axis];
        for (int i = 1; i < 4; ++i) {
            lo = std::min(lo, c[i][axis]);
            hi = std::max(hi, c[i][axis]);
        }
        return std::pair{lo, hi};
    };
    // Two upright rectangles overlap only if their spans overlap on both axes, so one separate
    // axis settles it. Touching does not count: spans of 0 to 280 and 280 to 560 share no pixel
    // and give false.
    for (int axis = 0; axis < 2; ++axis) {
        auto [aLo, aHi] = span(ca, axis);
        auto [bLo, bHi] = span(cb, axis);
        if (aHi <= bLo || bHi <= aLo) return false;
    }
    return true;
}

void StopTrails(RacerSkinner* s) {
    // A skinner may lack either rig, so each is checked before its foot bindings are read.
    for (CharacterEquipment* rig : {s->humanoid, s->stickman}) {
        if (!rig) continue;
        for (Transform* b : {rig->FootLeftTrailBinding(), rig->FootRightTrailBinding()})
            if (b)
                for (Transform* t : b->children())
                    if (auto* ps = t->gameObject()->GetComponent<ParticleSystem>()) {
                        // All three steps are needed: without the flag the trail could start again
                        // when the object wakes, Stop ends the emission, and Clear removes
                        // particles already in the air.
                        ps->playOnAwake = false;
                        ps->Stop();
                        ps->Clear();
                    }
    }
}

RacerSkinner* BuildRider(Transform* parent) {
    // Takes a parent and returns the skinner, so this function can be handed over as the character
    // template of the still and the live pictures as well as called for the preview.
    RacerSkinner* s = CharacterLooks::BuildCharacter(LookContent::Shared(), parent);
    StopTrails(s);
    return s;
}

ShopItemStatePresenter* StateVisual(Transform* cell, const char* name, Color color, const char* captionKey) {
    auto* face = K::Panel(cell, name, Centre, {0.f, 0.f}, {CellWidth, CellHeight}, color, 30.f);
    // The faces cover the whole cell, so they must let taps through to the transparent image that
    // the cell's button uses.
    face->raycastTarget = false;
    auto* state = face->gameObject()->AddComponent<ShopItemStatePresenter>();
    // A state without a key gets no caption. The filler has nothing to say, and the locked state
    // uses this place for its price.
    if (captionKey) Loc(face->transform(), captionKey, Bottom, {0.f, 34.f}, {CellWidth - 16.f, 50.f}, 36.f, Muted);
    return state;
}

// What the next tap does, over the picture while the cell is selected in that state.
void Hint(Transform* cell, ShopItemStatePresenter* state, const char* key) {
    // The hint is a child of the cell, not of the state's face: the face lies under the picture,
    // and a hint inside it would be covered. Hence Hint must be called after the picture has been
    // made.
    auto* hint = K::Panel(cell, "Hint", Top, {0.f, -34.f}, {CellWidth - 40.f, 52.f}, Gold, 26.f);
    hint->raycastTarget = false;
    Loc(hint->transform(), key, Centre, {0.f, 0.f}, {CellWidth - 40.f, 52.f}, 34.f, K::Navy)->effect = TextEffect::None;
    // Being a child of the cell, the hint does not disappear with the state's face. The state has
    // to switch it through this list.
    state->showOnSelect.push_back(hint->gameObject());
    hint->gameObject()->SetActive(false);
}

GameObject* BuildCell(Transform* parent) {
    auto* rt = CreateUiObject("ShopItem", parent);
    rt->Place(TopLeft, {0.f, 0.f}, {CellWidth, CellHeight});
    auto* hit = rt->gameObject()->AddComponent<Image>();
    // Invisible, but still the area that takes the tap for the whole cell, whatever state is
    // showing.
    hit->color = Color(0.f, 0.f, 0.f, 0.f);
    auto* button = rt->gameObject()->AddComponent<Button>();
    button->targetGraphic = hit;
    auto* cell = rt->gameObject()->AddComponent<ShopItemPresenter>();
    cell->button = button;

    // The selection frame sits behind the state visual and shows around it.
    auto* frame = K::Panel(rt->transform(), "Selected", Centre, {0.f, 0.f}, {CellWidth + 16.f, CellHeight + 16.f}, Gold, 36.f);
    frame->raycastTarget = false;
    // The frame is 16 larger than the cell, so 8 units show on each side. That stays inside the
    // gap of 14 between cells, so the frame does not reach onto a neighbour.
    cell->stateSelected = frame->gameObject()->AddComponent<ShopItemStatePresenter>();
    // The four faces lie exactly on top of each other, so just one of them should be active at a
    // time. They are made after the frame and before the pictures, which is also the order in
    // which they are drawn.
    cell->stateEmpty = StateVisual(rt->transform(), "Empty", Color(1.f, 1.f, 1.f, 0.06f), nullptr);
    cell->stateUsed = StateVisual(rt->transform(), "Used", UsedColor, "Shop.Used");
    cell->stateAvailable = StateVisual(rt->transform(), "Available", OwnedColor, "Shop.Owned");
    cell->stateUnavailable = StateVisual(rt->transform(), "Unavailable", LockedColor, nullptr);

    // Picture: a still icon or a live render.
    auto* iconRt = CreateUiObject("Icon", rt->transform());
    iconRt->Place(Centre, {0.f, 26.f}, {190.f, 190.f});
    auto* icon = iconRt->gameObject()->AddComponent<Image>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    iconRt->gameObject()->SetActive(false);  // until it has a picture
    cell->icons.push_back(icon);
    auto* liveRt = CreateUiObject("Live", rt->transform());
    // Has the same place and size as the still icon. Both start hidden, and a cell is meant to
    // show whichever of them receives a picture.
    liveRt->Place(Centre, {0.f, 26.f}, {190.f, 190.f});
    auto* live = liveRt->gameObject()->AddComponent<RawImage>();
    live->raycastTarget = false;
    live->uvRect = Rect{0.f, 1.f, 1.f, -1.f};  // render textures come bottom row first
    liveRt->gameObject()->SetActive(false);
    cell->realtimeIcons.push_back(live);
    // The filler state gets no hint, since a tap on a filler does nothing.
    Hint(rt->transform(), cell->stateUsed, "Shop.Play");
    Hint(rt->transform(), cell->stateAvailable, "Shop.Equip");
    Hint(rt->transform(), cell->stateUnavailable, "Shop.Buy");

    // The price of an item not owned: a mark and the amount.
    Transform* locked = cell->stateUnavailable->transform();
    // The three marks share one spot, so only the mark of the item's currency may be active. They
    // hang under the locked face and vanish with it once the item is owned.
    auto* coin = K::Icon(locked, UiIcon::Coin, Bottom, {-70.f, 36.f}, 50.f, K::Coin);
    auto* gem = K::Icon(locked, UiIcon::Diamond, Bottom, {-70.f, 36.f}, 50.f, K::Diamond);
    auto* ads = K::Icon(locked, UiIcon::Play, Bottom, {-70.f, 36.f}, 46.f, K::Play);
    cell->coinImages.push_back(coin->gameObject());
    cell->diamondImages.push_back(gem->gameObject());
    cell->adsImages.push_back(ads->gameObject());
    cell->prices.push_back(K::Label(locked, "", Bottom, {26.f, 36.f}, {150.f, 56.f}, 40.f, K::White,
                                    TextAnchor::MiddleLeft));
    return rt->gameObject();
}

// One section of a tab: its title and the grid its cells go into. Returns the section's height.
float BuildSection(Transform* content, float top, const char* titleKey, int sectionId, ResourceType type, int items,
                   std::vector<CollectionPresenter*>& out) {
    // An empty section adds no title, no grid and no gap, so the next section moves up into its
    // place.
    if (items <= 0) return 0.f;
    // Positions name the centre of an element, hence the extra half height: a section starting at
    // 30 has its title, 90 high, centred 75 below the content's top.
    Loc(content, titleKey, Top, {0.f, -top - SectionTitleHeight * 0.5f}, {GridWidth, SectionTitleHeight}, 54.f, Gold);
    // Division rounded up, so a partly filled last row still counts. If there were four columns, 9
    // items would give (9 + 3) / 4 = 3 rows.
    const int rows = (items + ShopTabs::ColumnsInTab - 1) / ShopTabs::ColumnsInTab;
    // Three rows come to 3 * 280 + 2 * 14 = 868. With the title of 90 and the closing gap of 30,
    // such a section returns 988.
    const float gridHeight = rows * CellHeight + (rows - 1) * CellGap;
    auto* grid = CreateUiObject(fmt::format("Section{}", sectionId), content);
    grid->Place(Top, {0.f, -top - SectionTitleHeight - gridHeight * 0.5f}, {GridWidth, gridHeight});
    auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
    layout->cellSize = {CellWidth, CellHeight};
    layout->spacing = {CellGap, CellGap};
    layout->columns = ShopTabs::ColumnsInTab;
    auto* presenter = grid->gameObject()->AddComponent<CollectionPresenter>();
    presenter->layoutContainer = grid->transform();
    // Empty sections add no presenter, so a position in the output list is not a section number.
    // Code that needs the section must read this field.
    presenter->sectionId = sectionId;
    presenter->resourceType = type;
    out.push_back(presenter);
    return SectionTitleHeight + gridHeight + SectionGap;
}

// A tab button's face: gold while its tab is open (the button then takes no clicks), navy otherwise.
class TabFace : public Component {
public:
    Button* button = nullptr;
    Image* face = nullptr;
    Color open{0.9f, 0.58f, 0.06f, 1.f};
    Color closed = K::Navy;
    // Runs after the frame's updates, so a tab opened during this frame gets its colour in the
    // same frame. The state is read from the button each time; nobody has to notify this
    // component.
    void LateUpdate() override {
        if (button && face) face->color = button->interactable ? closed : open;
    }
};

Button* TabButton(Transform* parent, const char* key, float x) {
    Button* b = K::BigButton(parent, "Tab", "", Top, {x, -790.f}, {320.f, 120.f}, K::Navy);
    auto* look = b->gameObject()->AddComponent<TabFace>();
    look->button = b;
    // Gives null if the button's graphic is not an Image; TabFace then leaves the colours alone.
    look->face = dynamic_cast<Image*>(b->targetGraphic);
    Loc(b->transform(), key, Centre, {0.f, 6.f}, {300.f, 110.f}, 50.f);
    return b;
}

std::shared_ptr<const ShopCollection> LoadCatalogue(std::shared_ptr<const ShopCollection> given) {
    // A catalogue passed in wins, and the file is not touched.
    if (given) return given;
    std::vector<std::string> errors;
    std::shared_ptr<const ShopCollection> out;
    if (auto c = ShopCollection::LoadFile(ShopCollection::DefaultPath(), errors))
        out = std::make_shared<const ShopCollection>(std::move(*c));
    // Messages are logged even when the load succeeded, so entries it complained about still show
    // up in the log.
    for (const std::string& e : errors) Log::Error("{}", e);
    // A failed load yields an empty catalogue instead of null. The scene builders dereference the
    // result without a check and rely on this.
    return out ? out : std::make_shared<const ShopCollection>();
}

void Lights() {
    // Reset comes first: it clears what an earlier scene left behind, and called later it would
    // also discard the ambient light set here.
    RenderSettings::Reset();
    RenderSettings::ambientLight = Color(0.55f, 0.58f, 0.66f);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::Euler(35.f, 200.f, 0.f));
    sun->AddComponent<Light>()->intensity = 0.95f;
}

Template ThumbnailCamera(float fieldOfView, float farClip, Color background) {
    // The camera is made later, when the template is called, so the settings are captured by
    // value; references would point at arguments that no longer exist.
    return [=](Transform* parent) {
        GameObject* go = GameObject::Create("Thumbnail Camera", parent);
        auto* c = go->AddComponent<Camera>();
        c->fieldOfView = fieldOfView;
        c->nearClipPlane = 0.1f;
        c->farClipPlane = farClip;
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = background;
        return go;
    };
}

// Waits a few frames for the models to take their poses, then renders and writes every picture.
class ThumbnailRun : public Component {
public:
    static constexpr int SettleFrames = 8;
    std::vector<ShopItemsRenderer*> renderers;
    std::shared_ptr<const ShopCollection> catalogue;
    std::function<void(bool)> done;
    void Update() override {
        // Comparing for equality after counting makes the work run exactly once, in the eighth
        // update; all other updates return here.
        if (++_frames != SettleFrames) return;
        bool ok = true;
        size_t expected = 0;
        int written = 0;
        for (ShopItemsRenderer* r : renderers) {
            // The pictures have to be rendered before SaveTextures writes them. The number written
            // is then compared with the number of textures each renderer holds.
            r->RenderAll();
            written += r->SaveTextures();
            expected += r->Textures().size();
            ok = ok && r->Refused().empty();
        }
        // Success needs every texture written and no item refused by any renderer. With no
        // textures at all the counts agree at 0.
        ok = ok && written == (int)expected;
        Log::Info("Thumbnails: {} written", written);
        // The callback is optional; without it the result shows only in the log.
        if (done) done(ok);
    }

private:
    int _frames = 0;
};

}  // namespace

void BuildThumbnailScene(const std::string& dir, std::function<void(bool ok)> done,
                         std::shared_ptr<const ShopCollection> catalogue) {
    catalogue = LoadCatalogue(catalogue);
    Lights();
    GameObject* root = GameObject::Create("Thumbnails");
    auto* run = root->AddComponent<ThumbnailRun>();
    // The run shares ownership of the catalogue because the renderers get only a raw pointer to it
    // and work several frames after this function has returned.
    run->catalogue = catalogue;
    run->done = std::move(done);
    struct Kind {
        // Points into the catalogue itself, so the item lists are not copied.
        const std::vector<ShopItem>* items;
        Vector3 start, rotation, cameraOffset, cameraRotation;
        float fieldOfView;
    };
    // Riders face their cameras; jetpacks show their outer side, a little turned.
    const Kind kinds[] = {
        {&catalogue->skins, {0.f, 0.f, 0.f}, {0.f, 200.f, 0.f}, {0.f, 0.92f, -2.7f}, {3.f, 0.f, 0.f}, 38.f},
        {&catalogue->jetpacks, {0.f, 50.f, 0.f}, {0.f, 25.f, 0.f}, {0.f, -0.08f, -2.4f}, {0.f, 0.f, 0.f}, 30.f},
        {&catalogue->winnerAnimations, {0.f, 100.f, 0.f}, {0.f, 180.f, 0.f}, {0.f, 0.92f, -2.7f}, {3.f, 0.f, 0.f}, 38.f}};
    // The starting points are 50 apart in height while the cameras see no further than 10, so
    // riders and jetpacks of one kind cannot appear in the pictures of another.
    for (const Kind& k : kinds) {
        GameObject* go = GameObject::Create("Renderer", root->transform());
        auto* r = go->AddComponent<ShopItemsRenderer>();
        r->collecction = catalogue.get();
        r->outputDir = dir;
        r->skinnerTemplate = BuildRider;
        r->jetpackTemplate = [](Transform* parent) {
            return CharacterLooks::BuildJetpackEquipment(LookContent::Shared(), parent);
        };
        r->cameraTemplate = ThumbnailCamera(k.fieldOfView, 10.f, LockedColor);  // keyed out; glows fringe into the cells' colour
        r->startPosition = k.start;
        r->modelRotation = k.rotation;
        r->cameraOffset = k.cameraOffset;
        r->cameraRotation = k.cameraRotation;
        r->layer = Layers::Overlay;
        // Called last for each renderer, once its templates, placement, layer and output directory
        // are all set.
        r->CreateTextures(*k.items);
        run->renderers.push_back(r);
    }
}

ShopTabs* BuildShopScene(const ShopSceneOptions& options) {
    std::shared_ptr<const ShopCollection> catalogue = LoadCatalogue(options.catalogue);
    const std::string iconDir = options.iconDir.empty() ? ShopIcons::DefaultDir() : options.iconDir;

    RaceAudio::AddSoundManager();
    Lights();

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Backdrop;
    // The live dance riders are on the overlay layer; leaving it out keeps them from appearing in
    // the main picture. The stage camera below gets the same mask.
    cam->cullingMask = Layers::Everything & ~Layers::MaskOf(Layers::Overlay);
    RaceAudio::AddListener(camGo);

    GameObject* root = GameObject::Create("Shop");
    auto* shop = root->AddComponent<Shop>();
    auto* tabs = root->AddComponent<ShopTabs>();
    tabs->shop = shop;
    tabs->openTab = options.openTab;
    // A plain pointer that owns nothing. It stays valid through the shared pointer captured by
    // iconFor below.
    tabs->shopCollection = catalogue.get();
    // The screen keeps the catalogue alive for its cells.
    auto keep = std::make_shared<std::shared_ptr<const ShopCollection>>(catalogue);
    // Besides loading icons, this function owns the catalogue through keep. Replacing iconFor
    // drops that ownership, so whoever does it must hold the catalogue in some other way while the
    // tabs exist.
    tabs->iconFor = [keep, iconDir](const ShopItem& item) { return ShopIcons::Load(iconDir, item.id); };

    // The grids, under the header.
    GameObject* gridsGo = GameObject::Create("Grids", root->transform());
    K::MakeCanvas(gridsGo, 0);
    auto* view = CreateUiObject("View", gridsGo->transform());
    // Stretched over the screen, then moved down and shortened by the header height: on a canvas
    // 1920 high the view covers the lower 1020 units.
    view->anchorMin = {0.f, 0.f};
    view->anchorMax = {1.f, 1.f};
    view->pivot = {0.5f, 1.f};
    view->anchoredPosition = {0.f, -HeaderHeight};
    view->sizeDelta = {0.f, -HeaderHeight};
    auto* viewHit = view->gameObject()->AddComponent<Image>();
    viewHit->color = Color(0.f, 0.f, 0.f, 0.f);  // catches drags between cells
    // Cells scrolled under the header, under the banner or off the screen are cut away, not drawn and covered.
    view->gameObject()->AddComponent<RectMask>();
    auto* inset = view->gameObject()->AddComponent<BannerInset>();
    // The inset gets the view and its distance from the top here, and each tab's scroll is added
    // to its list in the loop further down.
    inset->view = view;
    inset->top = HeaderHeight;

    struct TabLook {
        ResourceType type;
        const char* key;
        float rotationY;
    };
    const TabLook looks[] = {{ResourceType::Skin, "Shop.Tab.Skins", 200.f},
                             {ResourceType::Jetpack, "Shop.Tab.Jetpacks", 20.f},
                             {ResourceType::WinnerAnimation, "Shop.Tab.Dances", 180.f}};
    // Indexed by section number, the same number that is passed to GetSection, so the order has to
    // match the catalogue's sections.
    const char* sectionKeys[] = {"Shop.Section.Classical", "Shop.Section.Special", "Shop.Section.Crazy"};

    // The header, above the grids: it hides cells scrolled under it.
    GameObject* headerGo = GameObject::Create("Header", root->transform());
    K::MakeCanvas(headerGo, 1);
    auto* header = K::Panel(headerGo->transform(), "Backdrop", Top, {0.f, -HeaderHeight * 0.5f},
                            {Canvas::ReferenceWidth, HeaderHeight}, HeaderColor, 0.f);
    header->raycastTarget = true;
    // The stage's opaque picture covers the whole header in its colour: the panel only takes taps.
    header->color = Color(0.f, 0.f, 0.f, 0.f);
    ModelStage stage = ModelStage::Build(root->transform(), headerGo->transform(), HeaderColor);
    stage.camera->cullingMask = Layers::Everything & ~Layers::MaskOf(Layers::Overlay);
    // Software renderers pay per pixel: the rider renders over the header alone, at two thirds of
    // the phone's resolution.
    stage.Crop(0.f, HeaderHeight, 360);
    // Last among the children made so far, so it covers the backdrop. The balances, the back
    // button, the boost rows and the tab buttons are created afterwards and therefore draw over
    // the rider.
    stage.image->transform()->SetAsLastSibling();

    Text* coins = K::Pill(headerGo->transform(), "Coins", UiIcon::Coin, K::Coin, TopRight, {-590.f, -90.f}, {330.f, 96.f});
    Text* gems = K::Pill(headerGo->transform(), "Diamonds", UiIcon::Diamond, K::Diamond, TopRight, {-210.f, -90.f},
                         {330.f, 96.f});
    Button* back = K::BigButton(headerGo->transform(), "Back", "", TopLeft, {100.f, -90.f}, {130.f, 110.f}, K::Navy, true,
                                UiIcon::Arrow);
    // Turns the whole button by half a turn so that its arrow points the opposite way.
    back->transform()->SetLocalRotation(Quat::Euler(0.f, 0.f, 180.f));

    // The boost percentages beside the rider.
    struct BoostRow {
        const char* key;
        UiIcon icon;
        Color color;
        // Tells the loop below which local pointer receives the row's number label; those pointers
        // are handed to the tabs at the end of the function.
        Text** out;
    };
    Text *speed = nullptr, *coinBonus = nullptr, *accel = nullptr;
    const BoostRow rows[] = {{"Shop.Boost.Speed", UiIcon::Arrow, K::Fuel, &speed},
                             {"Shop.Boost.Coins", UiIcon::Coin, K::Coin, &coinBonus},
                             {"Shop.Boost.Acceleration", UiIcon::Play, K::Repair, &accel}};
    // The rows are 124 high and 150 apart, from -290 to -590, so 26 units stay free between them.
    for (int i = 0; i < 3; ++i) {
        auto* row = K::Panel(headerGo->transform(), "Boost", Top, {290.f, -290.f - i * 150.f}, {420.f, 124.f},
                             Color(0.f, 0.f, 0.f, 0.3f), 40.f);
        K::Icon(row->transform(), rows[i].icon, {0.f, 0.5f}, {62.f, 0.f}, 80.f, rows[i].color);
        Loc(row->transform(), rows[i].key, {0.f, 0.5f}, {220.f, 24.f}, {200.f, 50.f}, 36.f, Muted);
        *rows[i].out = K::Label(row->transform(), "100%", {0.f, 0.5f}, {220.f, -24.f}, {200.f, 60.f}, 54.f);
    }

    // The rider in the middle.
    GameObject* previewGo = GameObject::Create("Preview", stage.root);
    // Converts canvas units to the stage's own units. The feet are 680 below the top, which is 960
    // - 680 = 280 above the centre, and 170 left of the middle, clear of the boost rows on the
    // right.
    previewGo->transform()->SetLocalPosition(Vector3(PreviewFeet.x, PreviewFeet.y, 0.f) / ModelStage::CanvasPerUnit);
    // A rider one metre high thus spans 270 canvas units. Dividing by the same constant as the
    // position keeps size and place in step if the stage's scale changes.
    previewGo->transform()->SetLocalScale(Vector3(PreviewScale / ModelStage::CanvasPerUnit));
    tabs->model = BuildRider(previewGo->transform());

    // Live dance thumbnails, far from everything, on the overlay layer.
    GameObject* thumbsGo = GameObject::Create("Thumbnails", root->transform());
    auto* thumbs = thumbsGo->AddComponent<RealtimeCharacterItemRenderer>();
    thumbs->characterTemplate = BuildRider;
    thumbs->characterOrientation = {0.f, 0.f, 0.f};  // facing its camera
    // The camera stands 3.2 in front of the rider at a height of 1 and is turned by 180 degrees
    // below to look back at it. Offset and orientation have to be changed together.
    thumbs->cameraOffset = {0.f, 1.0f, 3.2f};
    thumbs->cameraOrientation = {4.f, 180.f, 0.f};
    thumbs->cameraTemplate = ThumbnailCamera(40.f, 8.f, LockedColor);
    // Only pictures inside the grid's view are worth redrawing (the cells' places are last frame's).
    thumbs->onScreen = [shopTabs = Weak<ShopTabs>(tabs), gridView = Weak<RectTransform>(view)](const std::string& id) {
        ShopTabs* tabs = shopTabs.get();
        RectTransform* view = gridView.get();
        // The weak handles give null once the tabs or the view are gone. The picture then counts
        // as off the screen and nothing stale is touched.
        if (!tabs || !view) return false;
        ShopItemPresenter* cell = tabs->Find(id, ResourceType::WinnerAnimation);
        // Covers the time before the cells are made as well as items without a live picture.
        if (!cell || cell->realtimeIcons.empty() || !cell->realtimeIcons.front()) return false;
        return Overlaps(cell->realtimeIcons.front()->rectTransform(), view);
    };
    tabs->characterRenderer = thumbs;

    for (int t = 0; t < 3; ++t) {
        const TabLook& look = looks[t];
        Tab tab;
        tab.resourceType = look.type;
        tab.rotationY = look.rotationY;
        // Centres at -340, 0 and 340 with a width of 320 leave 20 between the buttons.
        tab.tabButton = TabButton(headerGo->transform(), look.key, (t - 1) * 340.f);
        auto* content = CreateUiObject("Content", view->transform());
        // Anchored to the view's top edge with the pivot there too, so the content grows downwards
        // when its height is set, and its first row stays in place.
        content->anchorMin = {0.f, 1.f};
        content->anchorMax = {1.f, 1.f};
        content->pivot = {0.5f, 1.f};
        content->anchoredPosition = {0.f, 0.f};
        content->sizeDelta = {0.f, 100.f};
        // Running distance from the content's top: it starts with one gap, and each section adds
        // its own height, so the next one knows where to begin.
        float top = SectionGap;
        for (int s = 0; s < 3; ++s)
            top += BuildSection(content->transform(), top, sectionKeys[s], s, look.type,
                                (int)catalogue->GetSection(s, look.type).size(), tab.collections);
        // Replaces the provisional height of 100, now that all sections have been measured.
        content->sizeDelta.y = top;
        auto* scroll = content->gameObject()->AddComponent<ShopScroll>();
        scroll->view = view;
        // The extra 60 let the last row scroll a little way clear of the lower edge.
        scroll->contentHeight = top + 60.f;
        inset->scrolls.push_back(scroll);
        tab.tabContainer = content->gameObject();
        // The tab is copied into the list, so its button, container and collections must all be
        // filled in before this line.
        tabs->tabs.push_back(tab);
    }

    tabs->speedBoostText = speed;
    tabs->coinBonusBoostText = coinBonus;
    tabs->accelerationBoostText = accel;
    // Puts the counter on the label's own object and points it at that label, so the balance can
    // change through the counter.
    auto counter = [](Text* t) {
        auto* c = t->gameObject()->AddComponent<TextCounter>();
        c->SetText(t);
        return c;
    };
    tabs->coinsCounter = counter(coins);
    tabs->gemsCounter = counter(gems);
    // Only the function is stored; it is called with a grid as the parent whenever a cell is
    // needed.
    tabs->itemTemplate = BuildCell;
    tabs->textNotEnoughMoneyTemplate = ScreenLayouts::FloatingTextTemplate(64.f);
    tabs->circleParticlesTemplate = ScreenLayouts::RingBurstTemplate();
    // The button and the shop hang under the same root and go together, so the plain pointer does
    // not outlive its target.
    ScreenKit::OnClick(back, [shop] { shop->ReturnToGameplay(); });
    // Needed when the shop is started directly; after the boot scene the call finds the panels in
    // place and does nothing.
    ServiceLayouts::BuildPersistentPanels(nullptr);
    return tabs;
}

}  // namespace skylane
