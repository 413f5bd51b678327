#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
uint64_t g_builds = 0, g_written = 0;
}  // namespace

uint64_t Graphic::BuildCount() { return g_builds; }
uint64_t Graphic::WrittenCount() { return g_written; }

void Graphic::Draw(UiDrawList& out, const Affine2& toScreen, const Rect& rect, const Color& tint) {
    DrawAt(out, out.vertices.size(), 0, 0, toScreen, rect, tint);
}

size_t Graphic::DrawAt(UiDrawList& out, size_t at, uint64_t pass, uint64_t lastPass, const Affine2& toScreen,
                       const Rect& rect, const Color& tint) {
    Built& k = _built;
    // Always asked, so the remembered look stays the current one.
    const bool lookChanged = LookChanged();
    const bool same = !lookChanged && k.valid && k.toScreen == toScreen && k.rect == rect && k.tint == tint &&
                      k.color == color && k.white == out.white && k.whiteUv == out.whiteUv;
    if (!same) {
        ++g_builds;
        k.list.Clear();
        k.list.white = out.white;
        k.list.whiteUv = out.whiteUv;
        Populate(k.list, toScreen, rect, tint);
        k.valid = true;
        k.toScreen = toScreen;
        k.rect = rect;
        k.tint = tint;
        k.color = color;
        k.white = out.white;
        k.whiteUv = out.whiteUv;
    }
    const auto& v = k.list.vertices;
    const size_t n = v.size();
    const bool already = same && lastPass != 0 && k.pass == lastPass && k.at == at && at + n <= out.vertices.size();
    if (!already) {
        if (out.vertices.size() < at + n) out.vertices.resize(at + n);
        std::copy(v.begin(), v.end(), out.vertices.begin() + (ptrdiff_t)at);
        g_written += n;
    }
    size_t first = at;
    for (const UiBatch& b : k.list.batches) {
        if (b.count) out.Run(b.texture, first, b.count);
        first += b.count;
    }
    k.pass = pass;
    k.at = at;
    return n;
}

size_t Graphic::ReserveCache(float scale) {
    static UiDrawList scratch;
    scratch.Clear();
    Vector2 size{100.f, 100.f};
    if (const RectTransform* rt = rectTransform()) {
        // Stretched elements take part of their parent's size: the sketch counts the whole canvas.
        const Vector2 stretch = (rt->anchorMax - rt->anchorMin) * Vector2(1080.f, 1920.f);
        size = glm::max(rt->sizeDelta + stretch, Vector2(1.f));
    }
    Populate(scratch, Affine2::Scale({scale, -scale}), Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y},
             Color(1, 1, 1, 1));
    // Room to spare: the placement met later may tessellate a little finer.
    const size_t room = std::max(scratch.vertices.size() * 3 / 2 + 6, MinCacheRoom());
    _built.list.vertices.reserve(room);
    _built.list.batches.reserve(4);
    return room;
}

bool Image::LookChanged() {
    Look now;
    now.sprite = sprite.get();
    if (sprite) {
        now.texture = sprite->texture.get();
        now.uv = sprite->uv;
        now.size = sprite->size;
        if (now.texture) {
            now.textureWidth = now.texture->Width();
            now.textureHeight = now.texture->Height();
        }
    }
    now.shape = shape;
    now.cornerRadius = cornerRadius;
    now.ringThickness = ringThickness;
    now.icon = icon;
    now.preserveAspect = preserveAspect;
    if (now == _look) return false;
    _look = now;
    return true;
}

bool RawImage::LookChanged() {
    if (_lookTexture == texture.get() && _lookUv == uvRect) return false;
    _lookTexture = texture.get();
    _lookUv = uvRect;
    return true;
}

}  // namespace engine
