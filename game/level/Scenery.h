#pragma once
// The world beyond the track, per style: a ground far below that meets the fog in a horizon, a
// scatter of distant shapes (floating islands, spires, towers, mesas, arches, peaks) and clouds in
// the style's palette, and now and then a landmark. Everything stands well outside the corridor,
// clear of every stretch of the track, and shares a handful of meshes and three materials, so the
// renderer draws the whole scenery as a few instanced calls. Placement has a generator of its own
// (seeded by the level), so the race's random draws are untouched.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "game/level/LevelStyle.h"

namespace engine {
class Material;
class Mesh;
class Transform;
}  // namespace engine

namespace skylane {

enum class SceneryShape { Island, Spire, Tower, Mesa, Arch, Peak, Cloud };

struct SceneryStyle {
    LevelStyle style = LevelStyle::DarkBlue;
    std::vector<SceneryShape> shapes;      // what the scatter draws from (clouds included)
    SceneryShape landmark = SceneryShape::Arch;
    engine::Color main{0.3f, 0.3f, 0.4f, 1.f};    // the shapes' body
    engine::Color accent{0.8f, 0.8f, 1.f, 1.f};   // their glowing tops and trims
    engine::Color cloud{1.f, 1.f, 1.f, 0.6f};
    engine::Color ground{0.1f, 0.1f, 0.2f, 1.f};
    float spacing = 110.f;  // units of track between two shapes
};

class Scenery : public engine::Component {
public:
    static constexpr float MinClearance = 26.f;  // units from any waypoint to a shape's nearest side
    static constexpr float GroundDepth = 90.f;   // units below the lowest waypoint

    std::vector<SceneryStyle> styles;

    bool WantsUpdates() const override { return false; }
    // Builds the scenery for the style along the track's waypoints (world positions).
    engine::GameObject* Create(LevelStyle style, const std::vector<engine::Vector3>& waypoints, uint32_t seed);
    // Shapes placed by the last Create (for tests): centre and bounding radius.
    struct Placed {
        engine::Vector3 centre;
        float radius;
        SceneryShape shape;
    };
    const std::vector<Placed>& LastPlaced() const { return _placed; }

    // The unit meshes every style's shapes are made of, shared by all scenes.
    static std::vector<std::shared_ptr<engine::Mesh>> SharedMeshes();

    // Reads content/styles/scenery.json; errors name the file, the entry and the field.
    static bool Load(const std::string& path, std::vector<SceneryStyle>& out);

private:
    void AddShape(engine::Transform* root, SceneryShape shape, const engine::Vector3& at, float size, float yaw);
    void Part(engine::Transform* parent, const std::shared_ptr<engine::Mesh>& mesh,
              const std::shared_ptr<engine::Material>& mat, const engine::Vector3& pos, const engine::Vector3& scale,
              const engine::Vector3& euler = engine::Vector3(0.f));
    std::shared_ptr<engine::Material> _main, _accent, _cloud, _ground;
    std::vector<Placed> _placed;
};

}  // namespace skylane
