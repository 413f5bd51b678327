/*
 * Turns images, raw textures and built-in icons into triangles through ShapeBuilder.
 * Image::Populate emits a textured quad when the sprite has a texture and otherwise one of the
 * procedural shapes; icons are painted by DrawIcon in a unit square that a nested transform puts
 * on the screen. Element colour and tint are multiplied first, and a fully transparent result
 * emits nothing. The SetNativeSize methods only edit the RectTransform, so their effect shows
 * after the next layout pass.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

constexpr float Pi = 3.14159265f;

// Scales towards black but leaves alpha alone, so shaded parts fade together with the rest of the
// icon.
Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// Moves each channel the fraction k of the way to white: 0.2 with k = 0.45 becomes 0.56.
Color Lighten(const Color& c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }

// A five-pointed star.
std::array<Vector2, 10> StarPoints(Vector2 c, float outer, float inner) {
    std::array<Vector2, 10> p;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and turns 36 degrees per point; even points take the outer radius and
        // odd ones the inner, which gives five tips.
        float a = Pi / 2 + Pi * (float)i / 5.f;
        float r = (i % 2 == 0) ? outer : inner;
        p[(size_t)i] = c + Vector2(std::cos(a), std::sin(a)) * r;
    }
    return p;
}

}  // namespace

// Null when the object carries no RectTransform, so callers have to test the result.
RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

// Shapes are appended in call order and later ones cover earlier ones, so details must follow the
// body they sit on. All coordinates are fractions of the unit square; the builder's transform
// gives them their size.
void DrawIcon(UiIcon icon, ShapeBuilder& b, const Color& c) {
    Color dark = Shade(c, 0.62f), light = Lighten(c, 0.45f);
    switch (icon) {
        case UiIcon::Coin:
            b.Circle({0.5f, 0.5f}, 0.47f, dark);
            b.Circle({0.5f, 0.5f}, 0.40f, c);
            b.Ring({0.5f, 0.5f}, 0.30f, 0.05f, dark);
            b.RoundedRect({0.45f, 0.3f, 0.1f, 0.4f}, 0.05f, dark);
            b.Arc({0.5f, 0.5f}, 0.36f, 0.04f, Pi * 0.6f, Pi * 0.9f, light);
            break;
        case UiIcon::Diamond:
            b.FillStar({{0.5f, 0.04f}, {0.96f, 0.62f}, {0.78f, 0.86f}, {0.22f, 0.86f}, {0.04f, 0.62f}}, c);
            // Lies over the upper part of the body, from y 0.62 to 0.86, and shares its corners so
            // the outline stays the same.
            b.FillStar({{0.22f, 0.86f}, {0.78f, 0.86f}, {0.96f, 0.62f}, {0.04f, 0.62f}}, light);
            b.Triangle({0.3f, 0.62f}, {0.7f, 0.62f}, {0.5f, 0.1f}, Shade(c, 0.85f));
            break;
        case UiIcon::Key:
            b.Ring({0.28f, 0.6f}, 0.15f, 0.1f, c);
            b.Line({0.41f, 0.6f}, {0.94f, 0.6f}, 0.1f, c);
            b.Line({0.8f, 0.6f}, {0.8f, 0.42f}, 0.09f, c);
            b.Line({0.92f, 0.6f}, {0.92f, 0.45f}, 0.09f, c);
            break;
        case UiIcon::Bomb:
            b.Circle({0.44f, 0.42f}, 0.36f, c);
            b.Circle({0.33f, 0.52f}, 0.09f, light);
            b.FillStar({{0.62f, 0.7f}, {0.74f, 0.82f}, {0.82f, 0.74f}, {0.7f, 0.62f}}, dark);
            b.Line({0.77f, 0.77f}, {0.82f, 0.84f}, 0.04f, dark);
            {
                auto star = StarPoints({0.86f, 0.87f}, 0.09f, 0.035f);
                // The spark has a fixed colour of its own but takes the icon's alpha, so it fades
                // along with it.
                b.FillStar(star.data(), star.size(), Color(1.f, 0.75f, 0.1f, c.a));
            }
            break;
        case UiIcon::Fuel:
            b.RoundedRect({0.18f, 0.06f, 0.64f, 0.74f}, 0.1f, c);
            b.FillStar({{0.56f, 0.8f}, {0.82f, 0.8f}, {0.82f, 0.94f}, {0.66f, 0.94f}}, c);
            b.RoundedRect({0.28f, 0.84f, 0.24f, 0.08f}, 0.04f, c);
            b.Line({0.32f, 0.2f}, {0.68f, 0.64f}, 0.08f, dark);
            b.Line({0.32f, 0.64f}, {0.68f, 0.2f}, 0.08f, dark);
            break;
        case UiIcon::Wrench:
            b.Line({0.2f, 0.2f}, {0.62f, 0.62f}, 0.16f, c);
            b.Circle({0.2f, 0.2f}, 0.1f, c);
            // The arc runs from -171 to 81 degrees, which leaves a gap of 108 degrees as the open
            // jaw, facing up and left.
            b.Arc({0.72f, 0.72f}, 0.16f, 0.12f, -Pi * 0.95f, Pi * 0.45f, c);
            break;
        case UiIcon::Lock:
            b.Arc({0.5f, 0.55f}, 0.22f, 0.1f, 0.f, Pi, c);
            // The legs continue the half circle from y 0.55 down to 0.45, inside the body whose
            // top edge is at 0.55, so no gap shows between them.
            b.Line({0.28f, 0.55f}, {0.28f, 0.45f}, 0.1f, c);
            b.Line({0.72f, 0.55f}, {0.72f, 0.45f}, 0.1f, c);
            b.RoundedRect({0.14f, 0.05f, 0.72f, 0.5f}, 0.08f, c);
            b.Circle({0.5f, 0.34f}, 0.07f, dark);
            b.Line({0.5f, 0.34f}, {0.5f, 0.16f}, 0.06f, dark);
            break;
        case UiIcon::Play:
            b.Triangle({0.2f, 0.08f}, {0.9f, 0.5f}, {0.2f, 0.92f}, c);
            break;
        case UiIcon::Star: {
            auto star = StarPoints({0.5f, 0.46f}, 0.5f, 0.21f);
            b.FillStar(star.data(), star.size(), c);
            break;
        }
        case UiIcon::Gear: {
            for (int i = 0; i < 8; ++i) {
                float a = Pi * 2 * (float)i / 8.f;
                Vector2 d{std::cos(a), std::sin(a)};
                // Eight teeth, 45 degrees apart, start at radius 0.28, inside the ring drawn next
                // (0.24 with thickness 0.16, so out to 0.32), and therefore join it without a
                // seam.
                b.Line(Vector2(0.5f) + d * 0.28f, Vector2(0.5f) + d * 0.47f, 0.14f, c);
            }
            b.Ring({0.5f, 0.5f}, 0.24f, 0.16f, c);
            break;
        }
        case UiIcon::Arrow:
            // The shaft ends at x 0.58, past the base of the head at 0.5, so the two overlap.
            b.Line({0.08f, 0.5f}, {0.58f, 0.5f}, 0.2f, c);
            b.Triangle({0.5f, 0.14f}, {0.94f, 0.5f}, {0.5f, 0.86f}, c);
            break;
        case UiIcon::Speaker:
            // A cone with two sound waves.
            b.RoundedRect({0.06f, 0.36f, 0.18f, 0.28f}, 0.04f, c);
            b.FillStar({{0.2f, 0.36f}, {0.48f, 0.12f}, {0.48f, 0.88f}, {0.2f, 0.64f}}, c);
            b.Arc({0.5f, 0.5f}, 0.17f, 0.07f, -Pi * 0.3f, Pi * 0.3f, c);
            b.Arc({0.5f, 0.5f}, 0.33f, 0.07f, -Pi * 0.3f, Pi * 0.3f, c);
            break;
        case UiIcon::Vibrate:
            // A phone between shaking marks.
            b.RoundedRect({0.3f, 0.08f, 0.4f, 0.84f}, 0.08f, c);
            b.RoundedRect({0.36f, 0.18f, 0.28f, 0.6f}, 0.03f, dark);
            // Mirrors the marks about the middle: x 0.2 and 0.8 for the longer pair, 0.08 and 0.92
            // for the shorter.
            for (float side : {-1.f, 1.f}) {
                b.Line({0.5f + side * 0.3f, 0.34f}, {0.5f + side * 0.3f, 0.66f}, 0.06f, c);
                b.Line({0.5f + side * 0.42f, 0.4f}, {0.5f + side * 0.42f, 0.6f}, 0.06f, c);
            }
            break;
        case UiIcon::Globe:
            // A sphere with its equator, two parallels and a meridian.
            b.Ring({0.5f, 0.5f}, 0.42f, 0.08f, c);
            b.Line({0.12f, 0.5f}, {0.88f, 0.5f}, 0.06f, c);
            // The parallels are shorter than the equator because the circle narrows: 0.23 from the
            // centre, the ring's inner edge (radius 0.38) is about 0.30 to each side, hence 0.2 to
            // 0.8.
            b.Line({0.2f, 0.73f}, {0.8f, 0.73f}, 0.05f, c);
            b.Line({0.2f, 0.27f}, {0.8f, 0.27f}, 0.05f, c);
            b.Line({0.5f, 0.1f}, {0.5f, 0.9f}, 0.06f, c);
            for (int i = 0; i < 16; ++i) {  // the meridian's ellipse, in short strokes
                float a0 = Pi * 2 * (float)i / 16.f, a1 = Pi * 2 * (float)(i + 1) / 16.f;
                b.Line({0.5f + 0.2f * std::cos(a0), 0.5f + 0.4f * std::sin(a0)},
                       {0.5f + 0.2f * std::cos(a1), 0.5f + 0.4f * std::sin(a1)}, 0.05f, c);
            }
            break;
    }
}

Vector2 Image::NativeSize() const {
    if (sprite) {
        // An explicit size counts only when both sides are positive; otherwise the texture's
        // pixels times the uv part are used, so a 512 x 256 texture with half its width in uv
        // gives 256 x 256.
        if (sprite->size.x > 0 && sprite->size.y > 0) return sprite->size;
        if (sprite->texture)
            return {(float)sprite->texture->Width() * sprite->uv.width, (float)sprite->texture->Height() * sprite->uv.height};
    }
    return {100.f, 100.f};
}

void Image::SetNativeSize() {
    if (auto* rt = rectTransform()) {
        // With both anchors at one point the parent adds nothing to the size, so sizeDelta alone
        // is the element's size.
        rt->anchorMax = rt->anchorMin;
        rt->sizeDelta = NativeSize();
    }
}

void Image::Populate(UiDrawList& out, const Affine2& toScreen, const Rect& rect, const Color& tint) {
    Color c = color * tint;
    if (c.a <= 0.f) return;
    ShapeBuilder b(out, toScreen);
    // A sprite that has no texture falls through to the procedural shape.
    if (sprite && sprite->texture) {
        Rect r = rect;
        if (preserveAspect) {
            Vector2 n = NativeSize();
            // The smaller ratio fits both sides: a 200 x 100 sprite in a 300 x 300 rect gets k =
            // 1.5 and is drawn 300 x 150, centred.
            float k = std::min(rect.width / n.x, rect.height / n.y);
            r = {rect.center().x - n.x * k * 0.5f, rect.center().y - n.y * k * 0.5f, n.x * k, n.y * k};
        }
        b.Quad(r, c, sprite->texture.get(), sprite->uv);
        return;
    }
    switch (shape) {
        case ImageShape::Rect:
            b.Quad(rect, c);
            break;
        case ImageShape::RoundedRect:
            b.RoundedRect(rect, cornerRadius, c);
            break;
        case ImageShape::Circle:
            b.Circle(rect.center(), std::min(rect.width, rect.height) * 0.5f, c);
            break;
        case ImageShape::Ring: {
            float r = std::min(rect.width, rect.height) * 0.5f;
            // The radius is that of the band's middle line, so half the thickness comes off to
            // keep the outer edge within the rect: 50 with thickness 12 passes 44.
            b.Ring(rect.center(), r - ringThickness * 0.5f, ringThickness, c);
            break;
        }
        case ImageShape::Icon: {
            float side = std::min(rect.width, rect.height);
            Vector2 o = rect.center() - Vector2(side * 0.5f);
            // Reads right to left: the unit square is scaled to `side`, moved to the corner `o`,
            // then mapped to the screen. A 200 x 100 rect gets a centred 100 x 100 icon.
            ShapeBuilder ib(out, toScreen * Affine2::Translate(o) * Affine2::Scale({side, side}));
            DrawIcon(icon, ib, c);
            break;
        }
    }
}

void RawImage::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !texture) return;
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {(float)texture->Width() * uvRect.width, (float)texture->Height() * uvRect.height};
}

void RawImage::Populate(UiDrawList& out, const Affine2& toScreen, const Rect& rect, const Color& tint) {
    Color c = color * tint;
    if (c.a <= 0.f || !texture) return;
    ShapeBuilder(out, toScreen).Quad(rect, c, texture.get(), uvRect);
}

}  // namespace engine
