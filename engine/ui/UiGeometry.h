#pragma once
// 2D affine maps and the triangle builder the canvas draws with. Shapes are built in screen
// pixels with a one-pixel feather on their edges (alpha fading out), so they stay smooth at
// any canvas scale without textures.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/render/ScreenBatch.h"

namespace engine {

class Texture;

struct Affine2 {
    // [a c tx; b d ty]
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine2 Inverse() const;
    static Affine2 Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2 Rotate(float radians);
    bool operator==(const Affine2&) const = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // min corner and size
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

// One draw: consecutive triangles that share a texture.
struct UiBatch {
    const Texture* texture = nullptr;  // null = plain white
    size_t first = 0, count = 0;        // range in UiDrawList::vertices
};

// Where something wrote into a list kept from pass to pass (see UiDrawList::Reclaim).
struct KeptStretch {
    uint64_t pass = 0;  // 0: never
    size_t at = 0, count = 0;
};

struct UiDrawList {
    std::vector<ScreenVertex> vertices;
    std::vector<UiBatch> batches;
    // Plain shapes sample a white texel of this texture (the glyph atlas), so shapes and text
    // share batches; null means the renderer's plain white.
    const Texture* white = nullptr;
    Vector2 whiteUv{0.f, 0.f};
    void Clear() {
        vertices.clear();
        batches.clear();
    }
    // Starts or extends the batch for this texture.
    void Use(const Texture* t);
    // Adds `count` vertices already in place from `first` to the batches, extending the last one
    // when it has the same texture and ends there.
    void Run(const Texture* t, size_t first, size_t count) {
        if (!batches.empty() && batches.back().texture == t && batches.back().first + batches.back().count == first)
            batches.back().count += count;
        else
            batches.push_back({t, first, count});
    }
    void Vertex(Vector2 p, Vector2 uv, const Color& c);
    // For a list rebuilt in place, pass after pass, front to back: finds `s`'s stretch of the
    // previous pass, `shift` vertices from where it was written (what was written or dropped before
    // it moves what follows), and drops whatever lies between `at` and it (nobody drew that
    // again). Returns whether the stretch is there now, starting at `at`.
    bool Reclaim(const KeptStretch& s, size_t at, std::ptrdiff_t& shift, uint64_t lastPass);
    // Writes `n` vertices over the `old` ones from `at` on, moving what follows.
    void Overwrite(size_t at, size_t old, const ScreenVertex* data, size_t n, std::ptrdiff_t& shift);
    // Cuts every triangle from vertex `from` on to the convex polygon `clip` (screen pixels, either
    // winding); parts outside are dropped, cut edges interpolate uv and colour. Batches keep their
    // textures and order. `scratch` is reused storage.
    void ClipFrom(size_t from, const std::vector<Vector2>& clip, std::vector<ScreenVertex>& scratch);
};

// The outline of a rectangle with rounded corners as a convex polygon in `out` (cleared first),
// counter-clockwise in the rectangle's own space, `segments` points per corner.
void RoundedRectOutline(Rect r, float radius, int segments, std::vector<Vector2>& out);

// Builds shapes into a draw list. Points are in "local" units mapped to screen pixels
// (top-left origin) by `toScreen`; the feather is one screen pixel.
class ShapeBuilder {
public:
    ShapeBuilder(UiDrawList& list, const Affine2& toScreen) : _list(list), _m(toScreen) {}
    void Quad(Rect r, const Color& c, const Texture* tex = nullptr, Rect uv = {0, 0, 1, 1});
    // A polygon that every ray from its centroid crosses once (convex shapes, stars).
    void FillStar(const Vector2* pts, size_t n, const Color& c);
    void FillStar(std::initializer_list<Vector2> pts, const Color& c) { FillStar(pts.begin(), pts.size(), c); }
    void FillStar(const std::vector<Vector2>& pts, const Color& c) { FillStar(pts.data(), pts.size(), c); }
    void RoundedRect(Rect r, float radius, const Color& c);
    void Circle(Vector2 center, float radius, const Color& c);
    void Ring(Vector2 center, float radius, float thickness, const Color& c);
    // An arc of a ring, angles in radians, counter-clockwise from +x.
    void Arc(Vector2 center, float radius, float thickness, float from, float to, const Color& c);
    void Line(Vector2 a, Vector2 b, float width, const Color& c);
    void Triangle(Vector2 a, Vector2 b, Vector2 c, const Color& col) { FillStar({a, b, c}, col); }

private:
    void Tri(Vector2 a, Vector2 b, Vector2 c, const Color& ca, const Color& cb, const Color& cc);
    int Segments(float radius) const;
    UiDrawList& _list;
    Affine2 _m;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<char32_t> DecodeUtf8(const std::string& s);
// The same into `out` (cleared first), reusing its storage.
void DecodeUtf8(const std::string& s, std::vector<char32_t>& out);

}  // namespace engine
