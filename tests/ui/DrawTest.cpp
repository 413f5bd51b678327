/*
 * Checks what the UI layer produces for drawing: the canvas tests build a small hierarchy, call
 * Rebuild and read the resulting draw list of vertices and batches. The others go below the
 * canvas, to the font with its glyph atlas and file use, to line layout, rich text parsing and
 * UTF-8 decoding. The draw list reflects a component's state as of the last Rebuild, so a changed
 * field is followed by another call before anything is compared. Glyph, mapping and descriptor
 * counts are compared with a value taken beforehand, because the process may already hold some.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>

#include "UiTestUtil.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class Draw : public uitest::UiFixture {};

// Lines of /proc/self/maps that map `path`.
int MappingsOf(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    int n = 0;
    // The comparison adds 0 or 1, so a line counts once. A file mapped in several segments has
    // several lines, and find also matches a longer path containing this one; only the difference
    // between two calls is meaningful.
    for (std::string line; std::getline(maps, line);) n += line.find(path) != std::string::npos;
    return n;
}

// Open descriptors of this process on `path`.
int DescriptorsOn(const std::string& path) {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d)) {
            char target[4096];
            const std::string link = std::string("/proc/self/fd/") + e->d_name;
            const ssize_t len = readlink(link.c_str(), target, sizeof target - 1);
            // readlink adds no terminating null, so the string is built from the returned length.
            // The entries "." and ".." are not links: readlink gives -1 for them and the length
            // test skips them.
            if (len > 0 && std::string(target, (size_t)len) == path) ++n;
        }
        closedir(d);
    }
    return n;
}

// Returns the distinct vertex alphas of one batch, which covers [first, first + count) of the
// shared vertex array. The set is ordered, so rbegin() is the most opaque value. The batch index
// must exist, which callers assert first.
std::set<uint8_t> AlphasInBatch(const UiDrawList& d, size_t batch) {
    std::set<uint8_t> out;
    const UiBatch& b = d.batches[batch];
    for (size_t i = b.first; i < b.first + b.count; ++i) out.insert(d.vertices[i].a);
    return out;
}

TEST_F(Draw, CanvasGroupAlphaMultipliesDownTheTree) {
    Canvas* canvas = Canvas::Create();
    auto* outer = CreateUiObject("outer", canvas->transform());
    outer->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* inner = CreateUiObject("inner", outer->transform());
    inner->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* leaf = CreateUiObject("leaf", inner->transform());
    auto* img = leaf->gameObject()->AddComponent<Image>();
    img->color = {1, 0, 0, 0.8f};
    canvas->Rebuild();
    ASSERT_EQ(canvas->drawList().batches.size(), 1u);
    // Solid area 0.8 * 0.5 * 0.5 = 0.2; the feather ring fades to 0.
    auto alphas = AlphasInBatch(canvas->drawList(), 0);
    // 0.2 * 255 = 51. Only the largest alpha is compared, since the feather vertices bring lower
    // ones into the same batch.
    EXPECT_EQ(*alphas.rbegin(), 51);
    // A group alpha of 0 draws nothing below it.
    outer->GetComponent<CanvasGroup>()->alpha = 0.f;
    canvas->Rebuild();
    EXPECT_TRUE(canvas->drawList().vertices.empty());
}

TEST_F(Draw, DrawOrderFollowsTheHierarchyAndSameTextureQuadsShareABatch) {
    Canvas* canvas = Canvas::Create();
    auto* a = CreateUiObject("a", canvas->transform());
    a->gameObject()->AddComponent<Image>()->shape = ImageShape::RoundedRect;
    auto* t = CreateUiObject("t", canvas->transform());
    auto* text = t->gameObject()->AddComponent<Text>();
    text->text = "速度";
    uint8_t px[4] = {255, 0, 0, 255};
    auto sprite = std::make_shared<Sprite>();
    // A texture of its own, so this quad cannot join a batch that draws from the font atlas.
    sprite->texture = Texture::Create(1, 1, TextureFormat::RGBA8, px);
    auto* s = CreateUiObject("s", canvas->transform());
    s->gameObject()->AddComponent<Image>()->sprite = sprite;
    auto* c = CreateUiObject("c", canvas->transform());
    c->gameObject()->AddComponent<Image>()->color = {0, 0, 1, 1};
    canvas->Rebuild();
    ASSERT_TRUE(Font::Default());
    const Texture* atlas = Font::Default()->texture();
    const auto& d = canvas->drawList();
    // Shape and text share the atlas (shapes sample its white texel); the sprite breaks the run.
    ASSERT_EQ(d.batches.size(), 3u);
    EXPECT_EQ(d.batches[0].texture, atlas);
    EXPECT_EQ(d.batches[1].texture, sprite->texture.get());
    // A plain sprite is one quad: two triangles of three vertices, none of them shared.
    EXPECT_EQ(d.batches[1].count, 6u);
    // The blue image uses the atlas again but gets a new batch. Merging it into batch 0 would draw
    // it before the sprite, although it is the later sibling.
    EXPECT_EQ(d.batches[2].texture, atlas);
    EXPECT_EQ(d.vertices[d.batches[2].first].b, 255);
    // The white texel really is covered, so shapes keep their colour.
    Vector2 uv = Font::Default()->WhiteUv();
    // WhiteUv is normalised, so scaling by the atlas size and truncating gives the texel. The
    // atlas is indexed with one byte per texel.
    size_t x = (size_t)(uv.x * Font::AtlasWidth), y = (size_t)(uv.y * Font::AtlasHeight);
    EXPECT_EQ(atlas->Pixels()[y * Font::AtlasWidth + x], 255);
    // Glyph quads come after the panel: hierarchy order.
    size_t glyphVerts = d.batches[0].count;
    // The two glyphs alone make 2 * 6 = 12 vertices, so a count above 12 shows that the panel's
    // triangles are in this batch too.
    EXPECT_GT(glyphVerts, 12u);
}

TEST_F(Draw, ChineseGlyphsAreRasterisedIntoTheAtlasOnDemand) {
    auto font = Font::Default();
    ASSERT_TRUE(font) << "fonts-wqy-microhei is required";
    // The check below expects exactly one new entry, so this character at this size must not have
    // been looked up before.
    size_t before = font->cachedGlyphs();
    const auto& g = font->GetGlyph(U'币', 64);
    ASSERT_TRUE(g.valid);
    EXPECT_GT(g.w, 30);
    EXPECT_GT(g.h, 30);
    EXPECT_EQ(font->cachedGlyphs(), before + 1);
    // Ink in the atlas where the glyph went.
    int ink = 0;
    for (int y = g.y; y < g.y + g.h; ++y)
        for (int x = g.x; x < g.x + g.w; ++x) ink += font->texture()->Pixels()[(size_t)y * Font::AtlasWidth + (size_t)x] > 128;
    // More than a tenth of the glyph's box must be over half covered: for a box of 60 x 60, more
    // than 360 of 3600 texels. A blank or misplaced copy would miss this.
    EXPECT_GT(ink, g.w * g.h / 10);
    // The same glyph again is a cache hit at the same spot.
    const auto& again = font->GetGlyph(U'币', 64);
    EXPECT_EQ(again.x, g.x);
    EXPECT_EQ(font->cachedGlyphs(), before + 1);
}

TEST_F(Draw, AFontReadsItsFileAsGlyphsNeedItAndClosesItWhenGone) {
    const std::string path = Font::FindDefaultPath();
    ASSERT_FALSE(path.empty()) << "fonts-wqy-microhei is required";
    // Another font object may already have this file open, so both counts are taken before the
    // load.
    const int mappedBefore = MappingsOf(path), openBefore = DescriptorsOn(path);
    {
        auto font = Font::Load(path);
        ASSERT_TRUE(font);
        const auto& g = font->GetGlyph(U'钻', 48);
        ASSERT_TRUE(g.valid);
        int ink = 0;
        for (int y = g.y; y < g.y + g.h; ++y)
            for (int x = g.x; x < g.x + g.w; ++x)
                ink += font->texture()->Pixels()[(size_t)y * Font::AtlasWidth + (size_t)x] > 128;
        EXPECT_GT(ink, g.w * g.h / 10);
        // Only a lower bound: no kerning or a slight tightening passes, a shift left by the whole
        // font size of 48 does not.
        EXPECT_GT(font->Kerning(U'A', U'V', 48), -48.f);
        // megabytes of CJK face: no part of it is mapped into the process, it is read
        EXPECT_EQ(MappingsOf(path), mappedBefore);
        EXPECT_EQ(DescriptorsOn(path), openBefore + 1);
    }
    EXPECT_EQ(DescriptorsOn(path), openBefore);
}

TEST_F(Draw, AFullAtlasStartsEmptyTheNextFrameAndTakesTheGlyphsAgain) {
    auto font = Font::Load(Font::FindDefaultPath());
    ASSERT_TRUE(font);
    // The characters are all different. A repeated one would be a cache hit and take up no further
    // room.
    const std::u32string chars = U"金币钻石钥匙燃料修理商店比赛胜利失败开始";
    const uint64_t generation = font->atlasGeneration();
    int placed = 0;
    bool full = false;
    for (char32_t c : chars) {
        const auto& g = font->GetGlyph(c, 400);
        // An invalid glyph is how GetGlyph reports that the atlas has no room left; the loop stops
        // at the first one.
        if (!g.valid) {
            full = true;
            break;
        }
        EXPECT_LE(g.y + g.h, Font::AtlasHeight);
        // Counts the glyphs that fitted, which makes it the index of the first character that did
        // not; chars[placed] below relies on that.
        ++placed;
    }
    ASSERT_TRUE(full) << "big glyphs should fill the atlas";
    EXPECT_GT(placed, 4);
    // Running out of room does not clear the atlas at once. The generation changes only when
    // BeginFrameAll starts the next frame, so glyphs already handed out keep their places until
    // then.
    EXPECT_EQ(font->atlasGeneration(), generation);
    Font::BeginFrameAll();
    EXPECT_EQ(font->atlasGeneration(), generation + 1);
    EXPECT_EQ(font->cachedGlyphs(), 0u);
    const auto& again = font->GetGlyph(chars[placed], 400);
    EXPECT_TRUE(again.valid);
    // The glyph that found no room now sits in the top row, so the old rows were really given up.
    EXPECT_EQ(again.y, 1);
}

TEST_F(Draw, MissingFontFileIsAnErrorNotACrash) {
    // A failed load gives a result that tests as false, which callers check before using the font.
    EXPECT_FALSE(Font::Load("/nonexistent/font.ttc"));
    EXPECT_FALSE(Font::FindDefaultPath().empty());
}

TEST_F(Draw, TextWrapsBetweenChineseCharactersAndAtSpaces) {
    auto* go = GameObject::Create("t");
    auto* text = go->AddComponent<Text>();
    ASSERT_TRUE(Font::Default());
    text->fontSize = 40;
    auto cps = DecodeUtf8("金币不足金币不足金币不足");
    // LayoutLines works on the code points and width passed in, so neither a canvas nor a Rebuild
    // is needed here.
    auto lines = text->LayoutLines(cps, 200.f, 40, 1.f);
    ASSERT_GE(lines.size(), 2u);
    for (auto& l : lines) EXPECT_LE(l.width, 200.01f);
    // Line ends are indices into the code points, and the last one equals their number: wrapping
    // loses no trailing characters.
    EXPECT_EQ(lines.back().end, cps.size());
    auto words = DecodeUtf8("speed boost ready");
    auto wl = text->LayoutLines(words, 150.f, 40, 1.f);
    ASSERT_GE(wl.size(), 2u);
    EXPECT_EQ(wl[0].end, 5u);  // "speed" then a break at the space
    // The space at index 5 belongs to neither line: the first covers 0 to 4 and the second begins
    // at 6.
    EXPECT_EQ(words[wl[1].begin], U'b');
    // A width of 0 turns wrapping off. The newline in the next text still breaks the line.
    auto one = text->LayoutLines(DecodeUtf8("1.2K"), 0.f, 40, 1.f);
    EXPECT_EQ(one.size(), 1u);
    auto explicitBreak = text->LayoutLines(DecodeUtf8("关卡\n1"), 0.f, 40, 1.f);
    EXPECT_EQ(explicitBreak.size(), 2u);
}

TEST_F(Draw, RichTextTagsTintAndAreNotDrawn) {
    struct Case {
        const char* in;
        const char32_t* visible;
        int redFrom, redTo;  // code points tinted red: [from, to)
    };
    // In the first case two characters precede the tagged "100", so indices 2, 3 and 4 are red.
    // The second never closes its colour tag, and the tint runs to the end. In the fourth the bad
    // opening tag stays as text while its closing tag is still removed.
    const Case cases[] = {
        {"获得<color=#FF0000>100</color>金币", U"获得100金币", 2, 5},
        {"<b>粗</b><color=#FF0000FF>红", U"粗红", 1, 2},
        {"a<c>b", U"a<c>b", 0, 0},                  // unknown tag stays text
        {"<color=#GG0000>x</color>", U"<color=#GG0000>x", 0, 0},  // bad colour stays text
        {"1 < 2 > 0", U"1 < 2 > 0", 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<char32_t> cps;
        std::vector<Color> tints;
        Text::ParseRichText(c.in, cps, tints);
        EXPECT_EQ(std::u32string(cps.begin(), cps.end()), std::u32string(c.visible)) << c.in;
        // The two lists run in parallel: tints[i] belongs to cps[i].
        ASSERT_EQ(tints.size(), cps.size());
        for (int i = 0; i < (int)tints.size(); ++i) {
            bool red = i >= c.redFrom && i < c.redTo;
            // Compared both ways, so a tint that leaks outside the range fails as well as one that
            // is missing inside it.
            EXPECT_EQ(tints[(size_t)i] == Color(1, 0, 0, 1), red) << c.in << " at " << i;
        }
    }
    // Drawn: tinted glyph vertices carry the tag colour times the text colour.
    Canvas* canvas = Canvas::Create();
    auto* rt = CreateUiObject("label", canvas->transform());
    rt->Place({0.5f, 0.5f}, {0, 0}, {800, 200});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "<color=#00FF00>绿</color>";
    canvas->Rebuild();
    const auto& v = canvas->drawList().vertices;
    // One glyph is one quad of 6 vertices, so the tags added none.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].r, 0);
    EXPECT_EQ(v[0].g, 255);
}

TEST_F(Draw, Utf8DecodingReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("关卡 1"), (std::vector<char32_t>{U'关', U'卡', U' ', U'1'}));
    // E5 85 are the first two bytes of a three-byte sequence whose third is absent. Each leftover
    // byte becomes its own U+FFFD.
    EXPECT_EQ(DecodeUtf8("a\xE5\x85"), (std::vector<char32_t>{U'a', 0xFFFD, 0xFFFD}));
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one.
    EXPECT_EQ(DecodeUtf8("\xFF" "b"), (std::vector<char32_t>{0xFFFD, U'b'}));
}

TEST_F(Draw, TextAlignmentPlacesGlyphsInsideTheRect) {
    Canvas* canvas = Canvas::Create();
    auto* rt = CreateUiObject("label", canvas->transform());
    // The rect's corner lies on the canvas origin, so vertex positions compare directly with 0 to
    // 600 across and 0 to 200 down.
    rt->Place({0, 1}, {0, 0}, {600, 200}, {0, 1});  // top-left corner, 600 x 200
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "3rd";
    text->fontSize = 60;
    struct Case {
        TextAnchor a;
        float minX, maxX;  // where the glyphs' left edge must lie
    };
    // A text of width w starts at (600 - w) / 2 when centred and at 600 - w on the right. With w =
    // 100 that is 250 and 500, both inside the ranges.
    for (Case c : {Case{TextAnchor::UpperLeft, 0, 20}, Case{TextAnchor::MiddleCenter, 230, 300},
                   Case{TextAnchor::LowerRight, 480, 600}}) {
        text->alignment = c.a;
        canvas->Rebuild();
        const auto& d = canvas->drawList();
        ASSERT_FALSE(d.vertices.empty());
        float minX = 1e9f, minY = 1e9f, maxY = -1e9f;
        for (auto& v : d.vertices) {
            minX = std::min(minX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        EXPECT_GE(minX, c.minX) << (int)c.a;
        EXPECT_LE(minX, c.maxX) << (int)c.a;
        EXPECT_GE(minY, 0.f);
        EXPECT_LE(maxY, 200.f);
    }
}

// Folded triangles would blend twice and show seams on translucent panels.
TEST_F(Draw, TranslucentShapesDoNotFoldOverThemselves) {
    struct Case {
        ImageShape shape;
        Vector2 size;
        float radius;
    };
    // A radius of half the height leaves sides of 100 - 2 * 50 = 0, so neighbouring corners meet
    // in one point. In the 300 x 300 case this happens on all four sides.
    const Case cases[] = {{ImageShape::RoundedRect, {380, 100}, 50},  // straight sides vanish
                          {ImageShape::RoundedRect, {300, 300}, 150},
                          {ImageShape::RoundedRect, {400, 120}, 24},
                          {ImageShape::Circle, {200, 200}, 0}};
    Canvas* canvas = Canvas::Create();
    auto* rt = CreateUiObject("panel", canvas->transform());
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->color = {0, 0, 0, 0.45f};
    for (auto sc : {1.f, 0.5f}) {
        // Each shape is built for 1080 x 1920 and again for 540 x 960. The size is set before
        // Rebuild so that the build sees it.
        Screen((int)(1080 * sc), (int)(1920 * sc));
        for (const auto& c : cases) {
            rt->Place({0.5f, 0.5f}, {0, 0}, c.size);
            img->shape = c.shape;
            img->cornerRadius = c.radius;
            canvas->Rebuild();
            const auto& v = canvas->drawList().vertices;
            int pos = 0, neg = 0;
            for (size_t i = 0; i + 2 < v.size(); i += 3) {
                // Twice the signed area, whose sign gives the winding. Corners (0,0), (10,0),
                // (0,10) give 100, and swapping the last two gives -100. Slivers within 0.05 of
                // zero count for neither side, and either winding is accepted as long as it is the
                // only one.
                float area = (v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y);
                if (area > 0.05f) ++pos;
                if (area < -0.05f) ++neg;
            }
            EXPECT_TRUE(pos == 0 || neg == 0) << (int)c.shape << " r" << c.radius << " pos " << pos << " neg " << neg;
        }
    }
}

TEST_F(Draw, IconsAndShapesProduceGeometryInsideTheirRect) {
    Canvas* canvas = Canvas::Create();
    auto* rt = CreateUiObject("icon", canvas->transform());
    // The centre lies 100 right of and 100 below the top-left corner, so the 200 x 200 rect covers
    // 0 to 200 on both axes.
    rt->Place({0, 1}, {100, -100}, {200, 200});
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->shape = ImageShape::Icon;
    // Walks the icons by value from 0 to Globe. An icon added after Globe is not covered until
    // this bound moves.
    for (int i = 0; i <= (int)UiIcon::Globe; ++i) {
        img->icon = (UiIcon)i;
        canvas->Rebuild();
        const auto& d = canvas->drawList();
        ASSERT_GT(d.vertices.size(), 3u) << i;
        EXPECT_EQ(d.vertices.size() % 3, 0u);
        for (auto& v : d.vertices) {
            // Two pixels beyond the rect are allowed, which leaves room for soft edges.
            EXPECT_GE(v.x, -2.f) << i;
            EXPECT_LE(v.x, 202.f) << i;
            EXPECT_GE(v.y, -2.f) << i;
            EXPECT_LE(v.y, 202.f) << i;
        }
    }
}

}  // namespace
