#pragma once
// A texture that lives only in memory: used for the glyph atlas when no renderer is installed
// (headless runs and tests read its pixels).
#include <algorithm>
#include <cstring>

#include "engine/render/Texture.h"

namespace engine::ui_detail {

class CpuTexture final : public Texture {
public:
    static std::shared_ptr<Texture> Make(int w, int h, TextureFormat f, const void* pixels) {
        auto t = std::make_shared<CpuTexture>();
        t->_width = w;
        t->_height = h;
        t->_format = f;
        t->_pixels.assign((size_t)w * (size_t)h * Bpp(f), 0);
        if (pixels) std::memcpy(t->_pixels.data(), pixels, t->_pixels.size());
        return t;
    }
    void Update(int x, int y, int w, int h, const void* pixels) override {
        size_t bpp = Bpp(_format);
        auto* src = static_cast<const uint8_t*>(pixels);
        for (int r = 0; r < h; ++r) {
            if (y + r < 0 || y + r >= _height) continue;
            int x0 = std::max(0, x), x1 = std::min(_width, x + w);
            if (x1 <= x0) continue;
            std::memcpy(_pixels.data() + ((size_t)(y + r) * (size_t)_width + (size_t)x0) * bpp,
                        src + ((size_t)r * (size_t)w + (size_t)(x0 - x)) * bpp, (size_t)(x1 - x0) * bpp);
        }
    }

private:
    static size_t Bpp(TextureFormat f) { return f == TextureFormat::R8 ? 1 : 4; }
};

}  // namespace engine::ui_detail
