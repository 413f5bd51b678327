#include "game/race/WorldLabel.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

namespace skylane {
using namespace engine;

namespace {
// UTF-8 to code points into a fixed buffer (labels are short; invalid bytes are skipped).
constexpr size_t MaxChars = 32;
size_t Decode(const std::string& s, char32_t (&out)[MaxChars]) {
    size_t count = 0;
    for (size_t i = 0; i < s.size() && count < MaxChars;) {
        unsigned char c = (unsigned char)s[i];
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            ++i;
            continue;
        }
        char32_t cp = n == 1 ? c : (c & (0x7F >> n));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
        out[count++] = cp;
        i += n;
    }
    return count;
}

std::shared_ptr<Mesh> LabelQuad(float w, float h) {
    static std::shared_ptr<Mesh> quad;
    if (!quad) quad = Primitives::Plane(w, h, 1, 1.f);
    return quad;
}
}  // namespace

void WorldLabel::Awake() {
    _pixels.assign((size_t)TextureWidth * TextureHeight * 4, 0);
    _texture = Texture::Create(TextureWidth, TextureHeight, TextureFormat::RGBA8, _pixels.data());
    _material = std::make_shared<Material>(ShaderKind::Unlit, "Label");
    _material->SetTexture(ShaderProps::BaseMap(), _texture);
    _material->SetColor(ShaderProps::BaseColor(), Color(1.f, 1.f, 1.f, _alpha));
    _material->renderQueue = 3000;
    GameObject* quad = GameObject::Create("LabelQuad", transform());
    // The plane lies in XZ facing up: stand it up so it faces +Z.
    quad->transform()->SetLocalEulerAngles({90.f, 0.f, 0.f});
    float h = worldWidth * TextureHeight / TextureWidth;
    quad->AddComponent<MeshRenderer>(LabelQuad(worldWidth, h), _material);
    if (!_first.empty() || !_second.empty()) Redraw();  // text set while the object was being built
}

void WorldLabel::SetText(const std::string& first, const std::string& second) {
    if (first == _first && second == _second) return;
    _first = first;
    _second = second;
    if (_texture) Redraw();
}

void WorldLabel::SetAlpha(float alpha) {
    if (alpha == _alpha) return;
    _alpha = alpha;
    if (_material) _material->SetColor(ShaderProps::BaseColor(), Color(1.f, 1.f, 1.f, alpha));
}

// The quad shows the texture mirrored along u when it faces the camera: write columns reversed.
uint8_t* WorldLabel::Pixel(int x, int y) {
    return &_pixels[((size_t)y * TextureWidth + (size_t)(TextureWidth - 1 - x)) * 4];
}

void WorldLabel::Redraw() {
    std::fill(_pixels.begin(), _pixels.end(), 0);
    auto font = Font::Default();
    if (font) {
        const int sizes[2] = {pixelSize, pixelSize * 3 / 4};
        const std::string* lines[2] = {&_first, &_second};
        int baseline = 6 + (int)font->Ascender(sizes[0]);
        for (int l = 0; l < 2; ++l) {
            char32_t text[MaxChars];
            size_t count = Decode(*lines[l], text);
            int size = sizes[l];
            float width = 0.f;
            for (size_t k = 0; k < count; ++k) width += font->GetGlyph(text[k], size).advance;
            float pen = (TextureWidth - width) * 0.5f;
            const std::vector<uint8_t>& atlas = font->atlasPixels();
            for (size_t k = 0; k < count; ++k) {
                const Font::Glyph& g = font->GetGlyph(text[k], size);
                if (g.valid) {
                    int x0 = (int)pen + g.bearingX, y0 = baseline - g.bearingY;
                    for (int y = 0; y < g.h; ++y)
                        for (int x = 0; x < g.w; ++x) {
                            uint8_t cov = atlas[(size_t)(g.y + y) * Font::AtlasSize + (size_t)(g.x + x)];
                            if (!cov) continue;
                            // Outline first (dark, one pixel around), then the white fill.
                            for (int oy = -2; oy <= 2; ++oy)
                                for (int ox = -2; ox <= 2; ++ox) {
                                    int px = x0 + x + ox, py = y0 + y + oy;
                                    if (px < 0 || py < 0 || px >= TextureWidth || py >= TextureHeight) continue;
                                    uint8_t* p = Pixel(px, py);
                                    p[3] = std::max(p[3], cov);
                                }
                        }
                    for (int y = 0; y < g.h; ++y)
                        for (int x = 0; x < g.w; ++x) {
                            uint8_t cov = atlas[(size_t)(g.y + y) * Font::AtlasSize + (size_t)(g.x + x)];
                            int px = x0 + x, py = y0 + y;
                            if (!cov || px < 0 || py < 0 || px >= TextureWidth || py >= TextureHeight) continue;
                            uint8_t* p = Pixel(px, py);
                            p[0] = p[1] = p[2] = cov;
                            p[3] = 255;
                        }
                }
                pen += g.advance;
            }
            baseline += (int)font->LineHeight(size);
        }
    }
    _texture->Update(0, 0, TextureWidth, TextureHeight, _pixels.data());
}

}  // namespace skylane
