/*
 * Turns style records into the look of a scene: it reads them from JSON, indexes them by style and
 * writes the chosen one into shared materials and the global fog and sky settings. LoadStyles
 * fills a plain list, Awake copies that list into a map, and Create looks the style up there
 * through Resolve. So the list must be filled before Awake, and the materials must exist before
 * Create, which skips whichever is null. Since the materials are shared, one Create call restyles
 * everything drawn with them.
 */
#include "game/level/LevelFactory.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/core/ContentReader.h"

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

// The map holds copies: edits to styles after this take effect only when Awake runs again, which
// the clear allows for.
void LevelFactory::Awake() {
    _styles.clear();
    for (const Style& s : styles) {
        // emplace leaves an existing key alone, so with two DarkBlue entries the first in the list
        // stays in use.
        if (!_styles.emplace(s.style, s).second)
            engine::Log::Warning("LevelFactory: style {} is listed twice; the later entry is ignored",
                                 LevelStyleName(s.style));
    }
}

// The reference points into _styles or at defaultStyle, so don't hold it across another Awake,
// which empties the map.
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
        // Only the colours change with the style; the striped base map set in CreateMaterials
        // stays on.
        obstacleMaterial->SetColor(BaseColor, s.obstacleMainColor);
        obstacleMaterial->SetColor(EmissionColor, s.obstacleEmissionColor);
    }
    if (skyboxMaterial) {
        skyboxMaterial->SetColor(Color1, s.skyTop);
        skyboxMaterial->SetColor(Color2, s.skyMiddle);
        skyboxMaterial->SetColor(Color3, s.skyBottom);
    }
    if (glowMaterial) {
        // Each channel is lifted from 0..1 into 0.35..1, which keeps the trims of a dark track
        // visible: 0 gives 0.35, 0.2 gives 0.48 and 1 stays 1. Alpha is 1 whatever the track
        // colour has.
        const engine::Color base = s.trackColor;
        glowMaterial->SetColor(BaseColor, engine::Color(0.35f + 0.65f * base.r, 0.35f + 0.65f * base.g,
                                                        0.35f + 0.65f * base.b, 1.f));
    }
    // Fog takes the middle sky colour and is set even without a sky material. This is global
    // state, so it outlasts the component.
    engine::RenderSettings::fogColor = s.skyMiddle;
    if (skyboxMaterial) engine::RenderSettings::skybox = skyboxMaterial;
}

// Calling this again makes new materials; renderers still holding the old pointers would no longer
// follow Create.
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

std::string LevelFactory::DefaultStylesPath() { return engine::content::Path("styles/styles.json"); }

namespace {

namespace content = engine::content;

// Maps are generated from a pattern: {"pattern": "stripes" | "grid" | "checker" | "noise",
// "a": colour, "b": colour, "count": n, "size": pixels}. Stripes run along the track.
std::shared_ptr<engine::Texture> ReadTexture(content::Entry& e, const char* field) {
    // A missing field gives null, which ReadStyle takes as "keep the current texture"; a faulty
    // description ends the same way.
    auto t = e.Object(field, false);
    if (!t) return nullptr;
    enum class Pattern { Stripes, Grid, Checker, Noise };
    auto pattern = t->Enum<Pattern>(
        "pattern",
        [](const std::string& s) -> std::optional<Pattern> {
            if (s == "stripes") return Pattern::Stripes;
            if (s == "grid") return Pattern::Grid;
            if (s == "checker") return Pattern::Checker;
            if (s == "noise") return Pattern::Noise;
            return std::nullopt;
        },
        "stripes, grid, checker, noise");
    const engine::Color a = t->Color("a", engine::Color::White());
    const engine::Color b = t->Color("b", engine::Color(0.8f, 0.8f, 0.8f, 1.f));
    const int count = t->Int("count", 1, LevelFactory::MaxPatternCount, 4);
    const int size = t->Int("size", 8, LevelFactory::MaxTextureSize, 64);
    t->End();
    if (!t->Ok() || !pattern) return nullptr;
    namespace P = engine::ProceduralTexture;
    switch (*pattern) {
        case Pattern::Stripes: return P::Stripes(size, a, b, count, true);
        case Pattern::Grid: return P::Grid(size, a, b, count, 2);
        case Pattern::Checker: return P::Checker(size, a, b, count);
        case Pattern::Noise: return P::Noise(size, a, b, static_cast<float>(count), 7);
    }
    return nullptr;
}

// Fills s in place, with its present values as the fallback for absent fields. An entry from the
// list therefore falls back to the initial values of Style, not to the file's default entry. With
// needKey false a missing key reads as DarkBlue.
bool ReadStyle(content::Entry& e, Style& s, bool needKey) {
    auto key = e.Enum<LevelStyle>("style", LevelStyleFromName, "DarkBlue, CadmiumGreen, BonusLevel, Season2 ... Season7",
                                  needKey ? std::nullopt : std::optional<LevelStyle>(LevelStyle::DarkBlue));
    if (!key) return false;
    s.style = *key;
    s.trackColor = e.Color("trackColor", s.trackColor);
    s.emissionColor = e.Color("emissionColor", s.emissionColor);
    s.finishEmissionColor = e.Color("finishEmissionColor", s.finishEmissionColor);
    s.obstacleMainColor = e.Color("obstacleMainColor", s.obstacleMainColor);
    s.obstacleEmissionColor = e.Color("obstacleEmissionColor", s.obstacleEmissionColor);
    s.skyTop = e.Color("skyTop", s.skyTop);
    s.skyMiddle = e.Color("skyMiddle", s.skyMiddle);
    s.skyBottom = e.Color("skyBottom", s.skyBottom);
    if (auto t = ReadTexture(e, "trackTexture")) s.trackTexture = t;
    if (auto t = ReadTexture(e, "finishTexture")) s.finishTexture = t;
    if (auto t = ReadTexture(e, "emissionTexture")) s.emissionTexture = t;
    if (auto t = ReadTexture(e, "finishEmissionTexture")) s.finishEmissionTexture = t;
    e.End();
    return true;
}

}  // namespace

// Being static, this writes only to what the caller passes; the parameters hide the members of the
// same names. A true result can still come with an empty list, when every entry was dropped, and
// Resolve then gives the default style.
bool LevelFactory::LoadStyles(const std::string& path, std::vector<Style>& styles, Style& defaultStyle,
                              std::vector<std::string>* errors) {
    content::Reader r(path);
    // Every exit goes through here, so the reader's messages reach the caller on success too. They
    // are appended to what errors already holds.
    auto done = [&](bool ok) {
        if (errors) errors->insert(errors->end(), r.Errors().begin(), r.Errors().end());
        return ok;
    };
    if (!r.Open()) return done(false);
    content::Entry root = r.Top("styles");
    if (!root.Valid()) return done(false);
    if (auto d = root.Object("default", false)) ReadStyle(*d, defaultStyle, false);
    else root.Warn("default", "missing; the default style stays black");
    // Checked before the clear below, so an unusable list leaves the caller's styles as they were,
    // though defaultStyle may already have changed.
    if (!root.Array("styles", MaxStyles)) return done(false);
    std::vector<content::Entry> list = root.Objects("styles", MaxStyles);
    root.End();
    styles.clear();
    for (content::Entry& e : list) {
        Style s;
        if (ReadStyle(e, s, true)) styles.push_back(s);
    }
    return done(true);
}

}  // namespace skylane
