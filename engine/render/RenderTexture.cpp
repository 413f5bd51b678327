/*
 * Creates render targets as plain CPU-side descriptions and reads their pixels back; the GPU half
 * is attached later through SetGpu and owned from then on. A bad size yields null, so callers of
 * Create must check.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Log.h"
#include "engine/render/detail/Gpu.h"

namespace engine {

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits, TextureFilter filter) {
    if (width <= 0 || height <= 0) {
        Log::Error("RenderTexture: bad size {}x{}", width, height);
        return nullptr;
    }
    auto rt = std::shared_ptr<RenderTexture>(new RenderTexture());
    rt->_width = width;
    rt->_height = height;
    rt->_format = TextureFormat::RGBA8;
    // Rounds to a supported depth: 8 becomes 16, 32 becomes 24, and zero or less means no depth
    // buffer.
    rt->_depthBits = depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24);
    rt->_filter = filter;
    return rt;
}

RenderTexture::~RenderTexture() = default;

void RenderTexture::SetGpu(std::unique_ptr<detail::TargetGpu> g) { _gpu = std::move(g); }

std::vector<uint8_t> RenderTexture::ReadPixels() {
    if (!detail::GLActive()) return std::vector<uint8_t>((size_t)_width * _height * 4, 0);
    return detail::GLReadPixels(this, _width, _height);
}

}  // namespace engine
