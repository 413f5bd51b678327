#pragma once
// A 2D texture. Pixels are kept on the CPU side too, so the null backend (headless, tests)
// can answer reads; the GL backend uploads on creation and, after Update, the rows it changed.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

// Storage from calloc whose elements are not written when made: the pages of a large buffer that
// nothing has drawn into yet (most of a glyph atlas) stay out of the resident set.
template <class T>
struct UntouchedAllocator {
    using value_type = T;
    UntouchedAllocator() = default;
    template <class U>
    UntouchedAllocator(const UntouchedAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) noexcept { std::free(p); }
    template <class U>
    void construct(U*) noexcept {}  // calloc zeroed it already
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new ((void*)p) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const UntouchedAllocator<U>&) const noexcept { return true; }
};
using PixelBuffer = std::vector<uint8_t, UntouchedAllocator<uint8_t>>;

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
    const PixelBuffer& Pixels() const { return _pixels; }
    // For a texture drawn whole from a buffer of its owner's (a label): while a GL context is
    // up, Update sends the rows straight to the GPU and there is no CPU copy (set with a context
    // up, the copy is let go: a freed block reused for it would have been written when zeroed),
    // so Pixels() then holds none of it. Without a context the copy is kept, or made again when
    // an Update finds none. A new context shows such a texture undefined until its next Update.
    void SetGpuOnly(bool gpuOnly);
    bool GpuOnly() const { return _gpuOnly; }

protected:
    bool _gpuOnly = false;
    int _width = 0, _height = 0;
    TextureFormat _format = TextureFormat::RGBA8;
    PixelBuffer _pixels;
};

}  // namespace engine
