#include "engine/ui/Graphic.h"

#include "engine/render/Texture.h"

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
