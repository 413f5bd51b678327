#include "engine/ui/Graphic.h"

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
uint64_t g_builds = 0;
}  // namespace

uint64_t Graphic::BuildCount() { return g_builds; }

void Graphic::Draw(UiDrawList& out, const Affine2& toScreen, const Rect& rect, const Color& tint) {
    Built& k = _built;
    // Always asked, so the remembered look stays the current one.
    const bool lookChanged = LookChanged();
    if (!lookChanged && k.valid && k.toScreen == toScreen && k.rect == rect && k.tint == tint && k.color == color &&
        k.white == out.white && k.whiteUv == out.whiteUv) {
        for (const Span& s : k.spans) {
            out.Use(s.texture);
            out.batches.back().count += s.count;
        }
        out.vertices.insert(out.vertices.end(), k.vertices.begin(), k.vertices.end());
        return;
    }
    ++g_builds;
    const size_t v0 = out.vertices.size(), b0 = out.batches.size();
    Populate(out, toScreen, rect, tint);
    k.valid = true;
    k.toScreen = toScreen;
    k.rect = rect;
    k.tint = tint;
    k.color = color;
    k.white = out.white;
    k.whiteUv = out.whiteUv;
    k.vertices.assign(out.vertices.begin() + (ptrdiff_t)v0, out.vertices.end());
    k.spans.clear();
    // The first run may have extended the batch that was open before.
    for (size_t i = b0 > 0 ? b0 - 1 : 0; i < out.batches.size(); ++i) {
        const UiBatch& b = out.batches[i];
        const size_t from = std::max(b.first, v0), to = b.first + b.count;
        if (to > from) k.spans.push_back({b.texture, to - from});
    }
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
    const size_t room = scratch.vertices.size() * 3 / 2 + 6;
    _built.vertices.reserve(room);
    _built.spans.reserve(4);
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
