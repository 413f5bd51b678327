/*
 * Turns 2D shapes into coloured, textured triangles and edits the resulting list in place. The
 * shape methods map local points to screen space through `_m`, then append to `vertices`, while
 * `batches` records which run of vertices uses which texture. Use must therefore run before
 * vertices are added, and code that writes `vertices` directly has to keep the batch counts right
 * itself. ClipFrom works afterwards on the tail of the list, and Reclaim and Overwrite move
 * stretches kept from an earlier pass. Several scratch buffers are static per thread and reused
 * between calls. A UTF-8 decoder sits at the end.
 */
#include "engine/ui/UiGeometry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/WithRoom.h"

namespace engine {
namespace {

constexpr float Pi = 3.14159265f;

// Rounds half away from zero like std::lround, without the library call (every vertex takes four):
// x - i is exact for 0 <= x <= 255.
uint8_t Byte(float v) {
    // Clamping first keeps the product within 0 to 255, so the cast cannot overflow. For 0.5 the
    // product is 127.5, the cast gives 127, the remainder 0.5 rounds it up to 128.
    const float x = std::clamp(v, 0.f, 1.f) * 255.f;
    int i = (int)x;
    if (x - (float)i >= 0.5f) ++i;
    return (uint8_t)i;
}

// Keeps red, green and blue, so a fade towards this colour changes opacity without drifting
// towards black.
Color Clear(Color c) {
    c.a = 0.f;
    return c;
}

// Quarter turn from +x towards +y: (1, 0) becomes (0, 1).
Vector2 Perp(Vector2 v) { return {-v.y, v.x}; }

// A vector too short to have a direction gives zero instead of dividing by almost nothing, so
// coincident points add no offset.
Vector2 Norm(Vector2 v) {
    float l = std::sqrt(v.x * v.x + v.y * v.y);
    return l > 1e-6f ? v / l : Vector2(0.f);
}

}  // namespace

// A transform that flattens the plane has no inverse; the all-zero result sends every point to the
// origin. The translation is computed last because it is the old one passed through the inverted
// matrix and negated: a scale of 2 with tx = 10 gives a scale of 0.5 with tx = -5.
Affine2 Affine2::Inverse() const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    float id = 1.f / det;
    Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Affine2 Affine2::Rotate(float rad) {
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs, sn, -sn, cs, 0, 0};
}

// Consecutive shapes with the same texture share one batch. A new batch starts at the current end
// of `vertices`, so this has to run before the vertices it covers are appended.
void UiDrawList::Use(const Texture* t) {
    if (!batches.empty() && batches.back().texture == t) return;
    batches.push_back({t, vertices.size(), 0});
}

// Tries to reuse vertices recorded in the previous pass by bringing them to `at`. `shift` is how
// far the old contents have moved so far, so s.at + shift is where the stretch lies now. False
// means the caller has to build the vertices again; a lastPass of 0 matches nothing. Batches are
// not touched here.
bool UiDrawList::Reclaim(const KeptStretch& s, size_t at, std::ptrdiff_t& shift, uint64_t lastPass) {
    if (lastPass == 0 || s.pass != lastPass) return false;
    const std::ptrdiff_t now = (std::ptrdiff_t)s.at + shift;
    // Behind `at`: written over already.
    if (now < (std::ptrdiff_t)at || (size_t)now + s.count > vertices.size()) return false;
    if ((size_t)now > at) {
        // Drops the stale vertices in between, so the stretch begins exactly at `at`. With s.at =
        // 30, shift = 0 and at = 12, 18 vertices go and shift becomes -18; a stretch recorded at
        // 60 is then looked for at 42.
        vertices.erase(vertices.begin() + (std::ptrdiff_t)at, vertices.begin() + now);
        shift -= now - (std::ptrdiff_t)at;
    }
    return true;
}

// Replaces `old` vertices at `at` with `n` new ones, resizing the gap first so that what follows
// stays intact. Going from 6 to 9 adds 3 to `shift`, which keeps later Reclaim calls pointing at
// the right place. Batches are left as they are.
void UiDrawList::Overwrite(size_t at, size_t old, const ScreenVertex* data, size_t n, std::ptrdiff_t& shift) {
    const auto pos = vertices.begin() + (std::ptrdiff_t)at;
    if (n > old)
        vertices.insert(pos + (std::ptrdiff_t)old, n - old, ScreenVertex{});
    else if (n < old)
        vertices.erase(pos + (std::ptrdiff_t)n, pos + (std::ptrdiff_t)old);
    // Starts again from begin() because the insert or erase above may have invalidated `pos`.
    std::copy(data, data + n, vertices.begin() + (std::ptrdiff_t)at);
    shift += (std::ptrdiff_t)n - (std::ptrdiff_t)old;
}

