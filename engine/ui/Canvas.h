#pragma once
// A screen-space canvas. Reference resolution 1080 x 1920 (portrait); the canvas scales by
// min(screen width / 1080, screen height / 1920), so the reference area always fits and the
// canvas grows in the other direction (a taller phone gets a taller canvas, same width).
// Every frame, before drawing:
//   1. layout: rectangles of every RectTransform under the canvas, in hierarchy order
//      (layout groups place their children first);
//   2. geometry: each active Graphic writes its triangles in turn, consecutive ones sharing a
//      texture are merged into one batch; draw order = hierarchy order. The list is kept from
//      frame to frame: an unchanged graphic at the same place as last frame writes nothing;
//   3. the list is lent to ScreenBatch (read where it lies), canvases by sortingOrder.
// The event system hit-tests against the same pass, topmost element first.
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Graphic;
class RectTransform;
class Selectable;

class Canvas : public Component {
public:
    static constexpr float ReferenceWidth = 1080.f, ReferenceHeight = 1920.f;

    int sortingOrder = 0;

    Canvas();
    ~Canvas() override;
    bool WantsUpdates() const override { return false; }

    // Window size in pixels (the app keeps it current).
    static void SetScreenSize(int width, int height);
    static Vector2 ScreenSize();
    // Screen pixels per canvas unit.
    static float ScaleFactor();
    // The canvas size in canvas units.
    static Vector2 CanvasSize();

    // Creates a root object with a Canvas and a RectTransform filling the screen.
    static Canvas* Create(const std::string& name = "Canvas");

    // Layout and geometry for this canvas (run by the frame hook; tests call it directly).
    void Rebuild();
    // The last Rebuild's triangles.
    const UiDrawList& drawList() const { return _draw; }

    // Topmost raycast target under a screen point (bottom-left origin), with the selectable that
    // owns it. `blocked` reports whether any UI took the point.
    struct Hit {
        Graphic* graphic = nullptr;
        Selectable* selectable = nullptr;  // nearest in the graphic's parents, may be null
        bool interactable = false;         // selectable and every group above allow interaction
    };
    Hit Raycast(Vector2 screenPoint) const;

    // All canvases, lowest sortingOrder first.
    static const std::vector<Canvas*>& All();
    static void RebuildAll();
    // Sends every canvas's batches to ScreenBatch (the Render-phase hook).
    static void SubmitAll();
    // Registers the frame hooks (idempotent).
    static void Init();

private:
    struct Node {
        Graphic* graphic;
        RectTransform* rect;
        bool interactable;
        bool blocksRaycasts;
        int mask;  // innermost clipping mask above the graphic in _masks, -1 for none
    };
    // A clipping mask met in the walk and the one enclosing it.
    struct MaskNode {
        RectTransform* rect;
        int parent;
    };
    void Walk(class Transform* t, const Affine2& parentToCanvas, const Affine2& parentVisual, const Rect& parentRect,
              float alpha, bool interactable, bool blocks, const Affine2& canvasToScreen, int mask);
    bool InsideMasks(int mask, Vector2 screenPoint) const;
    UiDrawList _draw;
    size_t _used = 0;           // vertices of _draw written so far in this Rebuild
    std::ptrdiff_t _shift = 0;  // how far the previous Rebuild's stretches ahead of _used have moved
    UiDrawList _scratch;        // a graphic builds here before it is written in
    uint64_t _lastPass = 0;     // the previous Rebuild's pass number (0: none whose list is still there)
    uint64_t _pass = 0;
    UiDrawList _clipped;        // a masked subtree is built here, cut, then written to _draw as one block
    int _clipDepth = 0;
    std::vector<Node> _nodes;
    float _preparedScale = 0.f;  // the scale the labels' glyphs were rasterised for
    std::vector<MaskNode> _masks;
    // Each visited object's RectTransform in walk order, reused while the same object comes at
    // the same place of the walk and no object's components changed (looking it up is a cast
    // per component).
    struct Visit {
        const class Transform* transform;
        RectTransform* rect;
    };
    std::vector<Visit> _visits;
    size_t _visited = 0;
    uint64_t _visitsVersion = 0;  // components version the kept visits were looked up under
    float _walkScale = 1.f, _walkScreenHeight = 0.f;  // this Rebuild's screen, read once
    std::vector<ScreenVertex> _clipScratch;
    std::vector<Vector2> _clipOutline;
};

// Alpha multiplies down the subtree; interactable / blocksRaycasts are and-ed down.
class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool WantsUpdates() const override { return false; }
};

// UI helpers: an object with a RectTransform under `parent`.
RectTransform* CreateUiObject(const std::string& name, Transform* parent);

}  // namespace engine

namespace engine {
// Plugs the canvas into the screen renderer: atlas textures from Texture::Create, batches to
// ScreenBatch::Submit. Call once after the window exists.
void UseScreenRenderer();
}  // namespace engine
