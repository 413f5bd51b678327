#pragma once
// Applies a level's visual style to the shared track, finish, obstacle and sky materials and
// to the scene fog and sky, before any block is built. Styles are keyed by LevelStyle; a style the
// table lacks is drawn in the default style.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "game/level/Style.h"

namespace skylane {

class LevelFactory : public engine::Component {
public:
    // Material property ids, resolved once for the class from "_BaseColor", "_BaseMap",
    // "_EmissionMap", "_EmissionColor", "_BumpMap", "_Color1", "_Color2", "_Color3".
    static const int BaseColor, BaseMap, EmissionMap, EmissionColor, BumpMap, Color1, Color2, Color3;

    std::vector<Style> styles;
    Style defaultStyle;
    std::shared_ptr<engine::Material> trackMaterial, finishMaterial, obstacleMaterial, skyboxMaterial;
    // Glowing trims (rails' light strips, obstacle edges, ring frames): unlit, tinted from the
    // track colour so each style keeps its own light.
    std::shared_ptr<engine::Material> glowMaterial;

    // The five shared materials with their shaders, as a race scene holds them.
    void CreateMaterials();

    // Fills the style table (array order; a second entry for the same style is refused).
    void Awake() override;
    // Recolours the shared materials and the fog with the style (or the default style).
    void Create(LevelStyle style);

    // The style Create would use.
    const Style& Resolve(LevelStyle style) const;
    size_t StyleCount() const { return _styles.size(); }

    // Reads content/styles/styles.json: {"default": {...}, "styles": [{...}, ...]}.
    // Bad styles are reported and left out; false when the file or its list is unusable.
    static bool LoadStyles(const std::string& path, std::vector<Style>& styles, Style& defaultStyle,
                           std::vector<std::string>* errors = nullptr);
    static constexpr size_t MaxStyles = 64;
    static constexpr int MaxPatternCount = 64, MaxTextureSize = 512;
    static std::string DefaultStylesPath();

    bool WantsUpdates() const override { return false; }

private:
    std::map<LevelStyle, Style> _styles;
};

}  // namespace skylane
