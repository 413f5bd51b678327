#include "game/race/WorldLabel.h"

#include <algorithm>
#include <cmath>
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
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            ++i;
            continue;
        }
        char32_t cp = n == 1 ? c : (c & (0x7F >> n));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
        out[count++] = cp;
        i += n;
    }
    return count;
}

std::shared_ptr<Mesh> LabelQuad(float w, float h) {
    static std::shared_ptr<Mesh> quad;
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

// The outline: every pixel within sqrt(10) of a covered one, as steps in the pixel array (the
// columns are stored mirrored: one pixel right is one pixel back).
constexpr int OutlineReach = 10;
struct Disc {
    std::vector<ptrdiff_t> offsets;
};
const Disc& OutlineDisc() {
    static const Disc disc = [] {
        Disc d;
        for (int oy = -3; oy <= 3; ++oy)
            for (int ox = -3; ox <= 3; ++ox)
                if (ox * ox + oy * oy <= OutlineReach)
                    d.offsets.push_back(((ptrdiff_t)oy * WorldLabel::TextureWidth - ox) * 4);
        return d;
    }();
    return disc;
}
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
    for (size_t i = 0; i < order.size(); ++i) {
        LabelRect& r = rects[order[i]];
        r.shown = true;
        for (size_t j = 0; j < i && r.shown; ++j) {
            const LabelRect& q = rects[order[j]];
            if (!q.shown) continue;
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

// The quad shows the texture mirrored along u when it faces the camera: write columns reversed.
uint8_t* WorldLabel::Pixel(int x, int y) {
    return &Scratch()[((size_t)y * TextureWidth + (size_t)(TextureWidth - 1 - x)) * 4];
}

// Every label draws here and copies the result into its texture: one buffer for all of them,
// rather than a second copy of each label's pixels.
std::vector<uint8_t>& WorldLabel::Scratch() {
    static std::vector<uint8_t> pixels((size_t)TextureWidth * TextureHeight * 4);
    return pixels;
}

void WorldLabel::Redraw() {
    _stale = false;
    std::vector<uint8_t>& scratch = Scratch();
    std::fill(scratch.begin(), scratch.end(), 0);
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
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= rightEdge; ++x) {
                    const float cx = Mathf::Clamp((float)x, left + radius, rightEdge - radius);
                    const float cy = Mathf::Clamp((float)y, top + radius, bottom - radius);
                    // Away from the corners the distance is 0: no square root there.
                    const float dist = (cx == (float)x && cy == (float)y) ? 0.f : std::hypot(x - cx, y - cy);
                    if (dist > radius) continue;
                    const float edge = Mathf::Clamp01(radius - dist);  // one pixel of soft edge
                    uint8_t* p = Pixel(x, y);
                    p[0] = 13;
                    p[1] = 20;
                    p[2] = 51;
                    p[3] = (uint8_t)(100.f * edge);
                }
        }
        int baseline = 6 + (int)font->Ascender(sizes[0]);
        const PixelBuffer& atlas = font->texture()->Pixels();
        for (int l = 0; l < 2; ++l) {
            const int size = sizes[l];
            // Two passes: a dark outline three pixels round every glyph, then the white fill.
            for (int pass = 0; pass < 2; ++pass) {
                float pen = (TextureWidth - width[l]) * 0.5f;
                for (size_t k = 0; k < count[l]; ++k) {
                    const Font::Glyph& g = font->GetGlyph(text[l][k], size);
                    if (g.valid) {
                        const int x0 = (int)pen + g.bearingX, y0 = baseline - g.bearingY;
                        for (int y = 0; y < g.h; ++y)
                            for (int x = 0; x < g.w; ++x) {
                                const uint8_t cov = atlas[(size_t)(g.y + y) * Font::AtlasSize + (size_t)(g.x + x)];
                                if (!cov) continue;
                                if (pass == 0) {
                                    const int cx = x0 + x, cy = y0 + y;
                                    const uint8_t a = (uint8_t)std::min(255, cov * 2);
                                    if (cx >= 3 && cy >= 3 && cx + 3 < TextureWidth && cy + 3 < TextureHeight) {
                                        uint8_t* centre = Pixel(cx, cy);
                                        for (ptrdiff_t d : OutlineDisc().offsets) {
                                            uint8_t* p = centre + d;
                                            p[0] = p[1] = p[2] = 0;
                                            p[3] = std::max(p[3], a);
                                        }
                                        continue;
                                    }
                                    for (int oy = -3; oy <= 3; ++oy)
                                        for (int ox = -3; ox <= 3; ++ox) {
                                            if (ox * ox + oy * oy > OutlineReach) continue;
                                            const int px = cx + ox, py = cy + oy;
                                            if (px < 0 || py < 0 || px >= TextureWidth || py >= TextureHeight) continue;
                                            uint8_t* p = Pixel(px, py);
                                            p[0] = p[1] = p[2] = 0;
                                            p[3] = std::max(p[3], a);
                                        }
                                } else {
                                    const int px = x0 + x, py = y0 + y;
                                    if (px < 0 || py < 0 || px >= TextureWidth || py >= TextureHeight) continue;
                                    uint8_t* p = Pixel(px, py);
                                    // White over the outline by coverage.
                                    const float c = cov / 255.f;
                                    for (int ch = 0; ch < 3; ++ch) p[ch] = (uint8_t)(p[ch] * (1.f - c) + 255.f * c);
                                    p[3] = std::max(p[3], cov);
                                }
                            }
                    }
                    pen += g.advance;
                }
            }
            baseline += (int)font->LineHeight(size);
        }
    }
    _texture->Update(0, 0, TextureWidth, TextureHeight, scratch.data());
}

}  // namespace skylane
