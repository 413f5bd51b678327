/*
 * Lays out text and turns it into glyph quads from the font's atlas. Populate decodes the string,
 * with colour markup if enabled, breaks it into lines and stores both in a cache, then Emit places
 * the quads, once per effect copy and last for the text itself. Glyph metrics are in pixels at
 * size `px` while rects and line widths are in canvas units, so values are divided by the pixels
 * per unit on the way. PrepareGlyphs can rasterise glyphs beforehand and borrows the same cache as
 * scratch.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Chinese, Japanese and Korean characters and their punctuation break anywhere.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// Punctuation that must not start a line.
bool NoLineStart(char32_t c) {
    // Holds for the full-width forms as well as ASCII, and overrules BreaksAnywhere, whose ranges
    // include the full-width ones.
    return c == 0xFF0C || c == 0x3002 || c == 0xFF01 || c == 0xFF1F || c == 0x3001 || c == 0xFF1A || c == 0xFF1B ||
           c == '!' || c == ',' || c == '.' || c == '?' || c == ':' || c == ';' || c == ')' || c == 0xFF09;
}

// The determinant is the factor by which areas grow, so its root is the mean length scale,
// whatever the rotation. The absolute value is needed because a y flip makes it negative: a = 2, d
// = -2 gives 2.
float Scale(const Affine2& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

}  // namespace

Font* Text::ResolveFont() {
    if (font) return font.get();
    return Font::Default().get();
}

std::vector<Text::Line> Text::LayoutLines(const std::vector<char32_t>& cps, float maxWidth, int px, float pxPerUnit) {
    std::vector<Line> lines;
    LayoutLines(cps, maxWidth, px, pxPerUnit, lines);
    return lines;
}

// Fills `lines` with half-open index ranges into `cps` and their widths in canvas units. A
// maxWidth of 0 or less breaks at newlines only. With a font, empty input still yields one empty
// line, and so does the end of a text after a final newline.
void Text::LayoutLines(const std::vector<char32_t>& cps, float maxWidth, int px, float pxPerUnit,
                       std::vector<Line>& lines) {
    lines.clear();
    Font* f = ResolveFont();
    if (!f) return;
    size_t start = 0;
    float width = 0.f;
    size_t lastBreak = 0;  // index where the next line would start
    float widthAtBreak = 0.f;
    bool haveBreak = false;
    // Measures the line afresh after trimming, since the running width may include spaces that are
    // dropped here.
    auto push = [&](size_t b, size_t e) {
        while (e > b && cps[e - 1] == ' ') --e;  // trailing spaces are not part of the line
        float w = 0.f;
        for (size_t i = b; i < e; ++i) w += f->GetGlyph(cps[i], px).advance;
        lines.push_back({b, e, w / pxPerUnit});
    };
    for (size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        if (c == '\n') {
            push(start, i);
            // The newline itself belongs to neither line.
            start = i + 1;
            width = 0.f;
            haveBreak = false;
            continue;
        }
        float adv = f->GetGlyph(c, px).advance / pxPerUnit;
        // A break may come before this character if it or the previous one breaks anywhere, or if
        // a space precedes it. Punctuation that may not start a line records no break, so an
        // earlier one is used and the character before it moves down too.
        if (i > start && (BreaksAnywhere(c) || BreaksAnywhere(cps[i - 1]) || cps[i - 1] == ' ') && c != ' ' &&
            !NoLineStart(c)) {
            lastBreak = i;
            widthAtBreak = width;
            haveBreak = true;
        }
        // Spaces never force a wrap, and `i > start` leaves at least one character on a line even
        // when it is wider than the limit. The 0.01 absorbs rounding in the summed widths.
        if (maxWidth > 0.f && c != ' ' && width + adv > maxWidth + 0.01f && i > start) {
            size_t cut = haveBreak ? lastBreak : i;
            push(start, cut);
            start = cut;
            // What follows the break has already been measured and moves to the new line. With 10
            // units per character and a limit of 45, "aa bb" overflows at the last b: the width is
            // 40, the break was at 30, so the new line starts with 10. Without a break the word is
            // cut here and counting restarts at 0.
            width = haveBreak ? width - widthAtBreak : 0.f;
            haveBreak = false;
            while (start < i && cps[start] == ' ') {  // a wrapped line does not start with spaces
                width -= f->GetGlyph(' ', px).advance / pxPerUnit;
                ++start;
            }
        }
        width += adv;
    }
    push(start, cps.size());
}

// Produces the visible characters and, index for index, a tint for each; the two vectors must keep
// equal length because Emit indexes both alike.
void Text::ParseRichText(const std::string& s, std::vector<char32_t>& cps, std::vector<Color>& tints) {
    if (s.find('<') == std::string::npos) {  // no markup: the common case, without a scratch copy
        DecodeUtf8(s, cps);
        tints.assign(cps.size(), Color(1, 1, 1, 1));
        return;
    }
    cps.clear();
    tints.clear();
    // Scratch kept between calls: a label whose markup changes mid-race parses without the heap.
    static std::vector<char32_t> all;
    static std::vector<Color> stack;
    static std::string tag;
    DecodeUtf8(s, all);
    stack.clear();
    auto hex = [](char32_t ch) -> int {
        if (ch >= '0' && ch <= '9') return (int)(ch - '0');
        if (ch >= 'a' && ch <= 'f') return (int)(ch - 'a') + 10;
        if (ch >= 'A' && ch <= 'F') return (int)(ch - 'A') + 10;
        return -1;
    };
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == '<') {
            // The search stops at another '<' and after 32 characters, so a stray '<' is shown as
            // text: in "<<b>" the first one is printed and the second opens a tag.
            size_t close = i + 1;
            while (close < all.size() && all[close] != '>' && all[close] != '<' && close - i < 32) ++close;
            if (close < all.size() && all[close] == '>') {
                tag.clear();
                // Characters outside ASCII become '?', which no recognised tag contains.
                for (size_t k = i + 1; k < close; ++k) tag += (char)(all[k] < 128 ? all[k] : '?');
                bool known = true;
                // Bold and italic tags are swallowed without changing the look.
                if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
                } else if (tag == "/color") {
                    // A closing tag with no open colour is swallowed as well.
                    if (!stack.empty()) stack.pop_back();
                } else if (tag.rfind("color=#", 0) == 0 && (tag.size() == 13 || tag.size() == 15)) {
                    // The prefix "color=#" has 7 characters, so 13 means RRGGBB and 15 RRGGBBAA;
                    // without the last pair alpha stays 1. "FF8000" gives 1, about 0.5 and 0.
                    float v[4] = {1, 1, 1, 1};
                    for (size_t c = 0; c < (tag.size() - 7) / 2 && known; ++c) {
                        int hi = hex((char32_t)tag[7 + 2 * c]), lo = hex((char32_t)tag[8 + 2 * c]);
                        if (hi < 0 || lo < 0) known = false;
                        else v[c] = (float)(hi * 16 + lo) / 255.f;
                    }
                    if (known) stack.push_back({v[0], v[1], v[2], v[3]});
                } else {
                    known = false;
                }
                if (known) {
                    // The loop's own increment then steps past the '>'. An unknown tag does not
                    // get here, so its '<' and the text after it are printed as written.
                    i = close;
                    continue;
                }
            }
        }
        cps.push_back(all[i]);
        // The innermost open colour replaces the outer ones; they are not multiplied together.
        tints.push_back(stack.empty() ? Color(1, 1, 1, 1) : stack.back());
    }
}

// Size in canvas units without wrapping, so only newlines make more lines. `pxPerUnit` has to be
// positive since the results are divided by it.
Vector2 Text::PreferredSize(float pxPerUnit) {
    Font* f = ResolveFont();
    if (!f) return {0, 0};
    // Glyphs exist at whole pixel sizes of at least 1: font size 32 at 1.5 pixels per unit asks
    // for 48.
    int px = std::max(1, (int)std::lround(fontSize * pxPerUnit));
    std::vector<char32_t> cps;
    std::vector<Color> tints;
    if (richText)
        ParseRichText(text, cps, tints);
    else
        cps = DecodeUtf8(text);
    auto lines = LayoutLines(cps, 0.f, px, pxPerUnit);
    float w = 0.f;
    for (auto& l : lines) w = std::max(w, l.width);
    return {w, (float)lines.size() * f->LineHeight(px) * lineSpacing / pxPerUnit};
}

bool Text::LookChanged() {
    Look& k = _look;
    const Font* f = ResolveFont();
    // The triangles hold atlas coordinates, so a new atlas generation counts as a changed look
    // even when the text is the same.
    const uint64_t generation = f ? f->atlasGeneration() : 0;
    if (k.text == text && k.rich == richText && k.wrap == wrap && k.fontSize == fontSize && k.lineSpacing == lineSpacing &&
        k.effectDistance == effectDistance && k.alignment == alignment && k.effect == effect &&
        k.effectColor == effectColor && k.font == f && k.atlasGeneration == generation)
        return false;
    // Copies the string only when it differs, so a change of colour or size alone leaves it
    // untouched.
    if (k.text != text) k.text = text;
    k.rich = richText;
    k.wrap = wrap;
    k.fontSize = fontSize;
    k.lineSpacing = lineSpacing;
    k.effectDistance = effectDistance;
    k.alignment = alignment;
    k.effect = effect;
    k.effectColor = effectColor;
    k.font = f;
    k.atlasGeneration = generation;
    return true;
}

namespace {
constexpr std::u32string_view NumberGlyphs = U"0123456789:.,/+-%";
}  // namespace

// Requests the number glyphs, `laterGlyphs` and the current text before the first draw. This helps
// only if `pxPerUnit` leads to the same pixel size that Populate computes.
void Text::PrepareGlyphs(float pxPerUnit) {
    Font* f = ResolveFont();
    if (!f) return;
    const int px = std::max(1, (int)std::lround(fontSize * pxPerUnit));
    for (char32_t c : NumberGlyphs) f->GetGlyph(c, px);
    for (char32_t c : laterGlyphs) f->GetGlyph(c, px);
    if (text.empty()) return;
    std::vector<char32_t>& cps = _cache.cps;
    std::vector<Color>& tints = _cache.tints;
    _cache.text.clear();  // the scratch below is the layout cache's: lay out again at first draw
    if (richText)
        ParseRichText(text, cps, tints);
    else
        DecodeUtf8(text, cps);
    for (char32_t c : cps) f->GetGlyph(c, px);
    // Tells Populate that the number glyphs are done for this size and font, so it does not
    // request them again.
    _cache.digitsPx = px;
    _cache.digitsFont = f;
}

void Text::Populate(UiDrawList& out, const Affine2& toScreen, const Rect& rect, const Color& tint) {
    Font* f = ResolveFont();
    if (!f || text.empty()) return;
    // Glyphs are rasterised for the canvas's scale, not the label's own: a label that pops in or
    // shrinks with a button press scales its quads instead of filling the atlas with every size
    // it passes through. At rest the two agree and glyphs map 1:1 to pixels.
    const RectTransform* rt = rectTransform();
    const float layout = rt ? rt->layoutScale() : 0.f;
    // The floor keeps the divisions by `pxPerUnit` finite for an element scaled down to nothing.
    float pxPerUnit = std::max(1e-3f, layout > 0.f ? layout : Scale(toScreen));
    int px = std::max(1, (int)std::lround(fontSize * pxPerUnit));
    float width = wrap ? rect.width : 0.f;
    Cache& k = _cache;
    // Position, height and colour are not part of this key, so a label that only moves or fades is
    // rebuilt from the stored lines.
    if (k.text != text || k.px != px || k.width != width || k.spacing != lineSpacing || k.pxPerUnit != pxPerUnit ||
        k.font != f || k.rich != richText) {
        k.rich = richText;
        k.text = text;
        k.px = px;
        k.width = width;
        k.spacing = lineSpacing;
        k.pxPerUnit = pxPerUnit;
        k.font = f;
        if (richText) {
            ParseRichText(text, k.cps, k.tints);
            // When no tag gives a colour other than white, Emit can skip the multiplication per
            // glyph.
            k.tinted = std::any_of(k.tints.begin(), k.tints.end(), [](const Color& t) { return !(t == Color(1, 1, 1, 1)); });
        } else {
            DecodeUtf8(text, k.cps);
            k.tinted = false;
        }
        LayoutLines(k.cps, width, px, pxPerUnit, k.lines);
        // A label showing a number shows other digits later (timers, counters): rasterise them all
        // now, so that a new digit mid-race costs no glyph-cache insert.
        if ((k.digitsPx != px || k.digitsFont != f) &&
            std::any_of(k.cps.begin(), k.cps.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; })) {
            for (char32_t c : NumberGlyphs) f->GetGlyph(c, px);
            k.digitsPx = px;
            k.digitsFont = f;
        }
    }
    const auto& cps = k.cps;
    const auto& lines = k.lines;
    Color c = color * tint;
    // Tested after the layout, so a label that is still transparent already has its lines and
    // digits prepared.
    if (c.a <= 0.f) return;
    if (effect != TextEffect::None) {
        Color e = effectColor;
        // The effect fades with the text and with the enclosing tint.
        e.a *= tint.a * color.a;
        float d = effectDistance;
        if (effect == TextEffect::Shadow) {
            // Right and down, as y points up here. Effect copies pass no tints, so markup colours
            // do not reach them, and they come before the text so that it covers them.
            Emit(out, toScreen, rect, e, {d, -d}, cps, lines, px, pxPerUnit, nullptr);
        } else {
            // The diagonals use 0.7, close to the root of one half, so all eight copies lie about
            // the same distance away.
            const Vector2 dirs[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
            for (auto dir : dirs) Emit(out, toScreen, rect, e, dir * d, cps, lines, px, pxPerUnit, nullptr);
        }
    }
    Emit(out, toScreen, rect, c, {0, 0}, cps, lines, px, pxPerUnit, k.tinted ? &k.tints : nullptr);
}

size_t Text::MinCacheRoom() const {
    // A counter that starts at "0" shows "930" by the finish: room for a few more glyphs than
    // the first layout has, in every copy the effect draws.
    constexpr size_t glyphs = 8;
    // An outline draws eight copies plus the text, a shadow one plus the text. At 6 vertices per
    // quad an outline gets 8 x 9 x 6 = 432.
    const size_t copies = effect == TextEffect::Outline ? 9 : effect == TextEffect::Shadow ? 2 : 1;
    return glyphs * copies * 6;
}

void Text::Emit(UiDrawList& out, const Affine2& toScreen, const Rect& rect, const Color& c, Vector2 offset,
                const std::vector<char32_t>& cps, const std::vector<Line>& lines, int px, float k,
                const std::vector<Color>* tints) {
    Font* f = ResolveFont();
    const Texture* atlas = f->texture();
    float lineH = f->LineHeight(px) * lineSpacing / k;
    float asc = f->Ascender(px) / k, desc = f->Descender(px) / k;
    // All line steps but the last, plus one full ascent to descent: two lines with lineH 40, asc
    // 30 and desc -8 measure 78.
    float blockH = lineH * (float)(lines.size() - 1) + (asc - desc);
    int a = (int)alignment;
    // Relies on the alignment values running row by row from the upper left, three to a row: 5 is
    // column 2, row 1, the right edge at middle height.
    int col = a % 3, row = a / 3;
    // Top edge of the text block with y up: a block of 40 centred in a height of 100 at y 0 starts
    // at 70 and ends at 30.
    float top = row == 0 ? rect.y + rect.height : row == 1 ? rect.y + (rect.height + blockH) * 0.5f : rect.y + blockH;
    bool axisAligned = std::fabs(toScreen.b) < 1e-6f && std::fabs(toScreen.c) < 1e-6f;
    const float invW = 1.f / (float)Font::AtlasWidth, invH = 1.f / (float)Font::AtlasHeight;
    ShapeBuilder b(out, toScreen);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& L = lines[li];
        float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - L.width) * 0.5f : rect.x + rect.width - L.width;
        float baseline = top - asc - lineH * (float)li;
        Vector2 origin{x + offset.x, baseline + offset.y};
        // Snap the pen to whole screen pixels so glyph bitmaps map 1:1 to pixels.
        if (axisAligned) {
            Vector2 s = toScreen.Apply(origin);
            Vector2 snapped{std::round(s.x), std::round(s.y)};
            // The correction is in pixels, so it is divided by the axis scale to return to the
            // element's units: 10.4 rounds to 10, which at scale 2 moves the origin by -0.2.
            origin += Vector2((snapped.x - s.x) / toScreen.a, (snapped.y - s.y) / toScreen.d);
        }
        float pen = 0.f;  // pixels
        for (size_t i = L.begin; i < L.end; ++i) {
            const Font::Glyph& g = f->GetGlyph(cps[i], px);
            if (g.valid) {
                // Only the drawn position is rounded; `pen` keeps its fraction, so rounding errors
                // do not add up along the line.
                Rect q{origin.x + ((float)std::lround(pen) + (float)g.bearingX) / k,
                       origin.y + (float)(g.bearingY - g.h) / k, (float)g.w / k, (float)g.h / k};
                Rect uv{(float)g.x * invW, (float)g.y * invH, (float)g.w * invW, (float)g.h * invH};
                b.Quad(q, tints ? c * (*tints)[i] : c, atlas, uv);
            }
            // Glyphs without a drawable image still move the pen.
            pen += g.advance;
            if (i + 1 < L.end) pen += f->Kerning(cps[i], cps[i + 1], px);
        }
    }
}

}  // namespace engine