void UiDrawList::Vertex(Vector2 p, Vector2 uv, const Color& c) {
    // Position is taken as screen space; no transform is applied here. A batch must already be
    // open, since the count goes to the last one.
    vertices.push_back({p.x, p.y, uv.x, uv.y, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
    batches.back().count++;
}

namespace {

// A vertex while clipping: the position and every attribute as floats.
struct ClipVertex {
    // Colours stay on the 0 to 255 scale of the packed vertex, so repeated cuts are rounded once,
    // in FromClip.
    Vector2 p, uv;
    float r, g, b, a;
};

ClipVertex ToClip(const ScreenVertex& v) { return {{v.x, v.y}, {v.u, v.v}, (float)v.r, (float)v.g, (float)v.b, (float)v.a}; }

ScreenVertex FromClip(const ClipVertex& v) {
    auto byte = [](float f) { return (uint8_t)std::lround(std::clamp(f, 0.f, 255.f)); };
    return {v.p.x, v.p.y, v.uv.x, v.uv.y, byte(v.r), byte(v.g), byte(v.b), byte(v.a)};
}

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t) {
    return {a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t,
            a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// Cuts the triangles from index `from` onwards against a convex polygon in screen space, one
// polygon edge after another. Fewer than three clip points leaves the list unclipped. The tail is
// copied to `scratch` first because the results are written back over the same place.
void UiDrawList::ClipFrom(size_t from, const std::vector<Vector2>& clip, std::vector<ScreenVertex>& scratch) {
    if (from >= vertices.size() || clip.size() < 3) return;
    // Which side is inside: the winding of the clip polygon.
    float area = 0.f;
    for (size_t i = 0; i < clip.size(); ++i) {
        const Vector2& u = clip[i];
        const Vector2& v = clip[(i + 1) % clip.size()];
        area += u.x * v.y - v.x * u.y;
    }
    // Makes the inside distance positive for either winding, so a mirrored transform does not turn
    // the clip inside out.
    const float side = area >= 0.f ? 1.f : -1.f;
    scratch.assign(vertices.begin() + (std::ptrdiff_t)from, vertices.end());
    vertices.resize(from);
    // The batches that reach into the tail are rebuilt from it, in order.
    size_t keep = batches.size();
    while (keep > 0 && batches[keep - 1].first + batches[keep - 1].count > from) --keep;
    struct Span {
        const Texture* texture;
        size_t first, count;
    };
    static thread_local std::vector<Span> spans = WithRoom<Span>(64);
    spans.clear();
    for (size_t k = keep; k < batches.size(); ++k) {
        const UiBatch& b = batches[k];
        // A batch may begin before the tail; just its part from `from` on is clipped. With from =
        // 30 and a batch of 18 vertices at 24, the span covers 12 vertices from scratch index 0,
        // and the batch below is cut to 6.
        size_t start = std::max(b.first, from);
        spans.push_back({b.texture, start - from, b.first + b.count - start});
    }
    if (keep < batches.size() && batches[keep].first < from) {
        batches[keep].count = from - batches[keep].first;
        ++keep;
    }
    batches.resize(keep);
    // A triangle cut by a polygon of n sides has at most n + 3 corners.
    static thread_local std::vector<ClipVertex> poly = WithRoom<ClipVertex>(128);
    static thread_local std::vector<ClipVertex> next = WithRoom<ClipVertex>(128);
    for (const Span& span : spans) {
        // The list now ends where the last kept batch ends, so a span with the same texture can
        // simply continue that batch.
        Use(span.texture);
        for (size_t t = span.first; t + 2 < span.first + span.count; t += 3) {
            poly.assign({ToClip(scratch[t]), ToClip(scratch[t + 1]), ToClip(scratch[t + 2])});
            for (size_t e = 0; e < clip.size() && !poly.empty(); ++e) {
                const Vector2 a = clip[e], d = clip[(e + 1) % clip.size()] - a;
                // Signed distance from the edge line, scaled by the edge's length. The scale
                // cancels in the ratio below, so no square root is needed. A zero-length edge
                // gives 0 everywhere and cuts nothing.
                auto dist = [&](const Vector2& q) { return side * (d.x * (q.y - a.y) - d.y * (q.x - a.x)); };
                next.clear();
                for (size_t i = 0; i < poly.size(); ++i) {
                    const ClipVertex& cur = poly[i];
                    const ClipVertex& nxt = poly[(i + 1) % poly.size()];
                    const float dc = dist(cur.p), dn = dist(nxt.p);
                    if (dc >= 0.f) next.push_back(cur);
                    // The signs differ here, so the divisor cannot be zero. With dc = 3 and dn =
                    // -1 the crossing lies at 0.75 of the way, and position, uv and colour are all
                    // taken there.
                    if ((dc >= 0.f) != (dn >= 0.f)) next.push_back(Lerp(cur, nxt, dc / (dc - dn)));
                }
                poly.swap(next);
            }
            // The cut polygon is still convex, so a fan from its first corner fills it: 5 corners
            // give 3 triangles, and fewer than 3 give none.
            for (size_t i = 1; i + 1 < poly.size(); ++i) {
                for (const ClipVertex* v : {&poly[0], &poly[i], &poly[i + 1]}) vertices.push_back(FromClip(*v));
                batches.back().count += 3;
            }
        }
    }
}

// Lists the corners as quarter arcs in one continuous direction, in the rect's own coordinates.
// Both ends of an arc are included, so 4 segments give 20 points; neighbouring arcs may repeat a
// point when a straight side has shrunk to nothing. No radius or no segments gives the plain four
// corners.
void RoundedRectOutline(Rect r, float radius, int segments, std::vector<Vector2>& out) {
    out.clear();
    radius = std::clamp(radius, 0.f, std::min(r.width, r.height) * 0.5f);
    if (radius <= 0.f || segments < 1) {
        out.assign({{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}});
        return;
    }
    const Vector2 centres[4] = {{r.x + r.width - radius, r.y + radius},
                                {r.x + r.width - radius, r.y + r.height - radius},
                                {r.x + radius, r.y + r.height - radius},
                                {r.x + radius, r.y + radius}};
    for (int c = 0; c < 4; ++c) {
        const float start = -0.5f * Pi + 0.5f * Pi * (float)c;
        for (int i = 0; i <= segments; ++i) {
            const float angle = start + 0.5f * Pi * (float)i / (float)segments;
            out.push_back(centres[c] + Vector2(std::cos(angle), std::sin(angle)) * radius);
        }
    }
}

// Expects points already in screen space, unlike the methods that take a Rect.
void ShapeBuilder::Tri(Vector2 a, Vector2 b, Vector2 c, const Color& ca, const Color& cb, const Color& cc) {
    _list.Use(_list.white);
    _list.Vertex(a, _list.whiteUv, ca);
    _list.Vertex(b, _list.whiteUv, cb);
    _list.Vertex(c, _list.whiteUv, cc);
}

// The square root of the determinant is the transform's average scale, even when it mirrors. A
// radius of 50 at scale 2 is 100 pixels and gives 60 segments; a radius of 10 at scale 1 would
// give 6 and is raised to 8.
int ShapeBuilder::Segments(float radius) const {
    // Radius in screen pixels decides the tessellation.
    float px = std::sqrt(std::fabs(_m.a * _m.d - _m.b * _m.c)) * radius;
    return std::clamp((int)(px * 0.6f), 8, 96);
}

void ShapeBuilder::Quad(Rect r, const Color& c, const Texture* tex, Rect uv) {
    if (c.a <= 0.f) return;
    if (!tex) {
        tex = _list.white;
        // A zero-sized uv rect makes the four corners sample the same white texel, leaving the
        // plain colour.
        uv = {_list.whiteUv.x, _list.whiteUv.y, 0.f, 0.f};
    }
    _list.Use(tex);
    Vector2 p0 = _m.Apply({r.x, r.y}), p1 = _m.Apply({r.x + r.width, r.y});
    Vector2 p2 = _m.Apply({r.x + r.width, r.y + r.height}), p3 = _m.Apply({r.x, r.y + r.height});
    // Local y points up, texture v points down: the rect's top edge samples uv.y.
    Vector2 t0{uv.x, uv.y + uv.height}, t1{uv.x + uv.width, uv.y + uv.height};
    Vector2 t2{uv.x + uv.width, uv.y}, t3{uv.x, uv.y};
    _list.Vertex(p0, t0, c);
    _list.Vertex(p1, t1, c);
    _list.Vertex(p2, t2, c);
    _list.Vertex(p0, t0, c);
    _list.Vertex(p2, t2, c);
    _list.Vertex(p3, t3, c);
}

// Fills an outline that is visible in full from the average of its points, with a soft edge about
// one pixel wide. Points are transformed first, so the edge width does not depend on the canvas
// scale.
void ShapeBuilder::FillStar(const Vector2* local, size_t count, const Color& c) {
    if (count < 3 || c.a <= 0.f) return;
    // Coincident points (a rounded rect whose straight sides vanished) would fold the feather
    // over itself and show as a darker seam on translucent shapes.
    // Scratch buffers: the canvas rebuilds every frame and should not allocate once warm.
    static thread_local std::vector<Vector2> p, outer, inner;
    static thread_local std::vector<Vector2> edge = WithRoom<Vector2>(128);  // a circle: up to 96 points
    p.clear();
    for (size_t k = 0; k < count; ++k) {
        Vector2 q = _m.Apply(local[k]);
        if (!p.empty() && std::fabs(q.x - p.back().x) + std::fabs(q.y - p.back().y) < 0.05f) continue;
        p.push_back(q);
    }
    while (p.size() > 1 && std::fabs(p.front().x - p.back().x) + std::fabs(p.front().y - p.back().y) < 0.05f) p.pop_back();
    if (p.size() < 3) return;
    Vector2 center{0.f};
    for (const Vector2& q : p) center += q;
    center /= (float)p.size();
    // Orientation in screen space (y down flips it): outward normals must point away.
    float area = 0.f;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % p.size()];
        area += u.x * v.y - v.x * u.y;
    }
    // Perp points into the shape when the area is positive, so the normals are flipped in that
    // case.
    float side = area > 0.f ? -1.f : 1.f;
    size_t n = p.size();
    outer.resize(n);
    inner.resize(n);
    edge.resize(n);
    // Each edge's outward normal once: a point takes the normals of the edges either side of it.
    for (size_t i = 0; i < n; ++i) edge[i] = Norm(Perp(p[i + 1 == n ? 0 : i + 1] - p[i])) * side;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 cur = p[i];
        const Vector2 n0 = edge[i == 0 ? n - 1 : i - 1], n1 = edge[i];
        Vector2 nm = Norm(n0 + n1);
        // Moving along the averaged normal by 0.5 / cosHalf keeps the edge half a pixel from both
        // sides: about 0.71 at a right angle. The floor of 0.25 limits the spike at a sharp point
        // to 2 pixels.
        float cosHalf = std::max(0.25f, nm.x * n1.x + nm.y * n1.y);
        Vector2 off = nm * (0.5f / cosHalf);
        outer[i] = cur + off;
        inner[i] = cur - off;
    }
    // Three triangles per point, all on the white texel: the colours are packed once and the
    // vertices written in place (this is the bulk of every panel and bar the canvas builds).
    _list.Use(_list.white);
    const Vector2 uv = _list.whiteUv;
    const uint8_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a), a0 = Byte(0.f);
    auto& verts = _list.vertices;
    const size_t at = verts.size();
    // Use ran before this resize, so a newly opened batch starts at `at`. The pointer taken next
    // is valid just until `vertices` changes size again.
    verts.resize(at + 9 * n);
    ScreenVertex* v = verts.data() + at;
    auto solid = [&](Vector2 q) { *v++ = {q.x, q.y, uv.x, uv.y, r, g, b, a}; };
    auto faded = [&](Vector2 q) { *v++ = {q.x, q.y, uv.x, uv.y, r, g, b, a0}; };
    for (size_t i = 0; i < n; ++i) {
        const size_t j = i + 1 == n ? 0 : i + 1;
        // One triangle of the solid core, then two for the band that fades from the inner to the
        // outer outline.
        solid(center), solid(inner[i]), solid(inner[j]);
        solid(inner[i]), faded(outer[i]), faded(outer[j]);
        solid(inner[i]), faded(outer[j]), solid(inner[j]);
    }
    // Vertex() was bypassed, so the batch count is raised by hand: a plain rectangle adds 36.
    _list.batches.back().count += 9 * n;
}

