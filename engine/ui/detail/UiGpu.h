#pragma once
// Where the canvas sends its batches and reads the screen size. UseScreenRenderer() installs the
// screen batch; without it the canvas still lays out and builds geometry (headless tests) but
// queues nothing that no renderer would ever draw and clear.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/render/ScreenBatch.h"
#include "engine/render/Texture.h"

namespace engine::ui_detail {

struct Gpu {
    void (*submit)(const Texture* t, const ScreenVertex* v, size_t n) = nullptr;
    // A canvas's whole list handed over without a copy (see ScreenBatch::Adopt), then its runs.
    size_t (*adopt)(std::vector<ScreenVertex>& v) = nullptr;
    void (*submitQueued)(const Texture* t, size_t first, size_t n) = nullptr;
    // The screen target's size in pixels, read each frame.
    void (*screenSize)(int& w, int& h) = nullptr;
};

Gpu& GetGpu();

}  // namespace engine::ui_detail
