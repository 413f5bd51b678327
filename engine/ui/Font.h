#pragma once
// A FreeType face with a glyph atlas filled on demand: the first time a character is drawn at
// a pixel size it is rasterised into a free spot of one R8 atlas texture (shelf packing), so any
// Chinese string renders without baking. When the atlas is full it is cleared at the start of
// the next frame and refilled by what is on screen. The texture's pixels are the only copy: the
// GL backend uploads the rows a new glyph changed, and rows never used take no memory.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Mathf.h"

namespace engine {

class Texture;

class Font {
public:
    struct Glyph {
        bool valid = false;       // false: nothing to draw (space, or the atlas was full)
        int x = 0, y = 0, w = 0, h = 0;  // atlas rectangle, pixels
        int bearingX = 0, bearingY = 0;  // pen to bitmap's left / top edge, pixels (y up)
        float advance = 0.f;             // pixels
    };

    // Wide rows suit shelf packing; half as many rows hold every glyph a race or a screen shows at
    // once, and the driver's copy of the atlas is as big as the atlas, used or not.
    static constexpr int AtlasWidth = 2048, AtlasHeight = 1024;

    // Opens a font file (face index for collections). Null, with an error logged, if it fails.
    static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);
    // The game's Chinese font: fonts-wqy-microhei, found at run time.
    static std::string FindDefaultPath();
    // Loaded once; null (error logged once) when the font is missing.
    static std::shared_ptr<Font> Default();

    ~Font();
    const std::string& path() const { return _path; }

    const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
    float Ascender(int pixelSize);
    float Descender(int pixelSize);  // negative
    float LineHeight(int pixelSize);
    float Kerning(char32_t left, char32_t right, int pixelSize);

    // The atlas texture (R8); its pixels are current as soon as a glyph is rasterised.
    const Texture* texture() const { return _texture.get(); }
    // A texel that is always fully covered: plain shapes draw with it and batch with text.
    Vector2 WhiteUv() const;
    // Before any text is laid out in a frame: atlases that overflowed last frame start empty.
    static void BeginFrameAll();
    size_t cachedGlyphs() const { return _glyphs.size(); }
    // Changes whenever the atlas is cleared: triangles built before point at stale glyphs.
    uint64_t atlasGeneration() const { return _generation; }

private:
    Font() = default;
    void SetSize(int px);
    bool Allocate(int w, int h, int& x, int& y);
    void ClearAtlas();
    void ReserveWhite();

    std::string _path;
    void* _library = nullptr;  // FT_Library
    void* _face = nullptr;     // FT_Face
    int _currentSize = 0;
    std::unordered_map<uint64_t, Glyph> _glyphs;
    std::shared_ptr<Texture> _texture;
    int _shelfX = 1, _shelfY = 1, _shelfH = 0;
    bool _full = false;
    uint64_t _generation = 0;
    Glyph _none;
};

}  // namespace engine
