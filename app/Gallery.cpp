#include "app/Gallery.h"

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "game/character/CharacterEquipment.h"
#include "game/character/CharacterLooks.h"
#include "game/character/JetpackEquipment.h"
#include "game/character/LookContent.h"
#include "game/character/RacerSkinner.h"
#include "game/race/WorldLabel.h"

namespace app {
using namespace engine;
using namespace skylane;

namespace {

struct Grid {
    int columns;
    float cellWidth, cellHeight;  // metres
    int count;
    Vector3 Cell(int i) const {
        int rows = (count + columns - 1) / columns;
        // The camera looks along -Z, so the first column is the one at +X.
        float x = ((columns - 1) * 0.5f - (float)(i % columns)) * cellWidth;
        float y = ((float)(rows - 1 - i / columns) - (rows - 1) * 0.5f) * cellHeight;
        return {x, y, 0.f};
    }
};

// A camera far in front looking back at the grid (characters face +Z), framing all of it.
void FrameCamera(const Grid& g) {
    int rows = (g.count + g.columns - 1) / g.columns;
    float w = g.columns * g.cellWidth, h = rows * g.cellHeight;
    GameObject* camGo = GameObject::Create("Gallery Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 20.f;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::FromHex(0x1C3A7A);
    cam->farClipPlane = 400.f;
    float halfFov = cam->fieldOfView * 0.5f * Mathf::Deg2Rad;
    float distance = std::max(h * 0.5f, w * 0.5f / std::max(cam->aspect(), 0.1f)) / std::tan(halfFov) * 1.12f;
    camGo->transform()->SetPosition({0.f, 0.f, distance});
    camGo->transform()->SetRotation(Quat::Euler(0.f, 180.f, 0.f));

    RenderSettings::Reset();
    RenderSettings::ambientLight = Color(0.5f, 0.53f, 0.62f);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::Euler(35.f, 160.f, 0.f));
    auto* light = sun->AddComponent<Light>();
    light->color = Color(1.f, 0.97f, 0.9f);
    light->intensity = 0.95f;
}

void Label(Transform* cell, const std::string& text, float y, float width) {
    // Labels are laid out about their parent, so the anchor carries the offset.
    GameObject* anchor = GameObject::Create("LabelAnchor", cell);
    anchor->transform()->SetLocalPosition({0.f, y, 0.15f});
    GameObject* go = GameObject::Create("Label", anchor->transform());
    auto* label = go->AddComponent<WorldLabel>();
    label->worldWidth = width;
    label->pixelSize = 30;  // room for the longest ids
    label->SetText(text, "");
}

// A whole character on its own: both rigs, skin, jetpack and trails, as a racer carries them.
RacerSkinner* Character(Transform* parent, const Vector3& at, float yaw) {
    GameObject* root = GameObject::Create("Character", parent);
    root->transform()->SetLocalPosition(at);
    root->transform()->SetLocalRotation(Quat::Euler(0.f, yaw, 0.f));
    RacerSkinner* skinner = CharacterLooks::BuildCharacter(LookContent::Shared(), root->transform());
    return skinner;
}

void StopTrails(RacerSkinner* s) {
    for (CharacterEquipment* rig : {s->humanoid, s->stickman})
        for (Transform* b : {rig->FootLeftTrailBinding(), rig->FootRightTrailBinding()})
            if (b)
                for (Transform* t : b->children())
                    if (auto* ps = t->gameObject()->GetComponent<ParticleSystem>()) ps->playOnAwake = false;
}

bool BuildSkins() {
    const auto names = SkinNames();
    Grid g{6, 1.9f, 2.75f, (int)names.size()};
    FrameCamera(g);
    for (int i = 0; i < g.count; ++i) {
        GameObject* cell = GameObject::Create(std::string(names[(size_t)i]));
        cell->transform()->SetPosition(g.Cell(i) + Vector3(0.f, -0.8f, 0.f));
        auto show = [&](float x, float yaw) {
            RacerSkinner* s = Character(cell->transform(), {x, 0.f, 0.f}, yaw);
            // Flames and trails off: they would cover the legs of a figure standing still.
            s->SetSkinInitial(SkinInitial(static_cast<SkinName>(i), Win(0), JetpackType::Standart, false));
            StopTrails(s);
        };
        show(-0.42f, 0.f);    // front
        show(0.45f, 180.f);   // back, as the race camera sees it
        Label(cell->transform(), std::string(names[(size_t)i]), -0.6f, 2.2f);
    }
    return true;
}

bool BuildJetpacks() {
    const auto names = JetpackTypeNames();
    // Tall cells: the label sits below the flames' tails, which would otherwise drift over it.
    Grid g{6, 1.4f, 3.f, (int)names.size()};
    FrameCamera(g);
    for (int i = 0; i < g.count; ++i) {
        GameObject* cell = GameObject::Create(std::string(names[(size_t)i]));
        cell->transform()->SetPosition(g.Cell(i));
        GameObject* holder = GameObject::Create("Holder", cell->transform());
        holder->transform()->SetLocalPosition({0.f, 0.2f, 0.f});
        holder->transform()->SetLocalRotation(Quat::Euler(10.f, 200.f, 0.f));  // from behind, a little aside
        holder->transform()->SetLocalScale(Vector3(1.5f));
        JetpackEquipment* eq = CharacterLooks::BuildJetpackEquipment(LookContent::Shared(), holder->transform());
        eq->ChangeJetpack(static_cast<JetpackType>(i));
        Label(cell->transform(), std::string(names[(size_t)i]), -1.75f, 1.6f);
    }
    return true;
}

bool BuildDances() {
    const auto names = WinNames();
    Grid g{6, 1.6f, 2.75f, (int)names.size()};
    FrameCamera(g);
    bool animated = true;
    for (int i = 0; i < g.count; ++i) {
        GameObject* cell = GameObject::Create(std::string(names[(size_t)i]));
        cell->transform()->SetPosition(g.Cell(i) + Vector3(0.f, -0.8f, 0.f));
        RacerSkinner* s = Character(cell->transform(), {0.f, 0.f, 0.f}, 0.f);
        // Every dance on the same skin, so only the moves differ.
        s->SetSkinInitial(SkinInitial(SkinName::Superhero, static_cast<Win>(i + 1), JetpackType::Standart, false));
        if (!s->humanoid || !s->humanoid->GetComponent<RigAnimation>()) animated = false;
        Label(cell->transform(), std::string(names[(size_t)i]), -0.6f, 2.f);
    }
    if (!animated) Log::Error("Gallery: the rigs carry no animation controller, so no dance can be shown");
    return animated;
}

}  // namespace

bool IsGalleryKind(const std::string& kind) { return kind == "skins" || kind == "jetpacks" || kind == "dances"; }

bool BuildGallery(const std::string& kind) {
    // The figures wake once built, so the looks handed to them apply when they are enabled.
    BuildScope scope;
    if (kind == "skins") return BuildSkins();
    if (kind == "jetpacks") return BuildJetpacks();
    if (kind == "dances") return BuildDances();
    Log::Error("Gallery: unknown kind \"{}\" (skins, jetpacks or dances)", kind);
    return false;
}

}  // namespace app
