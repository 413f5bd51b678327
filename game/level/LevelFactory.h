#pragma once
// Applies a level's visual style to the shared track, finish, obstacle and sky materials and
// to the scene fog, before any block is built. Styles are keyed by LevelStyle; a style the
// table lacks is drawn in the default style.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/level/SharedMaterial.h"
#include "game/level/Style.h"

namespace skylane {

class LevelFactory : public engine::Component {
public:
    // Material property names, shared by every material of the class.
    static const std::string BaseColor, BaseMap, EmissionMap, EmissionColor, BumpMap, Color1, Color2, Color3;

    std::vector<Style> styles;
    Style defaultStyle;
    std::shared_ptr<SharedMaterial> trackMaterial, finishMaterial, obstacleMaterial, skyboxMaterial;

    // Fills the style table (array order; a second entry for the same style is refused).
    void Awake() override;
    // Recolours the shared materials and the fog with the style (or the default style).
    void Create(LevelStyle style);

    // The style Create would use.
    const Style& Resolve(LevelStyle style) const;
    const engine::Color& FogColor() const { return _fogColor; }
    size_t StyleCount() const { return _styles.size(); }

    // Reads content/styles/styles.json: {"default": {...}, "styles": [{...}, ...]}.
    static bool LoadStyles(const std::string& path, std::vector<Style>& styles, Style& defaultStyle);
    static std::string DefaultStylesPath();

    bool WantsUpdates() const override { return false; }

private:
    std::map<LevelStyle, Style> _styles;
    engine::Color _fogColor = engine::Color::Clear();
};

}  // namespace skylane
