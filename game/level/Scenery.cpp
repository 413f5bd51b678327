/*
 * Fills the world around a track with simple shapes in the colours of the level's style. Load
 * reads the styles; Create picks one, makes its materials, lays the ground and walks the waypoints
 * by distance travelled, choosing shapes and landmarks at random intervals. A candidate that keeps
 * clear of the track goes to AddShape, which composes it from shared unit meshes through Part.
 * Create must set the materials before AddShape runs, and its random choices come from one seeded
 * generator, so their order is part of the result.
 */
#include "game/level/Scenery.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/ContentReader.h"

namespace skylane {
using namespace engine;
namespace content = engine::content;

namespace {

// A new shape needs a row here, a word in the Expected text in Load, and cases in Footprint and
// AddShape; one that stands on the ground also needs Grounded and Height.
constexpr std::pair<const char*, SceneryShape> ShapeNames[] = {
    {"island", SceneryShape::Island}, {"spire", SceneryShape::Spire}, {"tower", SceneryShape::Tower},
    {"mesa", SceneryShape::Mesa},     {"arch", SceneryShape::Arch},   {"peak", SceneryShape::Peak},
    {"cloud", SceneryShape::Cloud},
};

std::optional<SceneryShape> ShapeFromName(const std::string& n) {
    for (const auto& [name, shape] : ShapeNames)
        if (n == name) return shape;
    return std::nullopt;
}

// One mesh of each kind for every scenery object: unit sizes, scaled per part.
struct Meshes {
    // Radius 0.5 and height 1 make a part's scale its full size: scaled by 15, the sphere is 15
    // units across.
    std::shared_ptr<Mesh> sphere = Primitives::Sphere(0.5f, 16, 10);
    std::shared_ptr<Mesh> cone = Primitives::Cone(0.5f, 1.f, 16);
    std::shared_ptr<Mesh> cylinder = Primitives::Cylinder(0.5f, 1.f, 16);
    std::shared_ptr<Mesh> box = Primitives::Box(Vector3(1.f));
    // The exception to that sizing: the ring's radius is 1, so a scale of s gives a ring of radius
    // s, plus its tube.
    std::shared_ptr<Mesh> torus = Primitives::Torus(1.f, 0.18f, 32, 8);
};
const Meshes& Shared() {
    // Built on the first call and kept until the process ends, so scenery made later reuses the
    // same meshes.
    static Meshes m;
    return m;
}

// Ground-standing shapes rise from the ground; the others float near the track's height.
bool Grounded(SceneryShape s) {
    return s == SceneryShape::Spire || s == SceneryShape::Tower || s == SceneryShape::Mesa || s == SceneryShape::Peak;
}
// Half the footprint across, in units of the shape's size.
float Footprint(SceneryShape s) {
    // Follows the widths in AddShape and has to change with them, or the clearance test works with
    // the wrong radius. Mesa is scaled to 1.5 across, so half is 0.75; Arch reaches 1 + 0.18,
    // rounded up to 1.2.
    switch (s) {
        case SceneryShape::Island: return 0.6f;
        case SceneryShape::Spire: return 0.25f;
        case SceneryShape::Tower: return 0.3f;
        case SceneryShape::Mesa: return 0.75f;
        case SceneryShape::Arch: return 1.2f;
        case SceneryShape::Peak: return 0.8f;
        case SceneryShape::Cloud: return 1.f;
    }
    return 1.f;
}
// Height above the ground, in units of the size (grounded shapes).
float Height(SceneryShape s) {
    // Used twice, to stretch the model in AddShape and to lift its centre in Create, so that the
    // base meets the ground.
    switch (s) {
        case SceneryShape::Spire: return 2.6f;
        case SceneryShape::Tower: return 2.2f;
        case SceneryShape::Mesa: return 0.9f;
        case SceneryShape::Peak: return 1.5f;
        default: return 1.f;
    }
}

}  // namespace

std::vector<std::shared_ptr<Mesh>> Scenery::SharedMeshes() {
    const Meshes& m = Shared();
    return {m.sphere, m.cone, m.cylinder, m.box, m.torus};
}

// When the file cannot be opened, out is left as it was; after that it is cleared and refilled.
// Entries that passed stay in out even if the result is false.
bool Scenery::Load(const std::string& path, std::vector<SceneryStyle>& out) {
    content::Reader r(path);
    if (!r.Open()) return false;
    content::Entry top = r.Top("scenery");
    out.clear();
    auto shapeFrom = [](const std::string& n) { return ShapeFromName(n); };
    constexpr std::string_view Expected = "island, spire, tower, mesa, arch, peak, cloud";
    for (content::Entry& e : top.Objects("styles", LevelStyleCount * 2)) {
        SceneryStyle s;
        auto style = e.Enum<LevelStyle>("style", [](const std::string& n) { return LevelStyleFromName(n); },
                                        "the level styles");
        if (const nlohmann::json* shapes = e.Array("shapes", 32, true, 1)) {
            for (const nlohmann::json& n : *shapes) {
                auto shape = n.is_string() ? ShapeFromName(n.get<std::string>()) : std::nullopt;
                // Repeats are kept and weight the choice in Create: cloud, cloud, spire gives
                // clouds two draws in three.
                if (shape) s.shapes.push_back(*shape);
                else e.Fail("shapes", n.dump() + " is not one of " + std::string(Expected));
            }
        }
        s.landmark = e.Enum<SceneryShape>("landmark", shapeFrom, Expected, SceneryShape::Arch).value_or(SceneryShape::Arch);
        s.main = e.Color("main");
        s.accent = e.Color("accent");
        s.cloud = e.Color("cloud");
        s.ground = e.Color("ground");
        s.spacing = e.Float("spacing", 30.f, 400.f, 60.f);
        e.End();
        // An entry is taken whole or not at all, and Create can count on at least one shape to
        // choose from.
        if (!style || s.shapes.empty() || !e.Ok()) continue;
        s.style = *style;
        if (std::any_of(out.begin(), out.end(), [&](const SceneryStyle& o) { return o.style == s.style; })) {
            e.Fail("style", "listed twice; the later entry is ignored");
            continue;
        }
        out.push_back(std::move(s));
    }
    top.End();
    return r.Ok();
}

// Position, angles and scale are local to the shape's object, so the parts move and turn with it.
void Scenery::Part(Transform* parent, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat,
                   const Vector3& pos, const Vector3& scale, const Vector3& euler) {
    GameObject* g = GameObject::Create("Part", parent);
    g->transform()->SetLocalPosition(pos);
    g->transform()->SetLocalEulerAngles(euler);
    g->transform()->SetLocalScale(scale);
    g->AddComponent<MeshRenderer>(mesh, mat);
}

// The point is the middle of the shape, not its foot, and the part sizes and offsets are multiples
// of s.
void Scenery::AddShape(Transform* root, SceneryShape shape, const Vector3& at, float s, float yaw) {
    const Meshes& m = Shared();
    GameObject* go = GameObject::Create("Scenery", root);
    go->transform()->SetPosition(at);
    go->transform()->SetEulerAngles({0.f, yaw, 0.f});
    Transform* t = go->transform();
    switch (shape) {
        case SceneryShape::Island:
            Part(t, m.sphere, _main, {0.f, 0.f, 0.f}, {s, s * 0.3f, s});
            // Turned over to point down. At s = 20 it spans y from -19 to -1, so its wide end is
            // hidden inside the flattened sphere, which reaches down to -3.
            Part(t, m.cone, _main, {0.f, -s * 0.5f, 0.f}, {s * 0.9f, s * 0.9f, s * 0.9f}, {180.f, 0.f, 0.f});
            Part(t, m.cone, _accent, {s * 0.15f, s * 0.3f, 0.f}, {s * 0.14f, s * 0.45f, s * 0.14f});
            Part(t, m.cone, _accent, {-s * 0.2f, s * 0.25f, s * 0.1f}, {s * 0.1f, s * 0.32f, s * 0.1f});
            break;
        case SceneryShape::Spire:
            Part(t, m.cone, _main, {0.f, 0.f, 0.f}, {s * 0.5f, s * Height(shape), s * 0.5f});
            // Sits on the tip, half the height above the middle: at s = 40 the cone is 104 tall
            // and the ball is at 52.
            Part(t, m.sphere, _accent, {0.f, s * Height(shape) * 0.5f, 0.f}, Vector3(s * 0.16f));
            break;
        case SceneryShape::Tower:
            Part(t, m.cylinder, _main, {0.f, 0.f, 0.f}, {s * 0.5f, s * Height(shape), s * 0.5f});
            // Both bands are wider than the 0.5 shaft, so they stand out from it.
            Part(t, m.box, _accent, {0.f, s * Height(shape) * 0.5f, 0.f}, {s * 0.62f, s * 0.12f, s * 0.62f});
            Part(t, m.box, _accent, {0.f, s * Height(shape) * 0.2f, 0.f}, {s * 0.54f, s * 0.05f, s * 0.54f});
            break;
        case SceneryShape::Mesa:
            Part(t, m.cylinder, _main, {0.f, 0.f, 0.f}, {s * 1.5f, s * Height(shape), s * 1.5f});
            // Centred on the top face, so half its thickness shows: at s = 40, 1.2 of 2.4 units.
            Part(t, m.cylinder, _accent, {0.f, s * Height(shape) * 0.5f, 0.f}, {s * 1.45f, s * 0.06f, s * 1.45f});
            break;
        case SceneryShape::Arch:
            Part(t, m.torus, _main, {0.f, 0.f, 0.f}, {s, s, s});
            Part(t, m.sphere, _accent, {0.f, s, 0.f}, Vector3(s * 0.3f));
            break;
        case SceneryShape::Peak:
            Part(t, m.cone, _main, {0.f, 0.f, 0.f}, {s * 1.6f, s * Height(shape), s * 1.6f});
            // Shares the mountain's tip: centred at 0.36 of the height and 0.28 tall, it runs from
            // 0.22 to 0.5. There the mountain is 1.6 * 0.28 = 0.448 wide, so a width of 0.46 just
            // covers it.
            Part(t, m.cone, _accent, {0.f, s * Height(shape) * 0.36f, 0.f},
                 {s * 0.46f, s * Height(shape) * 0.28f, s * 0.46f});
            break;
        case SceneryShape::Cloud:
            Part(t, m.sphere, _cloud, {0.f, 0.f, 0.f}, {s * 1.3f, s * 0.5f, s * 0.8f});
            Part(t, m.sphere, _cloud, {s * 0.45f, s * 0.12f, 0.f}, {s * 0.8f, s * 0.45f, s * 0.6f});
            Part(t, m.sphere, _cloud, {-s * 0.5f, -s * 0.05f, s * 0.1f}, {s * 0.7f, s * 0.35f, s * 0.55f});
            break;
    }
}

GameObject* Scenery::Create(LevelStyle styleId, const std::vector<Vector3>& waypoints, uint32_t seed) {
    // Cleared before the early returns, so a call that builds nothing leaves no placements from an
    // earlier one.
    _placed.clear();
    if (waypoints.size() < 2) return nullptr;
    auto found = std::find_if(styles.begin(), styles.end(), [&](const SceneryStyle& s) { return s.style == styleId; });
    if (found == styles.end()) {
        Log::Warning("Scenery: no scenery for style {}; the track floats alone", LevelStyleName(styleId));
        return nullptr;
    }
    const SceneryStyle& style = *found;
    _main = std::make_shared<Material>(ShaderKind::Lit, "SceneryMain");
    _main->SetColor(ShaderProps::BaseColor(), style.main);
    _accent = std::make_shared<Material>(ShaderKind::Unlit, "SceneryAccent");
    _accent->SetColor(ShaderProps::BaseColor(), style.accent);
    _cloud = std::make_shared<Material>(ShaderKind::Unlit, "SceneryCloud");
    _cloud->SetColor(ShaderProps::BaseColor(), style.cloud);
    _cloud->transparent = style.cloud.a < 1.f;
    _ground = std::make_shared<Material>(ShaderKind::Lit, "SceneryGround");
    _ground->SetColor(ShaderProps::BaseColor(), style.ground);

    GameObject* root = GameObject::Create("Scenery");
    // Unsigned arithmetic wraps around, so any seed is valid; seed 0 starts the generator at
    // 374761393.
    std::mt19937 rng(seed * 2246822519u + 374761393u);
    // Each draw advances the generator, so adding, removing or reordering one changes the layout
    // that follows for the same seed.
    auto draw = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };

