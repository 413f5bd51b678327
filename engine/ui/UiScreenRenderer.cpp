// Kept in its own file: only programs that draw link the renderer through it.
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Graphics.h"
#include "engine/render/ScreenBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/detail/UiGpu.h"

namespace engine {

void UseScreenRenderer() {
    auto& gpu = ui_detail::GetGpu();
    gpu.submit = [](const Texture* t, const ScreenVertex* v, size_t n) { ScreenBatch::Submit(t, v, n); };
    gpu.lend = [](const ScreenVertex* v, size_t n) { return ScreenBatch::Lend(v, n); };
    gpu.submitQueued = [](const Texture* t, size_t first, size_t n) { ScreenBatch::SubmitQueued(t, first, n); };
    gpu.screenSize = [](int& w, int& h) {
        w = Graphics::ScreenWidth();
        h = Graphics::ScreenHeight();
        // Fingers live in the same pixels; the mouse reports window points.
        Input::SetScreenSize(w, h);
        if (Window::IsOpen() && Window::Width() > 0) Input::SetPointScale((float)w / (float)Window::Width());
    };
    int w = 0, h = 0;
    gpu.screenSize(w, h);
    Canvas::SetScreenSize(w, h);
}

}  // namespace engine
