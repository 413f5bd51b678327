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
    // A canvas's whole list queued where it lies (see ScreenBatch::Lend), then its runs.
    size_t (*lend)(const ScreenVertex* v, size_t n) = nullptr;
    void (*submitQueued)(const Texture* t, size_t first, size_t n) = nullptr;
    // The screen target's size in pixels, read each frame.
    void (*screenSize)(int& w, int& h) = nullptr;
};

Gpu& GetGpu();

}  // namespace engine::ui_detail
