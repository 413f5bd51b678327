#pragma once
// Things the canvas draws: images (sprites or procedural shapes), raw textures and text.
// Each Graphic fills the rectangle of its RectTransform; colour multiplies with the alpha of
// enclosing canvas groups and the tint of a pressed/disabled button.
#include <memory>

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
};

// Shows a whole texture (a render texture, a camera's target) stretched to the rect.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};
    void SetNativeSize();
    void Populate(UiDrawList& out, const Affine2& toScreen, const Rect& rect, const Color& tint) override;
};

// Draws an icon from vector primitives into a unit square (0..1, y up) mapped by `m`.
void DrawIcon(UiIcon icon, ShapeBuilder& b, const Color& c);

}  // namespace engine
