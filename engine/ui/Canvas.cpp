#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/loop/FrameLoop.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Font.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/detail/UiGpu.h"

namespace engine {
namespace {

struct State {
    std::vector<Canvas*> canvases;
    int width = 1080, height = 1920;
    bool hooked = false;
};

// Created on first use and never deleted, so a canvas destroyed during static teardown can still
// unregister.
State& S() {
    static State* s = new State;
    return *s;
}

// The object and everything under it, hidden or not.
size_t CountCanvasObjects(const Transform* t) {
    size_t n = 1;
    for (int i = 0; i < t->childCount(); ++i) n += CountCanvasObjects(t->GetChild(i));
    return n;
}

}  // namespace

namespace ui_detail {
Gpu& GetGpu() {
    static Gpu g;
    return g;
}
}  // namespace ui_detail

Canvas::Canvas() { S().canvases.push_back(this); }
Canvas::~Canvas() { std::erase(S().canvases, this); }

void Canvas::SetScreenSize(int width, int height) {
    // The floor of 1 keeps ScaleFactor above zero, which CanvasSize divides by.
    S().width = std::max(1, width);
    S().height = std::max(1, height);
}
Vector2 Canvas::ScreenSize() { return {(float)S().width, (float)S().height}; }
float Canvas::ScaleFactor() {
    // A 540 x 1920 screen gives min(0.5, 1) = 0.5, and so a canvas of 1080 x 3840 units.
    return std::min((float)S().width / ReferenceWidth, (float)S().height / ReferenceHeight);
}
Vector2 Canvas::CanvasSize() { return ScreenSize() / ScaleFactor(); }

RectTransform* CreateUiObject(const std::string& name, Transform* parent) {
    return GameObject::Create(name, parent)->AddComponent<RectTransform>();
}

Canvas* Canvas::Create(const std::string& name) {
    auto* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    return go->AddComponent<Canvas>();
}

const std::vector<Canvas*>& Canvas::All() {
    // Insertion sort: stable, in place (std::stable_sort allocates), and there are only a few.
    auto& v = S().canvases;
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && v[j - 1]->sortingOrder > v[j]->sortingOrder; --j) std::swap(v[j - 1], v[j]);
    return v;
}

void Canvas::Rebuild() {
    // Pass numbers are unique over all canvases, so a graphic moved to another canvas never
    // takes that canvas's list for its own.
    static uint64_t passes = 0;
    _pass = ++passes;
    _draw.batches.clear();
    _used = 0;
    _shift = 0;
    _nodes.clear();
    _masks.clear();
    _clipDepth = 0;
    if (auto font = Font::Default()) {
        _draw.white = _clipped.white = font->texture();
        _draw.whiteUv = _clipped.whiteUv = font->WhiteUv();
    }
    if (!isActiveAndEnabled()) {
        _draw.vertices.clear();
        _lastPass = 0;
        return;
    }
    Vector2 size = CanvasSize();
    float s = ScaleFactor();
    if (auto* rt = GetComponent<RectTransform>()) {
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = size * 0.5f;
        rt->sizeDelta = size;
    }
    if (_preparedScale != s) {
        // Hidden screens and popups show their labels later: their glyphs go in now, with the build.
        _preparedScale = s;
        static std::vector<Text*> labels;
        labels.clear();
        gameObject()->GetComponentsInChildren(labels, true);
        for (Text* t : labels) t->PrepareGlyphs(s);
        // And their triangles get room, in each graphic and in the canvas's list.
        static std::vector<Graphic*> graphics;
        graphics.clear();
        gameObject()->GetComponentsInChildren(graphics, true);
        // Only graphics under a mask keep a copy of their triangles (they are cut again whenever
        // one of them changes); the others live in the canvas's list alone.
        size_t room = 0, maskedRoom = 0, largest = 0;
        for (Graphic* g : graphics) {
            bool masked = false;
            for (Transform* p = g->transform()->parent(); p && !masked; p = p->parent())
                masked = p->gameObject()->GetComponent<RectMask>() != nullptr;
            const size_t r = g->ReserveCache(s, masked);
            room += r;
            largest = std::max(largest, r);
            if (masked) maskedRoom += r;
        }
        _scratch.vertices.reserve(largest);
        _scratch.batches.reserve(8);
        // A clipped subtree comes back with more corners than it went in with (each cut triangle
        // a fan); it is built and cut in its own list, then copied into the canvas's.
        _draw.vertices.reserve(room + maskedRoom / 2);
        _clipped.vertices.reserve(maskedRoom + maskedRoom / 2);
        _clipped.batches.reserve(64);
        _clipScratch.reserve(maskedRoom);
        _clipOutline.reserve(64);
        _draw.batches.reserve(graphics.size() + 8);
        _nodes.reserve(graphics.size());
        // Room to spare in the walk's lookups: objects made later (popups) join it.
        _visits.reserve(CountCanvasObjects(transform()) * 2);
    }
    Affine2 toScreen{s, 0, 0, -s, 0, (float)S().height};
    const uint64_t version = GameObject::ComponentsVersion();
    if (_visitsVersion != version) _visits.clear();
    _visited = 0;
    _walkScale = s;
    _walkScreenHeight = (float)S().height;
    Walk(transform(), Affine2{}, Affine2{}, Rect{0, 0, size.x, size.y}, 1.f, true, true, toScreen, -1);
    _draw.vertices.resize(_used);
    _lastPass = _pass;
    // Objects may gain or lose components during the walk (a layout group's Arrange): then
    // nothing kept is trusted next time.
    _visitsVersion = GameObject::ComponentsVersion() == version ? version : 0;
}