    // The ground: one slab under the whole track; the fog turns its far edge into the horizon.
    Vector3 lo = waypoints.front(), hi = waypoints.front();
    for (const Vector3& p : waypoints) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float groundY = lo.y - GroundDepth;
    GameObject* ground = GameObject::Create("Ground", root->transform());
    // The slab is 1 thick and centred half a unit down, which puts its top at groundY. The added
    // 1400 leaves 700 on each side: a track from x = 0 to 300 gets ground from -700 to 1000.
    ground->transform()->SetPosition({(lo.x + hi.x) * 0.5f, groundY - 0.5f, (lo.z + hi.z) * 0.5f});
    ground->transform()->SetLocalScale({hi.x - lo.x + 1400.f, 1.f, hi.z - lo.z + 1400.f});
    ground->AddComponent<MeshRenderer>(Shared().box, _ground);

    // Clear of every stretch of track, measured across the ground (tall shapes stand anywhere in height).
    auto clear = [&](const Vector3& c, float r) {
        for (const Vector3& p : waypoints) {
            const float dx = p.x - c.x, dz = p.z - c.z;
            if (dx * dx + dz * dz < (MinClearance + r) * (MinClearance + r)) return false;
        }
        return true;
    };
    auto place = [&](SceneryShape shape, const Vector3& along, const Vector3& side, float size, float lateral) {
        Vector3 c = along + side * lateral;
        // Half the height above the ground: a spire of size 40 is centred 52 up.
        if (Grounded(shape)) c.y = groundY + size * Height(shape) * 0.5f;
        else c.y = along.y + (shape == SceneryShape::Cloud ? draw(18.f, 55.f) : draw(-40.f, 22.f));
        // About a third of the clouds are moved below the track instead, replacing the height just
        // drawn.
        if (shape == SceneryShape::Cloud && draw(0.f, 1.f) < 0.35f) c.y = along.y - draw(30.f, 60.f);
        const float r = size * Footprint(shape);
        // A refused shape is not tried elsewhere; it leaves a gap.
        if (!clear(c, r)) return;
        AddShape(root->transform(), shape, c, size, draw(0.f, 360.f));
        _placed.push_back({c, r, shape});
    };

