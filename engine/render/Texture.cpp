/*
 * Keeps the CPU side of textures and gathers the screen triangles the GL backend draws. Create
 * builds a TextureImpl; Update copies rows into its buffer and widens a dirty range, which the
 * backend uploads and resets when the texture is next bound. ScreenBatch calls fill one shared
 * queue: pieces say where vertices lie, commands say which run to draw with which texture and
 * clip. Commands count vertices through the pieces in order, so pieces must be uploaded in the
 * order they were queued.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>

#include "engine/render/ScreenBatch.h"
#include "engine/render/detail/Gpu.h"

namespace engine {
namespace detail {

TextureImpl::TextureImpl(int w, int h, TextureFormat f, const void* pixels, TextureFilter fl, bool rep)
    : filter(fl), repeat(rep) {
    _width = w;
    _height = h;
    _format = f;
    size_t bytes = (size_t)w * (size_t)h * (f == TextureFormat::RGBA8 ? 4 : 1);
    _pixels.resize(bytes);  // zero, untouched until written
    if (pixels) std::memcpy(_pixels.data(), pixels, bytes);
    ++Live().textures;
    Live().textureBytes += bytes;
}

TextureImpl::~TextureImpl() {
    --Live().textures;
    Live().textureBytes -= _pixels.size();
}

ResourceCounts& Live() {
    static ResourceCounts counts;
    return counts;
}

void TextureImpl::Update(int x, int y, int w, int h, const void* pixels) {
    // A rectangle that sticks out is dropped whole, not cut: x 60 with w 8 on a 64-wide texture
    // gives 68 > 64.
    if (!pixels || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > _width || y + h > _height) return;
    // When the direct upload returns false, control falls through and the rows are kept in the CPU
    // copy.
    if (_gpuOnly && GLActive() && GLUpdateTexture(*this, x, y, w, h, pixels)) return;
    size_t bpp = _format == TextureFormat::RGBA8 ? 4 : 1;
    if (_pixels.empty()) {  // a GPU-only texture that lost its context keeps its pixels here again
        _pixels.resize((size_t)_width * (size_t)_height * bpp);
        Live().textureBytes += _pixels.size();
    }
    const uint8_t* src = static_cast<const uint8_t*>(pixels);
    for (int row = 0; row < h; ++row)
        std::memcpy(&_pixels[((size_t)(y + row) * _width + x) * bpp], src + (size_t)row * w * bpp, (size_t)w * bpp);
    // these rows are uploaded again before the next use
    gpu.dirtyY0 = std::min(gpu.dirtyY0, y);
    // One range covers separate updates: rows 10..14 and then 40..42 leave [10, 42), so the rows
    // between are sent too.
    gpu.dirtyY1 = std::max(gpu.dirtyY1, y + h);
}

void ScreenQueue::Clear() {
    vertices.clear();
    pieces.clear();
    total = 0;
    commands.clear();
    clipped = false;
}

ScreenQueue& Screen() {
    static ScreenQueue q;
    return q;
}

}  // namespace detail

void Texture::SetGpuOnly(bool gpuOnly) {
    _gpuOnly = gpuOnly;
    if (!gpuOnly || !detail::GLActive() || _pixels.empty()) return;
    detail::Live().textureBytes -= _pixels.size();
    // Swapping with a temporary frees the memory; clear() would keep the capacity. The count above
    // needs the size before this.
    PixelBuffer().swap(_pixels);
}

std::shared_ptr<Texture> Texture::Create(int width, int height, TextureFormat format, const void* pixels,
                                         TextureFilter filter, bool repeat) {
    if (width <= 0 || height <= 0) return nullptr;
    return std::make_shared<detail::TextureImpl>(width, height, format, pixels, filter, repeat);
}

void ScreenBatch::Submit(const Texture* texture, const ScreenVertex* vertices, size_t count) {
    if (!vertices || count < 3) return;
    count -= count % 3;
    auto& q = detail::Screen();
    // `first` counts through the whole queue, `from` only through the copied vertices. The piece
    // stores an offset because the vector may move as it grows.
    const size_t first = q.total, from = q.vertices.size();
    q.vertices.insert(q.vertices.end(), vertices, vertices + count);
    if (!q.pieces.empty() && !q.pieces.back().lent)
        q.pieces.back().count += count;
    else
        q.pieces.push_back({nullptr, from, count});
    q.total += count;
    SubmitQueued(texture, first, count);
}

size_t ScreenBatch::Lend(const ScreenVertex* vertices, size_t count) {
    auto& q = detail::Screen();
    const size_t first = q.total;
    if (!vertices || count == 0) return first;
    q.pieces.push_back({vertices, 0, count});
    q.total += count;
    return first;
}

void ScreenBatch::SubmitQueued(const Texture* texture, size_t first, size_t count) {
    count -= count % 3;
    auto& q = detail::Screen();
    if (count < 3 || first + count > q.total) return;
    if (!q.commands.empty()) {
        auto& last = q.commands.back();
        bool sameClip = last.clipped == q.clipped &&
                        (!q.clipped || (last.cx == q.cx && last.cy == q.cy && last.cw == q.cw && last.ch == q.ch));
        // Adjacent runs in the same state become one draw: 0..6 followed by 6..12 gives one
        // command of 12.
        if (last.texture == texture && sameClip && last.first + last.count == first) {
            last.count += count;
            return;
        }
    }
    q.commands.push_back({texture, q.clipped, q.cx, q.cy, q.cw, q.ch, first, count});
}

void ScreenBatch::SetClip(float x, float y, float w, float h) {
    auto& q = detail::Screen();
    q.clipped = w > 0.f && h > 0.f;
    q.cx = x;
    q.cy = y;
    q.cw = w;
    q.ch = h;
}

}  // namespace engine
