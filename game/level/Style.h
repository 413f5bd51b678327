/*
 * Holds the look of one level style as plain data, with a read-only getter for each field. The
 * fields are public and can be filled in directly, while readers can use the getters, which hand
 * out references into the struct for colours and maps. Nothing is loaded or checked here.
 */
#pragma once
// One visual style: colours and maps for the track, finish, obstacles and the sky gradient,
// whose middle colour is also the fog.
#include <memory>

#include "engine/math/Mathf.h"
#include "engine/render/Texture.h"
#include "game/level/LevelStyle.h"

namespace skylane {

struct Style {
    LevelStyle style = LevelStyle::DarkBlue;
    engine::Color trackColor = engine::Color::Clear();
    // Maps start out null, so a style may lack any of them and a reader must test before use.
    std::shared_ptr<engine::Texture> trackTexture;
    std::shared_ptr<engine::Texture> finishTexture;
    std::shared_ptr<engine::Texture> emissionTexture;
    // Black emission adds no light, so a track without an emission colour of its own does not
    // glow.
    engine::Color emissionColor = engine::Color::Black();
    std::shared_ptr<engine::Texture> finishEmissionTexture;
    engine::Color finishEmissionColor = engine::Color::Black();
    std::shared_ptr<engine::Texture> trackNormalMap;
    engine::Color obstacleMainColor = engine::Color::Clear();
    engine::Color obstacleEmissionColor = engine::Color::Clear();
    engine::Color skyTop = engine::Color::Clear();
    engine::Color skyMiddle = engine::Color::Clear();
    engine::Color skyBottom = engine::Color::Clear();

    LevelStyle GetLevelStyle() const { return style; }
    // The reference is valid only while this Style lives; copy the colour to keep it longer.
    const engine::Color& TrackColor() const { return trackColor; }
    const std::shared_ptr<engine::Texture>& TrackTexture() const { return trackTexture; }
    const std::shared_ptr<engine::Texture>& FinishTexture() const { return finishTexture; }
    const std::shared_ptr<engine::Texture>& EmissionTexture() const { return emissionTexture; }
    const engine::Color& EmissionColor() const { return emissionColor; }
    const std::shared_ptr<engine::Texture>& FinishEmissionTexture() const { return finishEmissionTexture; }
    const engine::Color& FinishEmissionColor() const { return finishEmissionColor; }
    const std::shared_ptr<engine::Texture>& TrackNormalMap() const { return trackNormalMap; }
    const engine::Color& ObstacleMainColor() const { return obstacleMainColor; }
    const engine::Color& ObstacleEmissionColor() const { return obstacleEmissionColor; }
    const engine::Color& SkyTopColor() const { return skyTop; }
    const engine::Color& SkyMiddleColor() const { return skyMiddle; }
    const engine::Color& SkyBottomColor() const { return skyBottom; }
};

}  // namespace skylane