    // The minimum spacing of 30 asked for in Load keeps the first range in order. A track shorter
    // than the first landmark distance gets no landmark.
    float travelled = 0.f, nextShape = draw(20.f, style.spacing), nextLandmark = draw(400.f, 700.f);
    for (size_t i = 1; i < waypoints.size(); ++i) {
        const Vector3 a = waypoints[i - 1], b = waypoints[i];
        const float seg = Vec3::Distance(a, b);
        // Repeated waypoints have no direction, and the next line would divide by zero.
        if (seg <= 0.f) continue;
        Vector3 fwd = (b - a) / seg;
        Vector3 side = Vec3::Cross(Vec3::up, fwd);
        // On a vertical stretch the cross product vanishes, so a fixed side is used.
        if (Vec3::SqrMagnitude(side) < 1e-6f) side = Vec3::right;
        side = Vec3::Normalize(side);
        // A loop, because one long segment can hold several shapes. With 100 travelled, a segment
        // of 80 and the next shape at 120, the point lies 20 / 80 = 0.25 along.
        while (travelled + seg >= nextShape) {
            const Vector3 at = Vec3::Lerp(a, b, (nextShape - travelled) / seg);
            // Taking off 0.001 keeps the truncated index in range: three shapes draw up to 2.999,
            // so at most index 2.
            const SceneryShape shape = style.shapes[(size_t)draw(0.f, (float)style.shapes.size() - 0.001f)];
            const float size = Grounded(shape) ? draw(30.f, 50.f) : draw(10.f, 22.f);
            const float sign = draw(0.f, 1.f) < 0.5f ? -1.f : 1.f;
            // The footprint is added so that the shape's edge, not its middle, keeps the clearance
            // here; the test in place then catches other stretches that bend towards it.
            place(shape, at, side * sign, size, MinClearance + size * Footprint(shape) + draw(0.f, 40.f));
            // A spacing of 60 steps 36 to 84 units. The step has to be positive for the loop to
            // end.
            nextShape += draw(0.6f, 1.4f) * style.spacing;
        }
        while (travelled + seg >= nextLandmark) {
            const Vector3 at = Vec3::Lerp(a, b, (nextLandmark - travelled) / seg);
            const float size = Grounded(style.landmark) ? 55.f : 30.f;
            const float sign = draw(0.f, 1.f) < 0.5f ? -1.f : 1.f;
            // Pushed 150 straight ahead along this segment, so on a bend it can come near the
            // track and be refused.
            place(style.landmark, at + fwd * 150.f, side * sign, size,
                  MinClearance + size * Footprint(style.landmark) + 50.f);
            nextLandmark += draw(800.f, 1100.f);
        }
        // Added after both loops, which need the distance at the segment's start.
        travelled += seg;
    }
    return root;
}

}  // namespace skylane
