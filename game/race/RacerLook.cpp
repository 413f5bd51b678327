/*
 * Builds a rider's body, jetpack and flame under a given root. Materials and meshes come from
 * static caches that live as long as the program, while the game objects are new on each call.
 * Changing a cached material therefore changes every racer that uses it.
 */
#include "game/race/RacerLook.h"

#include <map>
#include <memory>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace skylane {
using namespace engine;

namespace {
// Racers of one colour share their materials and meshes, so they draw in one instanced call.
std::shared_ptr<Material> SharedColor(const Color& c) {
    static std::map<uint32_t, std::shared_ptr<Material>> cache;
    // Packs each channel into 8 bits, so Color(1, 0.5, 0) becomes 0xFF7F00. Channels must lie in
    // 0..1, or their bits run into a neighbour's. Alpha is not part of the key: colours differing
    // only in alpha share the material made first.
    uint32_t key = ((uint32_t)(c.r * 255) << 16) | ((uint32_t)(c.g * 255) << 8) | (uint32_t)(c.b * 255);
    auto& m = cache[key];
    if (!m) {
        m = std::make_shared<Material>(ShaderKind::Lit, "Racer");
        m->SetColor("_BaseColor", c);
        m->SetColor("_EmissionColor", c * 0.25f);
    }
    return m;
}
std::shared_ptr<Mesh> SharedMesh(int kind, float a, float b) {
    static std::map<std::tuple<int, float, float>, std::shared_ptr<Mesh>> cache;
    // The sizes are compared exactly, so racers share a mesh only when their radius and height are
    // identical.
    auto& m = cache[{kind, a, b}];
    if (!m) {
        if (kind == 0) m = Primitives::Capsule(a, b, 12);
        if (kind == 1) m = Primitives::Box({a * 1.6f, b * 0.45f, 0.4f});
        // The cone ignores a and b; Attach passes zeros for both so that a single entry serves all
        // flames.
        if (kind == 2) m = Primitives::Cone(0.18f, 0.6f, 10);
    }
    return m;
}
}  // namespace

void RacerLook::Attach(Transform* root, const Color& color, float radius, float height) {
    static auto jetMaterial = [] {
        auto m = std::make_shared<Material>(ShaderKind::Lit, "Jetpack");
        m->SetColor("_BaseColor", Color(0.25f, 0.27f, 0.3f));
        return m;
    }();
    static auto flameMaterial = [] {
        auto m = std::make_shared<Material>(ShaderKind::Unlit, "JetFlame");
        m->SetColor("_BaseColor", Color(1.f, 0.6f, 0.15f, 0.9f));
        return m;
    }();
    // Existing children are not looked for, so a second call on the same root would add a second
    // set.
    GameObject* body = GameObject::Create("Body", root);
    body->AddComponent<MeshRenderer>(SharedMesh(0, radius, height), SharedColor(color));
    GameObject* pack = GameObject::Create("Jetpack", root);
    pack->transform()->SetLocalPosition({0.f, height * 0.1f, -radius - 0.2f});
    pack->AddComponent<MeshRenderer>(SharedMesh(1, radius, height), jetMaterial);
    GameObject* flame = GameObject::Create("Flame", pack->transform());
    // The offset is relative to the pack, which sits at 0.1 of the height: the flame ends up 0.2
    // of the height below the root's origin, or 0.4 units for a height of 2.
    flame->transform()->SetLocalPosition({0.f, -height * 0.3f, 0.f});
    flame->transform()->SetLocalEulerAngles({180.f, 0.f, 0.f});
    flame->AddComponent<MeshRenderer>(SharedMesh(2, 0.f, 0.f), flameMaterial);
}

}  // namespace skylane
