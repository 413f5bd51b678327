#pragma once
// The shared materials the style recolours. Until the renderer's materials are merged in, this is
// a property bag with the same named properties, so the style step and its tests are real.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/math/Mathf.h"
#include "engine/render/Texture.h"

namespace skylane {

class SharedMaterial {
public:
    explicit SharedMaterial(std::string name = "Material") : name(std::move(name)) {}
    void SetColor(const std::string& property, const engine::Color& c) { _colors[property] = c; }
    void SetTexture(const std::string& property, std::shared_ptr<engine::Texture> t) { _textures[property] = std::move(t); }
    engine::Color GetColor(const std::string& property) const {
        auto it = _colors.find(property);
        return it == _colors.end() ? engine::Color::White() : it->second;
    }
    std::shared_ptr<engine::Texture> GetTexture(const std::string& property) const {
        auto it = _textures.find(property);
        return it == _textures.end() ? nullptr : it->second;
    }
    bool HasColor(const std::string& property) const { return _colors.count(property) != 0; }

    std::string name;

private:
    std::unordered_map<std::string, engine::Color> _colors;
    std::unordered_map<std::string, std::shared_ptr<engine::Texture>> _textures;
};

}  // namespace skylane