void Canvas::Walk(Transform* t, const Affine2& parentToCanvas, const Affine2& parentVisual, const Rect& parentRect,
                  float alpha, bool interactable, bool blocks, const Affine2& toScreen, int mask) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    Affine2 toCanvas = parentToCanvas;
    Affine2 visual = parentVisual;  // with the pressed-button squeeze, which hit tests ignore
    Rect rect = parentRect;
    RectTransform* rt;
    if (const size_t at = _visited++; at < _visits.size() && _visits[at].transform == t) {
        rt = _visits[at].rect;
    } else {
        rt = go->GetComponent<RectTransform>();
        // The walk took another turn here: what was kept from this point on no longer lines up.
        _visits.resize(at);
        _visits.push_back({t, rt});
    }
    RectTransform::Parts looked;
    if (!rt || rt->_parts.version != GameObject::ComponentsVersion()) {
        looked.version = GameObject::ComponentsVersion();
        looked.selectable = go->GetComponent<Selectable>();
        looked.group = go->GetComponent<CanvasGroup>();
        looked.graphic = go->GetComponent<Graphic>();
        looked.grid = go->GetComponent<GridLayoutGroup>();
        looked.mask = go->GetComponent<RectMask>();
        if (rt) rt->_parts = looked;
    }
    const RectTransform::Parts& parts = rt ? rt->_parts : looked;
    auto* sel = parts.selectable;
    if (rt) {
        Vector2 aMin = parentRect.min() + rt->anchorMin * parentRect.size();
        Vector2 aMax = parentRect.min() + rt->anchorMax * parentRect.size();
        Vector2 size = (aMax - aMin) + rt->sizeDelta;
        Vector2 pivotPos = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
        Vector3 sc = t->localScale();
        // Most elements are not turned: no angle to take out of the quaternion (a turn of exactly
        // zero would multiply the same map).
        const Quaternion& q = t->localRotation();
        const bool turned = q.x != 0.f || q.y != 0.f || q.z != 0.f || q.w != 1.f;
        Affine2 local = Affine2::Translate(pivotPos);
        if (turned) local = local * Affine2::Rotate(t->localEulerAngles().z * 3.14159265f / 180.f);
        local = local * Affine2::Scale({sc.x, sc.y});
        toCanvas = parentToCanvas * local;
        visual = parentVisual * local;
        if (sel && sel->isPressed()) visual = visual * Affine2::Scale({sel->pressedScale, sel->pressedScale});
        rect = Rect{-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
        rt->_rect = rect;
        rt->_toCanvas = toCanvas;
        rt->_canvasScale = rt->_layoutScale = _walkScale;
        rt->_screenHeight = _walkScreenHeight;
    }
    if (auto* g = parts.group; g && g->enabled()) {
        alpha *= std::clamp(g->alpha, 0.f, 1.f);
        interactable = interactable && g->interactable;
        blocks = blocks && g->blocksRaycasts;
    }
    if (auto* gr = parts.graphic; gr && gr->enabled() && rt) {
        Color tint{1, 1, 1, alpha};
        if (sel && sel->targetGraphic == gr) {
            Color sc = sel->StateColor();
            if (!interactable) sc = sel->disabledColor;
            tint = tint * sc;
        }
        if (alpha > 0.f) {
            if (_clipDepth > 0)
                gr->Draw(_clipped, _scratch, toScreen * visual, rect, tint);
            else
                _used += gr->DrawAt(_draw, _used, _shift, _pass, _lastPass, _scratch, toScreen * visual, rect, tint);
        }
        _nodes.push_back({gr, rt, interactable, blocks, mask});
    }
    if (auto* grid = parts.grid; grid && grid->enabled()) grid->Arrange(rect);
    auto* clip = rt ? parts.mask : nullptr;
    if (clip && !clip->enabled()) clip = nullptr;
    int childMask = mask;
    size_t clipFrom = 0;
    if (clip) {
        _masks.push_back({rt, mask});
        childMask = (int)_masks.size() - 1;
        if (_clipDepth++ == 0) _clipped.Clear();
        clipFrom = _clipped.vertices.size();
    }
    // Children may be re-ordered or destroyed by nobody here, but iterate by index to be safe.
    for (int i = 0; i < t->childCount(); ++i)
        Walk(t->GetChild(i), toCanvas, visual, rect, alpha, interactable, blocks, toScreen, childMask);
    if (clip) {
        // The outline in screen pixels; enough corner points that the cut follows the curve.
        const Affine2 m = toScreen * visual;
        const float px = std::sqrt(std::fabs(m.a * m.d - m.b * m.c)) * clip->cornerRadius;
        RoundedRectOutline(rect, clip->cornerRadius, std::clamp((int)(px * 0.15f), 2, 12), _clipOutline);
        for (Vector2& p : _clipOutline) p = m.Apply(p);
        _clipped.ClipFrom(clipFrom, _clipOutline, _clipScratch);
        if (--_clipDepth == 0) {
            // Written over the block the mask left last time (always: one changed child changes it).
            const auto& v = _clipped.vertices;
            const size_t old = _draw.Reclaim(clip->_block, _used, _shift, _lastPass) ? clip->_block.count : 0;
            _draw.Overwrite(_used, old, v.data(), v.size(), _shift);
            for (const UiBatch& b : _clipped.batches)
                if (b.count) _draw.Run(b.texture, _used + b.first, b.count);
            clip->_block = {_pass, _used, v.size()};
            _used += v.size();
        }
    }
}

