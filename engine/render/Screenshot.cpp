/*
 * Reads the window's pixels back from GL and encodes them as PNG. SavePNG chains the other two
 * steps: ReadScreen fills the size and the pixels, alpha is forced opaque, then WritePNG checks
 * the buffer and encodes it. An empty buffer is how the lack of a GL context travels from
 * ReadScreen to SavePNG.
 */
#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/detail/Gpu.h"

namespace engine {

std::vector<uint8_t> Screenshot::ReadScreen(int& width, int& height) {
    width = Graphics::ScreenWidth();
    height = Graphics::ScreenHeight();
    if (!detail::GLActive()) return {};
    return detail::GLReadPixels(nullptr, width, height);
}

bool Screenshot::WritePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The cast comes before the products, so they are computed in size_t and not in int; a 2x2
    // image needs at least 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < (size_t)width * height * 4) {
        Log::Error("Screenshot: nothing to write to {}", path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("Screenshot: cannot write {}", path);
        return false;
    }
    return true;
}

bool Screenshot::SavePNG(const std::string& path) {
    int w = 0, h = 0;
    auto px = ReadScreen(w, h);
    if (px.empty()) {
        Log::Warning("Screenshot: no GL frame to save (null backend)");
        return false;
    }
    // The frame is opaque: drop whatever alpha the blending left.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    bool ok = WritePNG(path, w, h, px);
    if (ok) Log::Info("Screenshot saved to {} ({}x{})", path, w, h);
    return ok;
}

}  // namespace engine
