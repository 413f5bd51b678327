#include "game/race/WorldLabel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

namespace skylane {
using namespace engine;

namespace {
// UTF-8 to code points into a fixed buffer (labels are short; invalid bytes are skipped).
constexpr size_t MaxChars = 32;
size_t Decode(const std::string& s, char32_t (&out)[MaxChars]) {
    size_t count = 0;
    for (size_t i = 0; i < s.size() && count < MaxChars;) {
        unsigned char c = (unsigned char)s[i];
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an invalid lead.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the string is skipped byte by byte, so s[i + k] below
        // stays in range.
        if (n == 0 || i + n > s.size()) {
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload. For C3 A9, n is 2 and C3 & 1F is 3; shifting by
        // 6 and adding 29 gives E9, the letter é.
        char32_t cp = n == 1 ? c : (c & (0x7F >> n));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
        out[count++] = cp;
        i += n;
    }
    return count;
}

std::shared_ptr<Mesh> LabelQuad(float w, float h) {
    static std::shared_ptr<Mesh> quad;
    // One mesh serves all labels; w and h are read on the first call alone.
    if (!quad) quad = Primitives::Plane(w, h, 1, 1.f);
    return quad;
}

void AddLabelGlyphs(int pixelSize, std::u32string_view chars) {
    if (auto font = Font::Default())
        for (int size : {pixelSize, pixelSize * 3 / 4})
            for (char32_t c : chars) font->GetGlyph(c, size);
}

struct Registry {
    std::vector<WorldLabel*> labels;
    std::vector<LabelRect> rects;
    std::vector<WorldLabel*> laid;
    std::vector<size_t> order;
    int hook = 0;
    bool covered = false;
};
Registry& Labels() {
    static Registry r;
    return r;
}

// The share of the texture the two lines and their backdrop cover.
constexpr float ContentShare = 0.75f;

}  // namespace

const std::vector<WorldLabel*>& WorldLabel::All() { return Labels().labels; }

void WorldLabel::ResolveOverlaps(std::span<LabelRect> rects) {
    auto& order = Labels().order;
    order.resize(rects.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Nearest first, ties in registration order. An insertion sort: stable like std::stable_sort
    // but without its scratch buffer, so laying the labels out allocates nothing (a field is < 20).
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && rects[order[j]].depth < rects[order[j - 1]].depth; --j)
            std::swap(order[j], order[j - 1]);
    // Greedy pass from near to far. A hidden label blocks nobody: if B loses to A and C touches
    // only B, C stays shown.
    for (size_t i = 0; i < order.size(); ++i) {
        LabelRect& r = rects[order[i]];
        r.shown = true;
        for (size_t j = 0; j < i && r.shown; ++j) {
            const LabelRect& q = rects[order[j]];
            if (!q.shown) continue;
            // Compares the distance between centres with half the summed widths, cut to the
            // covered share. Two widths of 0.2 collide when the centres are less than 0.15 apart.
            const bool overlapX = std::abs(r.x - q.x) * 2.f < (r.w + q.w) * ContentShare;
            const bool overlapY = std::abs(r.y - q.y) * 2.f < (r.h + q.h) * ContentShare;
            if (overlapX && overlapY) r.shown = false;
        }
    }
}

void WorldLabel::LayoutAll(float dt) {
    Registry& reg = Labels();
    Camera* cam = Camera::Main();
    if (!cam) return;
    const Transform* ct = cam->transform();
    const float tanHalf = std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float aspect = cam->aspect() > 0.f ? cam->aspect() : 1.f;
    const Vector3 camPos = ct->position(), fwd = ct->forward(), right = ct->right(), up = ct->up();
    reg.rects.clear();
    reg.laid.clear();
    for (WorldLabel* l : reg.labels) {
        if (!l->isActiveAndEnabled()) continue;
        Transform* t = l->transform();
        const Transform* anchor = t->parent() ? t->parent() : t;
        const Vector3 v = cam->WorldToViewportPoint(anchor->position());
        if (reg.covered || v.z <= cam->nearClipPlane || l->_alpha <= 0.f) {
            l->_rect.shown = false;
            l->_fade = 0.f;
            l->ApplyAlpha();
            continue;
        }
        const float d = v.z;
        const float scale = std::min(1.f, d / CapDistance);
        const float worldW = l->worldWidth * scale, worldH = worldW * TextureHeight / TextureWidth;
        const float hv = worldH / (2.f * d * tanHalf), wv = worldW / (2.f * d * tanHalf * aspect);
        auto clamp = [](float c, float half) {
            const float lo = EdgeMargin + half, hi = 1.f - EdgeMargin - half;
            return lo > hi ? 0.5f : Mathf::Clamp(c, lo, hi);
        };
        const float x = clamp(v.x, wv * 0.5f * ContentShare), y = clamp(v.y, hv * 0.5f * ContentShare);
        t->SetPosition(camPos + fwd * d + right * ((x - 0.5f) * 2.f * d * tanHalf * aspect) +
                       up * ((y - 0.5f) * 2.f * d * tanHalf));
        t->SetLocalScale(Vector3(scale));
        reg.rects.push_back({x, y, wv, hv, d, true});
        reg.laid.push_back(l);
    }
    ResolveOverlaps(reg.rects);
    for (size_t i = 0; i < reg.laid.size(); ++i) {
        WorldLabel* l = reg.laid[i];
        l->_rect = reg.rects[i];
        const float target = l->_rect.shown ? 1.f : OverlapAlpha;
        l->_fade = Mathf::MoveTowards(l->_fade, target, dt * 5.f);
        l->ApplyAlpha();
    }
}

void WorldLabel::SetScreenCovered(bool covered) { Labels().covered = covered; }
bool WorldLabel::ScreenCovered() { return Labels().covered; }

void WorldLabel::OnDestroy() {
    Registry& reg = Labels();
    std::erase(reg.labels, this);
    // The last label takes the hook with it; the next Awake installs a new one.
    if (reg.labels.empty() && reg.hook) {
        FrameLoop::RemoveHook(reg.hook);
        reg.hook = 0;
    }
}

void WorldLabel::ApplyAlpha() {
    const float a = _alpha * _fade;
    if (a > 0.f && _stale) Redraw();  // text changed while nobody could see it
    if (a == _appliedAlpha) return;
    _appliedAlpha = a;
    _material->SetColor(ShaderProps::BaseColor(), Color(1.f, 1.f, 1.f, a));
    // A label nobody can see costs no draw call.
    if (_renderer) _renderer->SetEnabled(a > 0.f);
}

std::shared_ptr<Mesh> WorldLabel::PrepareShared(const std::vector<std::string>& texts) {
    AddLabelGlyphs(PixelSize, U"0123456789stndrh");
    for (const std::string& t : texts) {
        char32_t chars[MaxChars];
        AddLabelGlyphs(PixelSize, std::u32string_view(chars, Decode(t, chars)));
    }
    return LabelQuad(DefaultWorldWidth, DefaultWorldWidth * TextureHeight / TextureWidth);
}

void WorldLabel::Awake() {
    Registry& reg = Labels();
    reg.labels.push_back(this);
    if (!reg.hook)  // after the camera rig has placed the camera
        reg.hook = FrameLoop::AddHook(Phase::CameraRig, [] { LayoutAll(Time::UnscaledDeltaTime()); }, 500);
    _texture = Texture::Create(TextureWidth, TextureHeight, TextureFormat::RGBA8, nullptr);
    // Redrawn whole from the shared buffer each time: with a GPU the driver's copy is the only one.
    _texture->SetGpuOnly(true);
    _material = std::make_shared<Material>(ShaderKind::Unlit, "Label");
    _material->SetTexture(ShaderProps::BaseMap(), _texture);
    _material->SetColor(ShaderProps::BaseColor(), Color(1.f, 1.f, 1.f, _alpha));
    _material->renderQueue = 3000;
    GameObject* quad = GameObject::Create("LabelQuad", transform());
    // The plane lies in XZ facing up: stand it up so it faces +Z.
    quad->transform()->SetLocalEulerAngles({90.f, 0.f, 0.f});
    float h = worldWidth * TextureHeight / TextureWidth;
    _renderer = quad->AddComponent<MeshRenderer>(LabelQuad(worldWidth, h), _material);
    // Places and numbers change mid-race: their glyphs go in with the build.
    AddLabelGlyphs(pixelSize, U"0123456789stndrh");
    if (!_first.empty() || !_second.empty()) Redraw();  // text set while the object was being built
}

void WorldLabel::SetText(const std::string& first, const std::string& second) {
    if (first == _first && second == _second) return;
    _first = first;
    _second = second;
    if (!_texture) return;
    // Places change all race long, mostly for riders too far off to show their label: a hidden
    // label redraws when it shows again.
    if (_appliedAlpha == 0.f)
        _stale = true;
    else
        Redraw();
}

void WorldLabel::SetAlpha(float alpha) {
    _alpha = alpha;
    ApplyAlpha();
}

// Every label draws here and copies the result into its texture: one buffer for all of them,
// rather than a second copy of each label's pixels.
std::vector<uint8_t>& WorldLabel::Scratch() {
    static std::vector<uint8_t> pixels((size_t)TextureWidth * TextureHeight * 4);
    return pixels;
}

namespace {
// The outline's working plane: one byte of alpha per pixel with a margin round the texture, so a
// glyph partly off the texture still darkens the pixels it reaches and the passes need no bounds
// checks. Rows are stored the way the text reads (not mirrored).
constexpr int LabelOutlineMargin = 10;
constexpr int LabelPlaneWidth = WorldLabel::TextureWidth + 2 * LabelOutlineMargin;
constexpr int LabelPlaneHeight = WorldLabel::TextureHeight + 2 * LabelOutlineMargin;
struct LabelPlanes {
    std::vector<uint8_t> alpha, reach1, reach2, reach3;  // the alpha, and its maxima 1, 2, 3 pixels along a row
    // The part of the shared drawing buffer the last label wrote (columns as stored): the rest is zero.
    int usedX0 = 0, usedX1 = -1, usedY0 = 0, usedY1 = -1;
    // The backdrop's corner distances, hypot(dx, dy) for offsets up to its radius.
    float corner[17][17];
    LabelPlanes()
        : alpha((size_t)LabelPlaneWidth * LabelPlaneHeight), reach1(alpha.size()), reach2(alpha.size()), reach3(alpha.size()) {
        for (int dy = 0; dy <= 16; ++dy)
            for (int dx = 0; dx <= 16; ++dx) corner[dy][dx] = std::hypot((float)dx, (float)dy);
    }
    void Use(int x0, int x1, int y0, int y1) {  // texture coordinates, inclusive
        const int m0 = WorldLabel::TextureWidth - 1 - x1, m1 = WorldLabel::TextureWidth - 1 - x0;
        if (usedX1 < usedX0) usedX0 = m0, usedX1 = m1, usedY0 = y0, usedY1 = y1;
        usedX0 = std::min(usedX0, m0), usedX1 = std::max(usedX1, m1);
        usedY0 = std::min(usedY0, y0), usedY1 = std::max(usedY1, y1);
    }
};
LabelPlanes& LabelOutlinePlanes() {
    static LabelPlanes planes;
    return planes;
}
}  // namespace

void WorldLabel::Redraw() {
    _stale = false;
    ++_redraws;
    std::vector<uint8_t>& scratch = Scratch();
    LabelPlanes& planes = LabelOutlinePlanes();
    // Only what the last label drew needs clearing.
    for (int y = planes.usedY0; y <= planes.usedY1 && planes.usedX0 <= planes.usedX1; ++y)
        std::fill_n(&scratch[((size_t)y * TextureWidth + (size_t)planes.usedX0) * 4], (size_t)(planes.usedX1 - planes.usedX0 + 1) * 4, 0);
    planes.usedX0 = 0, planes.usedX1 = -1;
    // The quad shows the texture mirrored along u: columns are written reversed.
    auto pixel = [&scratch](int x, int y) {
        return &scratch[((size_t)y * TextureWidth + (size_t)(TextureWidth - 1 - x)) * 4];
    };
    auto font = Font::Default();
    if (font) {
        const int sizes[2] = {pixelSize, pixelSize * 3 / 4};
        const std::string* lines[2] = {&_first, &_second};
        char32_t text[2][MaxChars];
        size_t count[2];
        float width[2] = {0.f, 0.f};
        for (int l = 0; l < 2; ++l) {
            count[l] = Decode(*lines[l], text[l]);
            for (size_t k = 0; k < count[l]; ++k) width[l] += font->GetGlyph(text[l][k], sizes[l]).advance;
        }
        // A dim rounded backdrop behind both lines: white text reads on pale and bright skies too.
        const int top = 2;
        const int bottom = std::min(TextureHeight - 2, 6 + (int)(font->LineHeight(sizes[0]) + font->LineHeight(sizes[1])) + 4);
        const float wide = std::max(width[0], width[1]);
        if (wide > 0.f) {
            const int left = std::max(2, (int)((TextureWidth - wide) * 0.5f) - 12);
            const int rightEdge = std::min(TextureWidth - 3, (int)((TextureWidth + wide) * 0.5f) + 12);
            const float radius = 16.f;
            // Columns between the corners' centres are all alike within a row.
            const int midLo = std::max(left, left + (int)radius), midHi = std::min(rightEdge, rightEdge - (int)radius);
            auto shade = [&](float dist, uint8_t* p) {
                if (dist > radius) return;
                const float edge = Mathf::Clamp01(radius - dist);  // one pixel of soft edge
                p[0] = 13;
                p[1] = 20;
                p[2] = 51;
                p[3] = (uint8_t)(100.f * edge);
            };
            auto distance = [&](float dx, float dy) {
                const float ax = std::abs(dx), ay = std::abs(dy);
                return ax <= 16.f && ay <= 16.f ? planes.corner[(int)ay][(int)ax] : std::hypot(dx, dy);
            };
            planes.Use(left, rightEdge, top, bottom);
            for (int y = top; y <= bottom; ++y) {
                const float cy = Mathf::Clamp((float)y, top + radius, bottom - radius);
                uint8_t row[4] = {0, 0, 0, 0};
                shade(cy == (float)y ? 0.f : distance(0.f, y - cy), row);
                for (int x = left; x <= rightEdge; ++x) {
                    if (x == midLo && midLo <= midHi) {
                        // The middle span: one shade for the whole run (stored mirrored, so it ends at midLo).
                        if (row[3] || row[0])
                            for (uint8_t* p = pixel(midHi, y); p <= pixel(midLo, y); p += 4) std::memcpy(p, row, 4);
                        x = midHi;
                        continue;
                    }
                    const float cx = Mathf::Clamp((float)x, left + radius, rightEdge - radius);
                    // Away from the corners the distance is 0: no square root there.
                    const float dist = (cx == (float)x && cy == (float)y) ? 0.f : distance(x - cx, y - cy);
                    shade(dist, pixel(x, y));
                }
            }
        }
        int baseline = 6 + (int)font->Ascender(sizes[0]);
        const PixelBuffer& atlas = font->texture()->Pixels();
        for (int l = 0; l < 2; ++l) {
            const int size = sizes[l];
            // A dark outline three pixels round every glyph (every pixel within sqrt(10) of a covered
            // one takes the strongest alpha that reaches it), then the white fill. The outline is a
            // dilation of the line's alpha: row maxima over 1, 2 and 3 pixels, then the disc's seven
            // rows combined.
            int rowLo = LabelPlaneHeight, rowHi = -1, colLo = LabelPlaneWidth, colHi = -1;  // plane coordinates
            float pen = (TextureWidth - width[l]) * 0.5f;
            for (size_t k = 0; k < count[l]; ++k) {
                const Font::Glyph& g = font->GetGlyph(text[l][k], size);
                if (g.valid) {
                    const int x0 = (int)pen + g.bearingX, y0 = baseline - g.bearingY;
                    for (int y = 0; y < g.h; ++y) {
                        const int py = y0 + y + LabelOutlineMargin;
                        if (py < LabelOutlineMargin - 3 || py >= LabelPlaneHeight - LabelOutlineMargin + 3) continue;
                        const uint8_t* src = &atlas[(size_t)(g.y + y) * Font::AtlasWidth + (size_t)g.x];
                        uint8_t* dst = &planes.alpha[(size_t)py * LabelPlaneWidth];
                        for (int x = 0; x < g.w; ++x) {
                            const uint8_t cov = src[x];
                            const int px = x0 + x + LabelOutlineMargin;
                            if (!cov || px < LabelOutlineMargin - 3 || px >= LabelPlaneWidth - LabelOutlineMargin + 3) continue;
                            dst[px] = std::max(dst[px], (uint8_t)std::min(255, cov * 2));
                            rowLo = std::min(rowLo, py);
                            rowHi = std::max(rowHi, py);
                            colLo = std::min(colLo, px);
                            colHi = std::max(colHi, px);
                        }
                    }
                }
                pen += g.advance;
            }
            if (rowHi >= 0) {
                // The row maxima over every row the disc reads (those past the glyphs come out zero),
                // then the texture pixels it can darken.
                for (int py = rowLo - 6; py <= rowHi + 6; ++py) {
                    const size_t row = (size_t)py * LabelPlaneWidth;
                    const uint8_t* a = &planes.alpha[row];
                    uint8_t *r1 = &planes.reach1[row], *r2 = &planes.reach2[row], *r3 = &planes.reach3[row];
                    for (int px = colLo - 3; px <= colHi + 3; ++px) {
                        const uint8_t m1 = std::max({a[px - 1], a[px], a[px + 1]});
                        const uint8_t m2 = std::max({m1, a[px - 2], a[px + 2]});
                        r1[px] = m1;
                        r2[px] = m2;
                        r3[px] = std::max({m2, a[px - 3], a[px + 3]});
                    }
                }
                const int yLo = std::max(0, rowLo - 3 - LabelOutlineMargin), yHi = std::min(TextureHeight - 1, rowHi + 3 - LabelOutlineMargin);
                const int xLo = std::max(0, colLo - 3 - LabelOutlineMargin), xHi = std::min(TextureWidth - 1, colHi + 3 - LabelOutlineMargin);
                if (yLo <= yHi && xLo <= xHi) planes.Use(xLo, xHi, yLo, yHi);
                for (int y = yLo; y <= yHi; ++y) {
                    const size_t at = (size_t)(y + LabelOutlineMargin) * LabelPlaneWidth + LabelOutlineMargin;
                    auto rowOf = [&](const std::vector<uint8_t>& plane, int dy) {
                        return &plane[at + (ptrdiff_t)dy * LabelPlaneWidth];
                    };
                    const uint8_t *up3 = rowOf(planes.reach1, -3), *up2 = rowOf(planes.reach2, -2),
                                  *up1 = rowOf(planes.reach3, -1), *mid = rowOf(planes.reach3, 0),
                                  *dn1 = rowOf(planes.reach3, 1), *dn2 = rowOf(planes.reach2, 2),
                                  *dn3 = rowOf(planes.reach1, 3);
                    // The row's outline first (a plain loop over bytes the compiler can widen), then
                    // the pixels it reaches.
                    uint8_t* out = &planes.reach1[(size_t)(LabelPlaneHeight - 1) * LabelPlaneWidth];  // a row no glyph reaches
                    for (int x = xLo; x <= xHi; ++x)
                        out[x] = std::max(std::max(std::max(up3[x], up2[x]), std::max(up1[x], mid[x])),
                                          std::max(std::max(dn1[x], dn2[x]), dn3[x]));
                    for (int x = xLo; x <= xHi; ++x) {
                        const uint8_t a = out[x];
                        if (!a) continue;
                        uint8_t* p = pixel(x, y);
                        p[0] = p[1] = p[2] = 0;
                        p[3] = std::max(p[3], a);
                    }
                }
                for (int py = rowLo; py <= rowHi; ++py)  // zero again for the next line
                    std::fill_n(&planes.alpha[(size_t)py * LabelPlaneWidth + (size_t)colLo], (size_t)(colHi - colLo + 1), 0);
            }
            pen = (TextureWidth - width[l]) * 0.5f;
            for (size_t k = 0; k < count[l]; ++k) {
                const Font::Glyph& g = font->GetGlyph(text[l][k], size);
                if (g.valid) {
                    const int x0 = (int)pen + g.bearingX, y0 = baseline - g.bearingY;
                    for (int y = 0; y < g.h; ++y)
                        for (int x = 0; x < g.w; ++x) {
                            const uint8_t cov = atlas[(size_t)(g.y + y) * Font::AtlasWidth + (size_t)(g.x + x)];
                            if (!cov) continue;
                            const int px = x0 + x, py = y0 + y;
                            if (px < 0 || py < 0 || px >= TextureWidth || py >= TextureHeight) continue;
                            uint8_t* p = pixel(px, py);
                            if (cov == 255) {  // fully covered: white whatever was under it
                                p[0] = p[1] = p[2] = p[3] = 255;
                                continue;
                            }
                            // White over the outline by coverage.
                            const float c = cov / 255.f;
                            for (int ch = 0; ch < 3; ++ch) p[ch] = (uint8_t)(p[ch] * (1.f - c) + 255.f * c);
                            p[3] = std::max(p[3], cov);
                        }
                }
                pen += g.advance;
            }
            baseline += (int)font->LineHeight(size);
        }
    }
    _texture->Update(0, 0, TextureWidth, TextureHeight, scratch.data());
}

}  // namespace skylane
