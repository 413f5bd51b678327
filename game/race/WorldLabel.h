#pragma once
// A floating text label in the world: lines of white text with a dark outline on a dim rounded
// backdrop (readable over any sky), rasterised from the UI font into a texture on a quad that faces
// +Z (its parent turns it to the camera). Redrawn only when its text changes. Labels are world
// geometry, so the screen canvases always draw over them.
//
// Every frame, once the camera rig has placed the camera, the labels are laid out together:
//   1. each label's anchor (its parent) is projected; behind the camera it is hidden;
//   2. closer than CapDistance it is scaled down so it never grows past its size at that distance;
//   3. it is moved to stay inside the screen (a bot off to the side keeps its label at the edge);
//   4. nearest first, a label overlapping one already shown fades to OverlapAlpha (the nearest
//      stays in front), so a crowded field stays readable.
// While the menu is up no label is shown at all: a name between its panels reads as clutter.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace engine {
class Texture;
class Material;
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace skylane {

// A label's place on the screen for overlap resolution (viewport units, 0..1).
struct LabelRect {
    float x = 0.f, y = 0.f, w = 0.f, h = 0.f;  // centre and size
    float depth = 0.f;                          // distance in front of the camera
    bool shown = true;                          // out: not hidden behind a nearer label
};

class WorldLabel : public engine::Component {
public:
    static constexpr int TextureWidth = 256, TextureHeight = 128, PixelSize = 44;
    static constexpr float CapDistance = 30.f;   // units: nearer than this a label stops growing
    static constexpr float OverlapAlpha = 0.2f;  // alpha factor of a label behind a nearer one
    static constexpr float EdgeMargin = 0.02f;   // viewport units kept free at the screen's edges
    static constexpr float DefaultWorldWidth = 4.f;
    float worldWidth = DefaultWorldWidth;  // units across the quad
    int pixelSize = PixelSize;  // of the first line; the second is 3/4 of it

    // The quad every label is drawn on (made once per run), with the glyphs of `texts`, of the
    // places and of the numbers put in the atlas at both line sizes, ahead of the first label.
    static std::shared_ptr<engine::Mesh> PrepareShared(const std::vector<std::string>& texts);

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    // Nearest first, marks every rect that overlaps a nearer shown one as not shown.
    static void ResolveOverlaps(std::span<LabelRect> rects);
    // Lays every label out against the main camera (the frame hook calls it; tests too).
    static void LayoutAll(float deltaTime);
    static const std::vector<WorldLabel*>& All();
    // While a screen of panels covers the world (the menu), every label is hidden; afterwards they
    // fade back in.
    static void SetScreenCovered(bool covered);
    static bool ScreenCovered();
    // Where the layout put the label this frame.
    const LabelRect& ScreenRect() const { return _rect; }
    float OverlapFade() const { return _fade; }
    float FinalAlpha() const { return _alpha * _fade; }
    // Two lines: the first larger (the name), the second below it (the place).
    void SetText(const std::string& first, const std::string& second);
    void SetAlpha(float alpha);
    const std::string& First() const { return _first; }
    const std::string& Second() const { return _second; }
    float Alpha() const { return _alpha; }
    // How many times the texture was drawn (tests check that unchanged text draws nothing).
    int RedrawCount() const { return _redraws; }
    const engine::Texture& LabelTexture() const { return *_texture; }

private:
    void Redraw();
    void ApplyAlpha();
    static std::vector<uint8_t>& Scratch();
    std::string _first, _second;
    float _alpha = 1.f;
    float _fade = 1.f;          // overlap fade, eased toward its target
    float _appliedAlpha = -1.f;
    int _redraws = 0;
    bool _stale = false;  // the text changed while the label was hidden: drawn when it shows
    LabelRect _rect;
    std::shared_ptr<engine::Texture> _texture;
    std::shared_ptr<engine::Material> _material;
    engine::MeshRenderer* _renderer = nullptr;
};

}  // namespace skylane