void ShapeBuilder::RoundedRect(Rect r, float radius, const Color& c) {
    radius = std::clamp(radius, 0.f, std::min(r.width, r.height) * 0.5f);
    if (radius <= 0.f) {
        FillStar({{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}}, c);
        return;
    }
    // Divides a full circle's segments among four corners, with at least 3 each. A 50 pixel radius
    // gives 30, so 7 per corner and 32 points.
    int seg = std::max(3, Segments(radius) / 4);
    static thread_local std::vector<Vector2> pts;
    pts.clear();
    const Vector2 centers[4] = {{r.x + r.width - radius, r.y + radius},
                                {r.x + r.width - radius, r.y + r.height - radius},
                                {r.x + radius, r.y + r.height - radius},
                                {r.x + radius, r.y + radius}};
    for (int k = 0; k < 4; ++k) {
        float a0 = -Pi / 2 + (float)k * Pi / 2;
        for (int i = 0; i <= seg; ++i) {
            float a = a0 + (Pi / 2) * (float)i / (float)seg;
            pts.push_back(centers[k] + Vector2(std::cos(a), std::sin(a)) * radius);
        }
    }
    FillStar(pts, c);
}

void ShapeBuilder::Circle(Vector2 center, float radius, const Color& c) {
    int seg = Segments(radius);
    static thread_local std::vector<Vector2> pts;
    pts.resize((size_t)seg);
    for (int i = 0; i < seg; ++i) {
        // Stops one step short of the full turn, because FillStar joins the last point to the
        // first.
        float a = 2 * Pi * (float)i / (float)seg;
        pts[(size_t)i] = center + Vector2(std::cos(a), std::sin(a)) * radius;
    }
    FillStar(pts, c);
}

