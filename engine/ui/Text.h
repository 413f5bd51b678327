#pragma once
// A UTF-8 label drawn with the glyph atlas. Glyphs are rasterised at the on-screen pixel size
// (font size x canvas scale), so text stays sharp at any window size. Lines wrap at spaces and
// between Chinese characters; '\n' breaks a line.
// With richText, markup tags are read instead of drawn: <color=#RRGGBB> or <color=#RRGGBBAA>
// ... </color> (nestable) tints the enclosed characters; <b>, <i> and their closing tags are
// accepted and ignored (the font has one weight). Anything else in angle brackets is drawn.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

class Font;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class TextEffect { None, Outline, Shadow };

class Text : public Graphic {
public:
    Text() {
        raycastTarget = false;
        // Room for a short label, so one whose value changes mid-race lays out in place.
        _cache.cps.reserve(24);
        _cache.tints.reserve(24);
        _cache.lines.reserve(2);
    }
    std::string text;
    // Glyphs the label shows later besides its text and digits, rasterised with its first layout.
    std::u32string laterGlyphs;
    bool richText = true;
    float fontSize = 48.f;  // reference pixels
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;       // false: lines run past the rect
    float lineSpacing = 1.f;
    TextEffect effect = TextEffect::None;
    Color effectColor{0, 0, 0, 0.85f};
    float effectDistance = 3.f;  // reference pixels (outline width, shadow offset)
    std::shared_ptr<Font> font;  // null: the default font

    struct Line {
        size_t begin, end;  // code point range
        float width;        // reference pixels
    };
    // Lays `text` out for a width (<= 0: no wrapping) at a pixel size; widths in reference pixels.
    std::vector<Line> LayoutLines(const std::vector<char32_t>& cps, float maxWidth, int pixelSize, float pxPerUnit);
    // The same into `lines` (cleared first), reusing its storage.
    void LayoutLines(const std::vector<char32_t>& cps, float maxWidth, int pixelSize, float pxPerUnit,
                     std::vector<Line>& lines);
    // Splits markup from visible code points; tints[i] is the tag colour of cps[i] (white outside tags).
    static void ParseRichText(const std::string& s, std::vector<char32_t>& cps, std::vector<Color>& tints);
    // Size the text wants without wrapping, in reference pixels, at a canvas scale.
    Vector2 PreferredSize(float pxPerUnit = 1.f);

    void Populate(UiDrawList& out, const Affine2& toScreen, const Rect& rect, const Color& tint) override;
    // Rasterises what this label shows now, and the digits and signs a number would show, at the
    // size it takes on a canvas of this scale: a label shown later in a race inserts no glyph then.
    void PrepareGlyphs(float pxPerUnit);

protected:
    bool LookChanged() override;
    size_t MinCacheRoom() const override;

private:
    Font* ResolveFont();
    // What the triangles were built from (with the atlas they point into).
    struct Look {
        std::string text;
        bool rich = false, wrap = false;
        float fontSize = 0.f, lineSpacing = 0.f, effectDistance = 0.f;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        TextEffect effect = TextEffect::None;
        Color effectColor;
        const Font* font = nullptr;
        uint64_t atlasGeneration = 0;
    } _look;
    // Layout of the last frame, reused while text, size and width stay the same.
    struct Cache {
        std::string text;
        int px = -1;
        float width = -1.f, spacing = -1.f, pxPerUnit = -1.f;
        const Font* font = nullptr;
        bool rich = false;
        std::vector<char32_t> cps;
        std::vector<Color> tints;  // per code point, from colour tags
        bool tinted = false;
        std::vector<Line> lines;
        // size and font the digits were rasterised at (a label showing a number)
        int digitsPx = -1;
        const Font* digitsFont = nullptr;
    } _cache;
    void Emit(UiDrawList& out, const Affine2& toScreen, const Rect& rect, const Color& c, Vector2 offset,
              const std::vector<char32_t>& cps, const std::vector<Line>& lines, int px, float pxPerUnit,
              const std::vector<Color>* tints);
};

}  // namespace engine
