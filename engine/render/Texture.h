#pragma once
// A 2D texture. Pixels are kept on the CPU side too, so the null backend (headless, tests)
// can answer reads; the GL backend uploads on creation and on Update.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

enum class TextureFormat { RGBA8, R8 };
enum class TextureFilter { Linear, Point };

class Texture {
public:
    static std::shared_ptr<Texture> Create(int width, int height, TextureFormat format, const void* pixels,
                                           TextureFilter filter = TextureFilter::Linear, bool repeat = false);
    virtual ~Texture() = default;
    // Replaces a sub-rectangle (rows top to bottom, tightly packed).
    virtual void Update(int x, int y, int w, int h, const void* pixels) = 0;
    int Width() const { return _width; }
    int Height() const { return _height; }
    TextureFormat Format() const { return _format; }
    const std::vector<uint8_t>& Pixels() const { return _pixels; }

protected:
    int _width = 0, _height = 0;
    TextureFormat _format = TextureFormat::RGBA8;
    std::vector<uint8_t> _pixels;
};

}  // namespace engine
