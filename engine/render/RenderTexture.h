#pragma once
// An off-screen colour target with an optional depth buffer. It is a Texture too, so the UI can
// show it. ReadPixels reads back what was last rendered into it (zeros on the null backend).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

namespace detail {
struct TargetGpu;
}

class RenderTexture : public Texture {
public:
    // depthBits 0, 16 or 24.
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 16,
                                                 TextureFilter filter = TextureFilter::Point);
    ~RenderTexture() override;
    int depthBits() const { return _depthBits; }
    TextureFilter filter() const { return _filter; }
    // Render textures take their pixels from the GPU; writing from the CPU is not supported.
    void Update(int, int, int, int, const void*) override {}
    // RGBA8, rows top to bottom.
    std::vector<uint8_t> ReadPixels();

    detail::TargetGpu* gpu() const { return _gpu.get(); }
    void SetGpu(std::unique_ptr<detail::TargetGpu> g);

private:
    int _depthBits = 16;
    TextureFilter _filter = TextureFilter::Point;
    std::unique_ptr<detail::TargetGpu> _gpu;
};

}  // namespace engine
