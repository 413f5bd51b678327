/*
 * Checks that Canvas::Rebuild repeats no more work than a change calls for and still draws the
 * right result. The tests build a small screen, rebuild it, change something and read how far the
 * running counters Graphic::BuildCount and Graphic::WrittenCount have moved. The result is judged
 * against a reference: the world is reset, the same screen is built from scratch in the changed
 * state, and the two draw lists must match byte for byte. The first list is therefore copied
 * before the reset. The last tests watch the number of cached glyphs instead, to see when text is
 * rasterised.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "UiTestUtil.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
using namespace engine;

class CanvasRebuild : public uitest::UiFixture {};

// A small screen: a panel, an icon, a ring and a label.
struct Hud {
    // These pointers own nothing. After each ResetWorld the tests call Build again rather than go
    // on with an earlier Hud.
    Canvas* canvas = nullptr;
    Image *panel = nullptr, *icon = nullptr, *ring = nullptr;
    Text* label = nullptr;
    CanvasGroup* group = nullptr;
};

// Builds the screen without calling Rebuild, so a test can still alter it before the first layout.
// The icon hangs on the panel's left edge, the ring on its right edge and the label on its centre;
// the expected rebuild counts depend on that.
Hud Build() {
    Hud s;
    s.canvas = Canvas::Create();
    auto* panelRt = CreateUiObject("Panel", s.canvas->transform());
    panelRt->Place({0.5f, 0.5f}, {0, 0}, {800, 400});
    s.panel = panelRt->gameObject()->AddComponent<Image>();
    s.panel->shape = ImageShape::RoundedRect;
    // The group sits on the panel itself, so its alpha reaches all four graphics: the panel, icon,
    // ring and label.
    s.group = panelRt->gameObject()->AddComponent<CanvasGroup>();
    auto* iconRt = CreateUiObject("Icon", panelRt->transform());
    iconRt->Place({0.f, 0.5f}, {120, 0}, {120, 120});
    s.icon = iconRt->gameObject()->AddComponent<Image>();
    s.icon->shape = ImageShape::Icon;
    s.icon->icon = UiIcon::Coin;
    auto* ringRt = CreateUiObject("Ring", panelRt->transform());
    ringRt->Place({1.f, 0.5f}, {-120, 0}, {140, 140});
    s.ring = ringRt->gameObject()->AddComponent<Image>();
    s.ring->shape = ImageShape::Ring;
    auto* labelRt = CreateUiObject("Label", panelRt->transform());
    labelRt->Place({0.5f, 0.5f}, {0, 0}, {400, 120});
    s.label = labelRt->gameObject()->AddComponent<Text>();
    s.label->text = "1,250";
    return s;
}

// Exact equality with no tolerance: same batches in the same order, the same texture objects, and
// vertices equal bit for bit. It suits only lists that the same arithmetic should have produced.
bool SameTriangles(const UiDrawList& a, const UiDrawList& b) {
    // Comparing the sizes first keeps the batch loop and the memcmp below within both lists.
    if (a.vertices.size() != b.vertices.size() || a.batches.size() != b.batches.size()) return false;
    for (size_t i = 0; i < a.batches.size(); ++i)
        if (a.batches[i].texture != b.batches[i].texture || a.batches[i].first != b.batches[i].first ||
            a.batches[i].count != b.batches[i].count)
            return false;
    // An empty vector may return a null data(), which must not be passed to memcmp even with a
    // length of 0.
    return a.vertices.empty() ||
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(ScreenVertex)) == 0;
}

TEST_F(CanvasRebuild, AnUnchangedScreenBuildsNoGraphicAgain) {
    Hud s = Build();
    s.canvas->Rebuild();
    // A copy, not a reference, because the canvas goes on maintaining its own list in the rebuilds
    // that follow.
    const UiDrawList first = s.canvas->drawList();
    const uint64_t builds = Graphic::BuildCount();
    for (int i = 0; i < 5; ++i) s.canvas->Rebuild();
    EXPECT_EQ(Graphic::BuildCount(), builds);
    EXPECT_TRUE(SameTriangles(s.canvas->drawList(), first));
    // Two empty lists would also compare equal, so this makes sure that something was drawn.
    EXPECT_GT(first.vertices.size(), 100u);
}

// Each change builds again exactly the graphics it touches, and the screen then draws what a
// screen built from scratch with that change draws.
TEST_F(CanvasRebuild, AChangeBuildsOnlyWhatItTouchesAndDrawsAsAFreshBuild) {
    struct Case {
        const char* name;
        std::function<void(Hud&)> change;
        // How many graphics the Rebuild after the change has to build, out of the four on the
        // screen.
        uint64_t rebuilt;
    };
    // Narrowing the panel from 800 to 700 moves each side edge by 50, so the panel, icon and ring
    // are built again while the label keeps its place: 3. Fading the group changes the alpha of
    // all four: 4.
    const std::vector<Case> cases = {
        {"label text", [](Hud& s) { s.label->text = "1,251"; }, 1},
        {"label size", [](Hud& s) { s.label->fontSize = 60.f; }, 1},
        {"icon colour", [](Hud& s) { s.icon->color = Color(1.f, 0.8f, 0.2f); }, 1},
        {"icon kind", [](Hud& s) { s.icon->icon = UiIcon::Diamond; }, 1},
        {"ring thickness", [](Hud& s) { s.ring->ringThickness = 30.f; }, 1},
        {"ring moved", [](Hud& s) { s.ring->rectTransform()->anchoredPosition.y += 7.f; }, 1},
        {"panel corner", [](Hud& s) { s.panel->cornerRadius = 40.f; }, 1},
        {"panel narrowed: the edge-anchored icon and ring follow, the centred label stays",
         [](Hud& s) { s.panel->rectTransform()->sizeDelta.x = 700.f; }, 3},
        {"group faded", [](Hud& s) { s.group->alpha = 0.5f; }, 4},
        {"icon scaled", [](Hud& s) { s.icon->transform()->SetLocalScale(Vector3(0.6f)); }, 1},
    };
    for (const Case& c : cases) {
        // Each case starts from a new world, so changes do not add up from one case to the next.
        FrameLoop::ResetWorld();
        Hud s = Build();
        s.canvas->Rebuild();
        // Read after the first Rebuild, so the initial build of the whole screen is not counted.
        const uint64_t before = Graphic::BuildCount();
        c.change(s);
        s.canvas->Rebuild();
        EXPECT_EQ(Graphic::BuildCount() - before, c.rebuilt) << c.name;
        const UiDrawList changed = s.canvas->drawList();
        FrameLoop::ResetWorld();
        Hud fresh = Build();
        // Here the change comes before the first Rebuild, so this canvas has no earlier result it
        // could wrongly keep.
        c.change(fresh);
        fresh.canvas->Rebuild();
        EXPECT_TRUE(SameTriangles(changed, fresh.canvas->drawList())) << c.name;
    }
}

TEST_F(CanvasRebuild, ASpriteImageBuildsAgainExactlyWhenWhatItShowsChanges) {
    const uint8_t red[4] = {255, 0, 0, 255}, blue[16] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    const auto small = Texture::Create(1, 1, TextureFormat::RGBA8, red);
    const auto large = Texture::Create(2, 2, TextureFormat::RGBA8, blue);
    struct Case {
        const char* name;
        std::function<void(Image&, Sprite&)> change;
        uint64_t rebuilt;
    };
    // The second case writes fields with the values they already hold and expects 0: what counts
    // is a different value, not the act of writing. The sprite cases alter the shared Sprite
    // without touching the Image, and that has to be noticed as well.
    const std::vector<Case> cases = {
        {"nothing", [](Image&, Sprite&) {}, 0},
        {"the same values written again", [](Image& i, Sprite& s) { s.uv = Rect{0, 0, 1, 1}; i.shape = ImageShape::Rect; }, 0},
        {"sprite uv", [](Image&, Sprite& s) { s.uv = Rect{0, 0, 0.5f, 1}; }, 1},
        {"sprite size", [](Image&, Sprite& s) { s.size = Vector2(40.f, 20.f); }, 1},
        {"sprite texture", [&](Image&, Sprite& s) { s.texture = large; }, 1},
        {"sprite taken away", [](Image& i, Sprite&) { i.sprite.reset(); }, 1},
        {"aspect kept", [](Image& i, Sprite&) { i.preserveAspect = true; }, 1},
        {"another sprite", [&](Image& i, Sprite&) {
             auto other = std::make_shared<Sprite>();
             other->texture = small;
             i.sprite = other;
         }, 1},
    };
    for (const Case& c : cases) {
        FrameLoop::ResetWorld();
        Canvas* canvas = Canvas::Create();
        auto* rt = CreateUiObject("Picture", canvas->transform());
        rt->Place({0.5f, 0.5f}, {0, 0}, {300, 200});
        Image* image = rt->gameObject()->AddComponent<Image>();
        // The test keeps its own reference, so the sprite passed to the change stays alive even
        // when the image lets go of it.
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = small;
        image->sprite = sprite;
        canvas->Rebuild();
        canvas->Rebuild();
        const uint64_t before = Graphic::BuildCount();
        c.change(*image, *sprite);
        canvas->Rebuild();
        EXPECT_EQ(Graphic::BuildCount() - before, c.rebuilt) << c.name;
        canvas->Rebuild();
        // The total must stay where it was: a change is built once and not found again on every
        // later frame.
        EXPECT_EQ(Graphic::BuildCount() - before, c.rebuilt) << c.name << ", then unchanged";
    }
}

TEST_F(CanvasRebuild, AnUnchangedScreenWritesNoVertexAgain) {
    Hud s = Build();
    s.canvas->Rebuild();
    const uint64_t written = Graphic::WrittenCount();
    s.canvas->Rebuild();
    s.canvas->Rebuild();
    EXPECT_EQ(Graphic::WrittenCount(), written);
    // A change of the same size writes that graphic alone.
    const size_t all = s.canvas->drawList().vertices.size();
    s.icon->color = Color(0.2f, 0.9f, 0.4f);
    s.canvas->Rebuild();
    // The two idle rebuilds above left the counter at the value in written, so the difference
    // belongs to the icon's change alone.
    const uint64_t icon = Graphic::WrittenCount() - written;
    EXPECT_GT(icon, 0u);
    // Fewer vertices written than the list holds means that the other graphics' vertices were left
    // in place.
    EXPECT_LT(icon, all);
    EXPECT_EQ(s.canvas->drawList().vertices.size(), all);
}

// The list is kept from frame to frame and rewritten where it differs: after every step of a
// run of changes (sizes that shift what follows, graphics hidden, added, re-ordered, faded out
// and back) it holds what a screen built from scratch in that state holds.
TEST_F(CanvasRebuild, AKeptListMatchesAFreshBuildThroughARunOfChanges) {
    // The steps build on each other and their order matters. The mask step, for one, moves the
    // icon under the new window, and the last step finds the mask through the icon's parent.
    const std::vector<std::pair<const char*, std::function<void(Hud&)>>> steps = {
        {"panel corner: everything after it moves", [](Hud& s) { s.panel->cornerRadius = 60.f; }},
        {"label longer", [](Hud& s) { s.label->text = "1,250,000"; }},
        {"icon hidden", [](Hud& s) { s.icon->gameObject()->SetActive(false); }},
        {"nothing", [](Hud&) {}},
        {"icon shown again", [](Hud& s) { s.icon->gameObject()->SetActive(true); }},
        {"ring put first", [](Hud& s) { s.ring->transform()->SetSiblingIndex(0); }},
        {"label shorter", [](Hud& s) { s.label->text = "7"; }},
        {"image added between", [](Hud& s) {
             auto* rt = CreateUiObject("Badge", s.panel->transform());
             rt->transform()->SetSiblingIndex(1);
             rt->Place({0.5f, 1.f}, {0, -40}, {90, 90});
             rt->gameObject()->AddComponent<Image>()->shape = ImageShape::Circle;
         }},
        {"panel faded out", [](Hud& s) { s.group->alpha = 0.f; }},
        {"panel back", [](Hud& s) { s.group->alpha = 1.f; }},
        {"panel corner back", [](Hud& s) { s.panel->cornerRadius = 24.f; }},
        {"icon and ring cut by a mask", [](Hud& s) {
             auto* rt = CreateUiObject("Window", s.panel->transform());
             // Placing the window first among the panel's children puts the masked icon and ring
             // ahead of the label and the badge in the list.
             rt->transform()->SetSiblingIndex(0);
             rt->Place({0.5f, 0.5f}, {0, 0}, {700, 100});
             rt->gameObject()->AddComponent<RectMask>()->cornerRadius = 30.f;
             s.icon->transform()->SetParent(rt->transform(), false);
             s.ring->transform()->SetParent(rt->transform(), false);
         }},
        {"a masked icon changes", [](Hud& s) { s.icon->icon = UiIcon::Star; }},
        {"the label before the mask grows", [](Hud& s) {
             // Moves the label ahead of the window, so its longer text shifts the masked vertices
             // that come after it.
             s.label->transform()->SetSiblingIndex(0);
             s.label->text = "12,345";
         }},
        {"mask off", [](Hud& s) { s.icon->transform()->parent()->gameObject()->GetComponent<RectMask>()->SetEnabled(false); }},
    };
    // Replays the first n steps from a new screen each time, since the reference build resets the
    // world. With n = 3 the corner, the longer label and the hidden icon are applied, and a
    // mismatch is reported under the last of them.
    for (size_t n = 1; n <= steps.size(); ++n) {
        FrameLoop::ResetWorld();
        Hud kept = Build();
        kept.canvas->Rebuild();
        for (size_t i = 0; i < n; ++i) {
            steps[i].second(kept);
            // The kept screen rebuilds after every step, while the fresh one takes all n steps
            // first and rebuilds once.
            kept.canvas->Rebuild();
        }
        kept.canvas->Rebuild();  // and once more with nothing changed
        const UiDrawList after = kept.canvas->drawList();
        FrameLoop::ResetWorld();
        Hud fresh = Build();
        for (size_t i = 0; i < n; ++i) steps[i].second(fresh);
        fresh.canvas->Rebuild();
        EXPECT_TRUE(SameTriangles(after, fresh.canvas->drawList())) << "after " << steps[n - 1].first;
    }
}

TEST_F(CanvasRebuild, ALabelPoppingInRasterisesNoSizeOnTheWay) {
    Hud s = Build();
    s.label->fontSize = 61.f;  // a size no other label uses
    s.canvas->Rebuild();
    const size_t glyphs = Font::Default()->cachedGlyphs();
    // The scale passes 1 and goes on to about 1.3, as a pop that overshoots would. Rasterising at
    // the scaled size would add glyphs along the way.
    for (float k = 0.05f; k <= 1.3f; k += 0.05f) {
        s.label->transform()->SetLocalScale(Vector3(k));
        s.canvas->Rebuild();
    }
    EXPECT_EQ(Font::Default()->cachedGlyphs(), glyphs);
    // At rest the label draws as one laid out at that size from the start.
    s.label->transform()->SetLocalScale(Vector3(1.f));
    s.canvas->Rebuild();
    const UiDrawList rest = s.canvas->drawList();
    FrameLoop::ResetWorld();
    Hud fresh = Build();
    fresh.label->fontSize = 61.f;
    fresh.canvas->Rebuild();
    EXPECT_TRUE(SameTriangles(rest, fresh.canvas->drawList()));
}

TEST_F(CanvasRebuild, HiddenLabelsHaveTheirGlyphsWithTheFirstLayout) {
    Hud s = Build();
    auto* hiddenRt = CreateUiObject("Popup", s.canvas->transform());
    hiddenRt->Place({0.5f, 0.5f}, {0, 300}, {600, 120});
    auto* popup = hiddenRt->gameObject()->AddComponent<Text>();
    // Build uses another size, so glyphs at 63 come from this popup and not from the label.
    popup->fontSize = 63.f;
    popup->text = "获得第一名";
    // Hidden before the first Rebuild, so the count below includes its glyphs only if inactive
    // labels are prepared too.
    hiddenRt->gameObject()->SetActive(false);
    s.canvas->Rebuild();
    const size_t glyphs = Font::Default()->cachedGlyphs();
    hiddenRt->gameObject()->SetActive(true);
    // None of these characters occur in the first text. The count at the end can hold only if "+",
    // "2" and "5" were already cached at this size by the first layout.
    popup->text = "+25";
    s.canvas->Rebuild();
    popup->text = "获得第一名";
    s.canvas->Rebuild();
    EXPECT_EQ(Font::Default()->cachedGlyphs(), glyphs);
}

}  // namespace
