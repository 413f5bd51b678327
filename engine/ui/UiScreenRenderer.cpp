// Kept in its own file: only programs that draw link the renderer through it.
#include "engine/render/ScreenBatch.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/detail/UiGpu.h"

namespace engine {

void UseScreenRenderer() {
    auto& gpu = ui_detail::GetGpu();
    gpu.create = [](int w, int h, TextureFormat f, const void* pixels) { return Texture::Create(w, h, f, pixels); };
    gpu.submit = [](const Texture* t, const ScreenVertex* v, size_t n) { ScreenBatch::Submit(t, v, n); };
}

}  // namespace engine