bool Canvas::InsideMasks(int mask, Vector2 p) const {
    for (int m = mask; m >= 0; m = _masks[(size_t)m].parent)
        if (!_masks[(size_t)m].rect->ContainsScreenPoint(p)) return false;
    return true;
}

Canvas::Hit Canvas::Raycast(Vector2 p) const {
    Hit h;
    for (auto it = _nodes.rbegin(); it != _nodes.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->blocksRaycasts) continue;
        if (!it->rect->ContainsScreenPoint(p) || !InsideMasks(it->mask, p)) continue;
        h.graphic = it->graphic;
        for (Transform* t = it->graphic->transform(); t; t = t->parent()) {
            if (auto* s = t->gameObject()->GetComponent<Selectable>()) {
                h.selectable = s;
                break;
            }
            if (t == transform()) break;
        }
        h.interactable = h.selectable && h.selectable->IsInteractable() && it->interactable;
        return h;
    }
    return h;
}

void Canvas::RebuildAll() {
    for (Canvas* c : All()) c->Rebuild();
}

void Canvas::SubmitAll() {
    auto& gpu = ui_detail::GetGpu();
    if (!gpu.submit) return;
    for (Canvas* c : All()) {
        auto& d = c->_draw;
        if (gpu.lend && gpu.submitQueued) {
            // The screen batch reads the list where it lies; it stays as it is until the next
            // Rebuild, after the frame is drawn.
            const size_t base = gpu.lend(d.vertices.data(), d.vertices.size());
            for (const auto& b : d.batches)
                if (b.count) gpu.submitQueued(b.texture, base + b.first, b.count);
            continue;
        }
        for (const auto& b : d.batches)
            if (b.count) gpu.submit(b.texture, d.vertices.data() + b.first, b.count);
    }
}

void Canvas::Init() {
    if (S().hooked) return;
    S().hooked = true;
    // Before the renderer draws the frame: everything Update and LateUpdate changed is in.
    FrameLoop::AddHook(Phase::Input, [] {
        if (auto fn = ui_detail::GetGpu().screenSize) {
            int w = 0, h = 0;
            fn(w, h);
            SetScreenSize(w, h);
        }
    }, -100);
    FrameLoop::AddHook(Phase::Render, [] {
        Font::BeginFrameAll();
        RebuildAll();
        SubmitAll();
    }, -1000);
}

}  // namespace engine