void ShapeBuilder::Ring(Vector2 center, float radius, float thickness, const Color& c) {
    Arc(center, radius, thickness, 0.f, 2 * Pi, c);
}

// Draws a band centred on `radius`, made of three strips: fade in, solid, fade out. The two ends
// of the sweep get no soft edge. `to` may be smaller than `from`, as the segment count uses the
// size of the sweep.
void ShapeBuilder::Arc(Vector2 center, float radius, float thickness, float from, float to, const Color& c) {
    if (c.a <= 0.f || thickness <= 0.f) return;
    int seg = std::max(2, (int)((float)Segments(radius) * std::fabs(to - from) / (2 * Pi)));
    float scale = std::sqrt(std::fabs(_m.a * _m.d - _m.b * _m.c));
    float feather = scale > 0.f ? 0.5f / scale : 0.f;  // half a pixel in local units
    float rIn = radius - thickness * 0.5f, rOut = radius + thickness * 0.5f;
    // With radius 20, thickness 4 and a scale of 2, the feather is 0.25 and the radii are 17.75,
    // 18.25, 21.75 and 22.25.
    float radii[4] = {rIn - feather, rIn + feather, rOut - feather, rOut + feather};
    Color clear = Clear(c);
    const Color* cols[4] = {&clear, &c, &c, &clear};
    for (int i = 0; i < seg; ++i) {
        float a0 = from + (to - from) * (float)i / (float)seg, a1 = from + (to - from) * (float)(i + 1) / (float)seg;
        Vector2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
        for (int k = 0; k < 3; ++k) {
            Vector2 p00 = _m.Apply(center + d0 * std::max(0.f, radii[k])), p01 = _m.Apply(center + d1 * std::max(0.f, radii[k]));
            Vector2 p10 = _m.Apply(center + d0 * radii[k + 1]), p11 = _m.Apply(center + d1 * radii[k + 1]);
            Tri(p00, p10, p11, *cols[k], *cols[k + 1], *cols[k + 1]);
            Tri(p00, p11, p01, *cols[k], *cols[k + 1], *cols[k]);
        }
    }
}

// The width is split evenly between both sides. When `a` equals `b` the four points coincide and
// FillStar draws nothing.
void ShapeBuilder::Line(Vector2 a, Vector2 b, float width, const Color& c) {
    Vector2 n = Norm(Perp(b - a)) * (width * 0.5f);
    FillStar({a + n, a - n, b - n, b + n}, c);
}

std::vector<char32_t> DecodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    DecodeUtf8(s, out);
    return out;
}

// Replaces the contents of `out`. A bad lead byte, a broken sequence or one cut off by the end of
// the string yields U+FFFD and skips a single byte, so a valid character right after it is still
// read: E4 41 gives U+FFFD and then 'A'.
void DecodeUtf8(const std::string& s, std::vector<char32_t>& out) {
    out.clear();
    // A code point takes at least one byte, so this room is enough for the whole string.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = (unsigned char)s[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + (size_t)len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte; each continuation byte then adds six. E4 BD A0
        // goes 0x4, 0x13D, 0x4F60.
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = (unsigned char)s[i + (size_t)k];
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += (size_t)len;
    }
}

}  // namespace engine
