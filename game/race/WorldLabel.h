#pragma once
// A floating text label in the world: lines of white text with a dark outline rasterised from the
// UI font into a texture on a quad that faces +Z (its parent turns it to the camera). Redrawn only
// when its text changes.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace engine {
class Texture;
class Material;
class MeshRenderer;
}  // namespace engine

namespace skylane {

class WorldLabel : public engine::Component {
public:
    static constexpr int TextureWidth = 256, TextureHeight = 128, PixelSize = 44;
    float worldWidth = 4.f;  // units across the quad
    int pixelSize = PixelSize;  // of the first line; the second is 3/4 of it

    void Awake() override;
    bool WantsUpdates() const override { return false; }
    // Two lines: the first larger (the name), the second below it (the place).
    void SetText(const std::string& first, const std::string& second);
    void SetAlpha(float alpha);
    const std::string& First() const { return _first; }
    const std::string& Second() const { return _second; }
    float Alpha() const { return _alpha; }

private:
    void Redraw();
    uint8_t* Pixel(int x, int y);
    std::string _first, _second;
    float _alpha = 1.f;
    std::shared_ptr<engine::Texture> _texture;
    std::shared_ptr<engine::Material> _material;
    std::vector<uint8_t> _pixels;
};

}  // namespace skylane
