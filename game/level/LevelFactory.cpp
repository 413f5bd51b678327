#include "game/level/LevelFactory.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "game/level/ContentJson.h"

namespace skylane {

using nlohmann::json;

const int LevelFactory::BaseColor = engine::ShaderProps::PropertyToID("_BaseColor");
const int LevelFactory::BaseMap = engine::ShaderProps::PropertyToID("_BaseMap");
const int LevelFactory::EmissionMap = engine::ShaderProps::PropertyToID("_EmissionMap");
const int LevelFactory::EmissionColor = engine::ShaderProps::PropertyToID("_EmissionColor");
const int LevelFactory::BumpMap = engine::ShaderProps::PropertyToID("_BumpMap");
const int LevelFactory::Color1 = engine::ShaderProps::PropertyToID("_Color1");
const int LevelFactory::Color2 = engine::ShaderProps::PropertyToID("_Color2");
const int LevelFactory::Color3 = engine::ShaderProps::PropertyToID("_Color3");

void LevelFactory::Awake() {
    _styles.clear();
    for (const Style& s : styles) {
        if (!_styles.emplace(s.style, s).second)
            engine::Log::Warning("LevelFactory: style {} is listed twice; the later entry is ignored",
                                 LevelStyleName(s.style));
    }
}

const Style& LevelFactory::Resolve(LevelStyle style) const {
    auto it = _styles.find(style);
    return it == _styles.end() ? defaultStyle : it->second;
}

void LevelFactory::Create(LevelStyle levelStyle) {
    const Style& s = Resolve(levelStyle);
    if (trackMaterial) {
        trackMaterial->SetColor(BaseColor, s.trackColor);
        trackMaterial->SetTexture(BaseMap, s.trackTexture);
    }
    if (finishMaterial) {
        finishMaterial->SetColor(BaseColor, engine::Color::White());
        finishMaterial->SetTexture(BaseMap, s.finishTexture);
    }
    if (trackMaterial) {
        trackMaterial->SetColor(EmissionColor, s.emissionColor);
        trackMaterial->SetTexture(EmissionMap, s.emissionTexture);
    }
    if (finishMaterial) {
        finishMaterial->SetColor(EmissionColor, s.finishEmissionColor);
        finishMaterial->SetTexture(EmissionMap, s.finishEmissionTexture);
    }
    if (trackMaterial) trackMaterial->SetTexture(BumpMap, s.trackNormalMap);
    if (obstacleMaterial) {
        obstacleMaterial->SetColor(BaseColor, s.obstacleMainColor);
        obstacleMaterial->SetColor(EmissionColor, s.obstacleEmissionColor);
    }
    if (skyboxMaterial) {
        skyboxMaterial->SetColor(Color1, s.skyTop);
        skyboxMaterial->SetColor(Color2, s.skyMiddle);
        skyboxMaterial->SetColor(Color3, s.skyBottom);
    }
    if (glowMaterial) {
        const engine::Color base = s.trackColor;
        glowMaterial->SetColor(BaseColor, engine::Color(0.35f + 0.65f * base.r, 0.35f + 0.65f * base.g,
                                                        0.35f + 0.65f * base.b, 1.f));
    }
    engine::RenderSettings::fogColor = s.skyMiddle;
    if (skyboxMaterial) engine::RenderSettings::skybox = skyboxMaterial;
}

void LevelFactory::CreateMaterials() {
    using engine::Material;
    using engine::ShaderKind;
    trackMaterial = std::make_shared<Material>(ShaderKind::Lit, "Track");
    finishMaterial = std::make_shared<Material>(ShaderKind::Lit, "Finish");
    obstacleMaterial = std::make_shared<Material>(ShaderKind::Lit, "Obstacle");
    // Hazard bands: styles colour obstacles, the bands keep them readable against any sky.
    obstacleMaterial->SetTexture(BaseMap, engine::ProceduralTexture::Stripes(64, engine::Color::White(),
                                                                             engine::Color(0.72f, 0.72f, 0.72f), 3));
    skyboxMaterial = std::make_shared<Material>(ShaderKind::Sky, "Sky");
    glowMaterial = std::make_shared<Material>(ShaderKind::Unlit, "Glow");
}

std::string LevelFactory::DefaultStylesPath() { return content::Path("styles/styles.json"); }

namespace {

// Maps are generated from a pattern: {"pattern": "stripes" | "grid" | "checker" | "noise",
// "a": colour, "b": colour, "count": n, "size": pixels}. Stripes run along the track.
std::shared_ptr<engine::Texture> ReadTexture(const json& j, const char* field, const content::Where& w) {
    auto it = j.find(field);
    if (it == j.end()) return nullptr;
    if (!it->is_object()) {
        content::Report(w, field, "expected {\"pattern\": ..., \"a\": ..., \"b\": ...}");
        return nullptr;
    }
    const content::Where tw{w.file, w.entry + "." + field};
    const std::string pattern = content::String(*it, "pattern", "", tw, true);
    const engine::Color a = content::Color(*it, "a", engine::Color::White(), tw);
    const engine::Color b = content::Color(*it, "b", engine::Color(0.8f, 0.8f, 0.8f, 1.f), tw);
    const int count = content::Int(*it, "count", 4, tw);
    const int size = content::Int(*it, "size", 64, tw);
    if (count < 1 || count > 64) {
        content::Report(tw, "count", "must lie in 1..64");
        return nullptr;
    }
    if (size < 8 || size > 512) {
        content::Report(tw, "size", "must lie in 8..512");
        return nullptr;
    }
    namespace P = engine::ProceduralTexture;
    if (pattern == "stripes") return P::Stripes(size, a, b, count, true);
    if (pattern == "grid") return P::Grid(size, a, b, count, 2);
    if (pattern == "checker") return P::Checker(size, a, b, count);
    if (pattern == "noise") return P::Noise(size, a, b, static_cast<float>(count), 7);
    content::Report(tw, "pattern", "expected stripes, grid, checker or noise");
    return nullptr;
}

bool ReadStyle(const json& j, Style& s, const content::Where& w, bool needKey) {
    if (!j.is_object()) {
        content::Report(w, "", "expected an object");
        return false;
    }
    const std::string key = content::String(j, "style", "DarkBlue", w, needKey);
    if (auto k = LevelStyleFromName(key)) s.style = *k;
    else {
        content::Report(w, "style", "unknown style \"" + key + "\"");
        return false;
    }
    s.trackColor = content::Color(j, "trackColor", s.trackColor, w);
    s.emissionColor = content::Color(j, "emissionColor", s.emissionColor, w);
    s.finishEmissionColor = content::Color(j, "finishEmissionColor", s.finishEmissionColor, w);
    s.obstacleMainColor = content::Color(j, "obstacleMainColor", s.obstacleMainColor, w);
    s.obstacleEmissionColor = content::Color(j, "obstacleEmissionColor", s.obstacleEmissionColor, w);
    s.skyTop = content::Color(j, "skyTop", s.skyTop, w);
    s.skyMiddle = content::Color(j, "skyMiddle", s.skyMiddle, w);
    s.skyBottom = content::Color(j, "skyBottom", s.skyBottom, w);
    if (auto t = ReadTexture(j, "trackTexture", w)) s.trackTexture = t;
    if (auto t = ReadTexture(j, "finishTexture", w)) s.finishTexture = t;
    if (auto t = ReadTexture(j, "emissionTexture", w)) s.emissionTexture = t;
    if (auto t = ReadTexture(j, "finishEmissionTexture", w)) s.finishEmissionTexture = t;
    return true;
}

}  // namespace

bool LevelFactory::LoadStyles(const std::string& path, std::vector<Style>& styles, Style& defaultStyle) {
    auto doc = content::ReadFile(path);
    if (!doc) return false;
    const json& j = *doc;
    content::Where root{path, "styles"};
    if (auto d = j.find("default"); d != j.end()) ReadStyle(*d, defaultStyle, {path, "default"}, false);
    else content::Report(root, "default", "missing; the default style stays black");
    auto list = j.find("styles");
    if (list == j.end() || !list->is_array()) {
        content::Report(root, "styles", "expected an array");
        return false;
    }
    styles.clear();
    for (size_t i = 0; i < list->size(); ++i) {
        Style s;
        if (ReadStyle((*list)[i], s, {path, "styles[" + std::to_string(i) + "]"}, true)) styles.push_back(s);
    }
    return true;
}

}  // namespace skylane
