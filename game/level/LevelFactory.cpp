#include "game/level/LevelFactory.h"

#include "engine/core/Log.h"
#include "game/level/ContentJson.h"

namespace skylane {

using nlohmann::json;

const std::string LevelFactory::BaseColor = "_BaseColor";
const std::string LevelFactory::BaseMap = "_BaseMap";
const std::string LevelFactory::EmissionMap = "_EmissionMap";
const std::string LevelFactory::EmissionColor = "_EmissionColor";
const std::string LevelFactory::BumpMap = "_BumpMap";
const std::string LevelFactory::Color1 = "_Color1";
const std::string LevelFactory::Color2 = "_Color2";
const std::string LevelFactory::Color3 = "_Color3";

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
    _fogColor = s.skyMiddle;
}

std::string LevelFactory::DefaultStylesPath() { return content::Path("styles/styles.json"); }

namespace {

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
