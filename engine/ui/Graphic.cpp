/*
 * Keeps the triangles of a UI element from frame to frame and builds them again when placement,
 * colours or look changed or the old ones are gone. Draw and DrawAt both ask LookChanged and Same,
 * call Build on a miss, then replay the remembered texture runs into the target list. Draw holds
 * its own vertex copy while DrawAt relies on vertices still lying in the list, so each invalidates
 * what the other would reuse. ReserveCache only makes storage ahead of time and marks nothing as
 * built.
 */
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

bool Graphic::Same(const UiDrawList& out, const Affine2& toScreen, const Rect& rect, const Color& tint) const {
    const Built& k = _built;
    // The list's white texture and its uv belong to the key because Build hands them to Populate
    // through `scratch`.
    return k.valid && k.toScreen == toScreen && k.rect == rect && k.tint == tint && k.color == color &&
           k.white == out.white && k.whiteUv == out.whiteUv;
}

void Graphic::Build(UiDrawList& scratch, const Texture* white, Vector2 whiteUv, const Affine2& toScreen,
                    const Rect& rect, const Color& tint) {
    Built& k = _built;
    ++g_builds;
    scratch.Clear();
    scratch.white = white;
    scratch.whiteUv = whiteUv;
    Populate(scratch, toScreen, rect, tint);
    k.valid = true;
    k.toScreen = toScreen;
    k.rect = rect;
    k.tint = tint;
    k.color = color;
    k.white = white;
    k.whiteUv = whiteUv;
    // Batch starts are offsets into the freshly cleared scratch, so they count from the graphic's
    // own first vertex; the draw methods add its position in the target list.
    k.runs.clear();
    for (const UiBatch& b : scratch.batches)
        if (b.count) k.runs.push_back(b);
}

void Graphic::Draw(UiDrawList& out, UiDrawList& scratch, const Affine2& toScreen, const Rect& rect,
                   const Color& tint) {
    Built& k = _built;
    // Always asked, so the remembered look stays the current one.
    const bool lookChanged = LookChanged();
    if (lookChanged || !k.kept || !Same(out, toScreen, rect, tint)) {
        Build(scratch, out.white, out.whiteUv, toScreen, rect, tint);
        k.vertices.assign(scratch.vertices.begin(), scratch.vertices.end());
        k.kept = true;
    }
    const size_t at = out.vertices.size();
    out.vertices.insert(out.vertices.end(), k.vertices.begin(), k.vertices.end());
    g_written += k.vertices.size();
    for (const UiBatch& b : k.runs) out.Run(b.texture, at + b.first, b.count);
    // These vertices came from the private copy, so a stretch recorded by an earlier DrawAt must
    // not be claimed later.
    k.stretch = {};
}

size_t Graphic::DrawAt(UiDrawList& out, size_t at, std::ptrdiff_t& shift, uint64_t pass, uint64_t lastPass,
                       UiDrawList& scratch, const Affine2& toScreen, const Rect& rect, const Color& tint) {
    Built& k = _built;
    const bool lookChanged = LookChanged();
    const bool found = out.Reclaim(k.stretch, at, shift, lastPass);
    // Without a reclaimed stretch there is nothing to write over: the old length is 0 and the
    // build below is forced.
    const size_t old = found ? k.stretch.count : 0;
    size_t n = old;
    if (!found || lookChanged || !Same(out, toScreen, rect, tint)) {
        Build(scratch, out.white, out.whiteUv, toScreen, rect, tint);
        n = scratch.vertices.size();
        out.Overwrite(at, old, scratch.vertices.data(), n, shift);
        g_written += n;
    }
    for (const UiBatch& b : k.runs) out.Run(b.texture, at + b.first, b.count);
    // The private copy was not refreshed here, so a later Draw has to build again instead of
    // appending outdated vertices.
    k.kept = false;
    k.stretch = {pass, at, n};
    return n;
}

size_t Graphic::ReserveCache(float scale, bool keep) {
    static UiDrawList scratch;
    scratch.Clear();
    Vector2 size{100.f, 100.f};
    if (const RectTransform* rt = rectTransform()) {
        // Stretched elements take part of their parent's size: the sketch counts the whole canvas.
        const Vector2 stretch = (rt->anchorMax - rt->anchorMin) * Vector2(1080.f, 1920.f);
        // Anchors 0 to 1 with a sizeDelta of -40 give 1040 x 1880; the floor of 1 keeps the sketch
        // rectangle from turning negative.
        size = glm::max(rt->sizeDelta + stretch, Vector2(1.f));
    }
    Populate(scratch, Affine2::Scale({scale, -scale}), Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y},
             Color(1, 1, 1, 1));
    // Room to spare: the placement met later may tessellate a little finer.
    const size_t room = std::max(scratch.vertices.size() * 3 / 2 + 6, MinCacheRoom());
    if (keep) _built.vertices.reserve(room);
    _built.runs.reserve(4);
    return room;
}

bool Image::LookChanged() {
    // Asked for every image every frame: compare in place first, most looks never change.
    const Sprite* sp = sprite.get();
    const Look& was = _look;
    if (was.sprite == sp && was.shape == shape && was.cornerRadius == cornerRadius &&
        was.ringThickness == ringThickness && was.icon == icon && was.preserveAspect == preserveAspect) {
        if (!sp) return false;
        // Pixel sizes are compared besides the pointer because NativeSize, and with it an
        // aspect-fitted quad, can depend on them.
        const Texture* tex = sp->texture.get();
        if (was.texture == tex && was.uv == sp->uv && was.size == sp->size &&
            (!tex || (was.textureWidth == tex->Width() && was.textureHeight == tex->Height())))
            return false;
    }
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
    // Only the pointer and the uv shape this quad, so new contents in the same texture need no
    // rebuild.
    if (_lookTexture == texture.get() && _lookUv == uvRect) return false;
    _lookTexture = texture.get();
    _lookUv = uvRect;
    return true;
}

}  // namespace engine
