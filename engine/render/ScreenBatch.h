#pragma once
// Screen-space triangles drawn after the 3D world (and the "Overlay" layer), in submission order.
// The UI canvas submits its batches here every frame; the list is cleared after each render.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Texture;

struct ScreenVertex {
    float x, y;        // pixels, origin at the top-left of the window
    float u, v;        // texture coordinates (0..1, v down)
    uint8_t r, g, b, a;
};

class ScreenBatch {
public:
    // `texture` null means plain white. For an R8 texture the red channel is the alpha (glyphs).
    // `vertices` is a triangle list; the data is copied.
    static void Submit(const Texture* texture, const ScreenVertex* vertices, size_t count);
    // Queues a whole triangle list without copying it: the queue reads it where it is when the
    // frame is drawn, so it must stay alive and unchanged until then. Returns where the list starts
    // in the queue; its texture runs then go in with SubmitQueued.
    static size_t Lend(const ScreenVertex* vertices, size_t count);
    // Draws `count` vertices already queued (by Lend) from `first` with `texture`.
    static void SubmitQueued(const Texture* texture, size_t first, size_t count);
    // Clip further submissions to a rectangle in pixels (scroll views); w <= 0 clears it.
    static void SetClip(float x, float y, float w, float h);
};

}  // namespace engine
