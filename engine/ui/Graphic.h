#pragma once
// Things the canvas draws: images (sprites or procedural shapes), raw textures and text.
// Each Graphic fills the rectangle of its RectTransform; colour multiplies with the alpha of
// enclosing canvas groups and the tint of a pressed/disabled button.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Texture;
class RectTransform;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // takes fingers (and so hides them from steering)

    bool WantsUpdates() const override { return false; }
    RectTransform* rectTransform() const;
    // Appends triangles for `rect` (own space) mapped to the screen by `toScreen`, tinted.
    virtual void Populate(UiDrawList& out, const Affine2& toScreen, const Rect& rect, const Color& tint) = 0;
    // Populate through a cache: while placement, rect, tint and look stay as they were, the last
    // triangles are reused instead of built again (the canvas draws every frame, most of the
    // screen never changes). Draw appends them to `out`, keeping a copy of its own; `scratch`
    // is storage to build in.
    void Draw(UiDrawList& out, UiDrawList& scratch, const Affine2& toScreen, const Rect& rect, const Color& tint);
    // The same into a list kept from pass to pass, from vertex `at` on, with no copy of its own:
    // the graphic finds its stretch of the previous pass (`lastPass`) in `out`, `shift` vertices
    // from where it was (everything written or dropped before it moves what follows), and
    // leaves it as it is when nothing changed. Anything before that stretch that nobody drew
    // again is dropped; a changed or new graphic builds into `scratch` and is written over its
    // old stretch. Returns how many vertices it has now.
    size_t DrawAt(UiDrawList& out, size_t at, std::ptrdiff_t& shift, uint64_t pass, uint64_t lastPass,
                  UiDrawList& scratch, const Affine2& toScreen, const Rect& rect, const Color& tint);
    // How many Draw calls built their triangles (the others copied them).
    static uint64_t BuildCount();
    // How many vertices Draw calls wrote into lists (the others were already in place).
    static uint64_t WrittenCount();
    // How many vertices the look it has now takes, drawn at about `scale` screen pixels per unit,
    // with room to spare; with `keep`, makes that room in the copy Draw keeps. A screen shown
    // later in a race then builds into storage made with the scene.
    size_t ReserveCache(float scale, bool keep);

protected:
    // Whether anything Populate reads besides its arguments and `color` changed since the last
    // call; remembers the current look. Looks nobody can compare answer true (always rebuilt).
    virtual bool LookChanged() { return true; }
    // The least triangle room (vertices) ReserveCache makes, for a look that grows later.
    virtual size_t MinCacheRoom() const { return 0; }

private:
    // Populate into `scratch` (cleared first) and remember what it was built from.
    void Build(UiDrawList& scratch, const Texture* white, Vector2 whiteUv, const Affine2& toScreen, const Rect& rect,
               const Color& tint);
    bool Same(const UiDrawList& out, const Affine2& toScreen, const Rect& rect, const Color& tint) const;
    struct Built {
        bool valid = false;
        Affine2 toScreen;
        Rect rect;
        Color tint, color;
        const Texture* white = nullptr;
        Vector2 whiteUv{0.f};
        std::vector<ScreenVertex> vertices;  // Draw's copy
        bool kept = false;                   // `vertices` are the current look's
        std::vector<UiBatch> runs;           // texture runs, `first` from the graphic's start
        KeptStretch stretch;                 // where DrawAt last wrote them
    } _built;
};

struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect uv{0, 0, 1, 1};  // texture coordinates, v down
    Vector2 size{0.f};    // native size in reference pixels (0: the texture's pixel size x uv)
};

enum class ImageShape { Rect, RoundedRect, Circle, Ring, Icon };
enum class UiIcon { Coin, Diamond, Key, Bomb, Fuel, Wrench, Lock, Play, Star, Gear, Arrow, Speaker, Vibrate, Globe };

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;   // when set, the sprite is drawn (stretched to the rect)
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 24.f;        // RoundedRect, in reference pixels
    float ringThickness = 12.f;       // Ring
    UiIcon icon = UiIcon::Coin;       // Icon: drawn inside the largest centred square
    bool preserveAspect = false;      // sprites: fit inside the rect keeping their aspect

    // Size of the sprite (or 100 x 100 for shapes).
    Vector2 NativeSize() const;
    void SetNativeSize();

    void Populate(UiDrawList& out, const Affine2& toScreen, const Rect& rect, const Color& tint) override;

protected:
    bool LookChanged() override;

private:
    struct Look {
        const Sprite* sprite = nullptr;
        const Texture* texture = nullptr;
        Rect uv;
        Vector2 size{0.f};
        int textureWidth = 0, textureHeight = 0;
        ImageShape shape = ImageShape::Rect;
        float cornerRadius = 0.f, ringThickness = 0.f;
        UiIcon icon = UiIcon::Coin;
        bool preserveAspect = false;
        bool operator==(const Look&) const = default;
    } _look;
};

// Shows a whole texture (a render texture, a camera's target) stretched to the rect.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};
    void SetNativeSize();
    void Populate(UiDrawList& out, const Affine2& toScreen, const Rect& rect, const Color& tint) override;

protected:
    bool LookChanged() override;

private:
    const Texture* _lookTexture = nullptr;
    Rect _lookUv;
};

// Draws an icon from vector primitives into a unit square (0..1, y up) mapped by `m`.
void DrawIcon(UiIcon icon, ShapeBuilder& b, const Color& c);

}  // namespace engine
