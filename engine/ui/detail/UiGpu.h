#pragma once
// Where the canvas gets textures from and sends its batches to. The screen renderer installs
// itself (Canvas::UseScreenRenderer); without it the canvas still lays out, builds geometry and
// keeps the glyph atlas on the CPU, which is all the headless tests need.
#include <cstddef>
#include <memory>

#include "engine/render/ScreenBatch.h"
#include "engine/render/Texture.h"

namespace engine::ui_detail {

struct Gpu {
    std::shared_ptr<Texture> (*create)(int w, int h, TextureFormat f, const void* pixels) = nullptr;
    void (*submit)(const Texture* t, const ScreenVertex* v, size_t n) = nullptr;
    // The screen target's size in pixels, read each frame.
    void (*screenSize)(int& w, int& h) = nullptr;
};

Gpu& GetGpu();

}  // namespace engine::ui_detail
