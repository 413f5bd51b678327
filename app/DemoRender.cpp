/*
 * Builds a self-contained scene in code: settings and light first, then the ground, boxes, torus,
 * fountain, camera rig and overlay badge. Materials and meshes are shared between objects through
 * shared pointers. After the build one DemoMotion component drives the scene, moving an unseen
 * target that the virtual camera follows and turning the torus and badge, so it is created last,
 * when those transforms exist.
 */
#include "app/DemoRender.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"

namespace app {
namespace {
using namespace engine;

// Moves the camera's follow target down the row of boxes and spins the torus.
class DemoMotion : public Component {
public:
    // Filled in by BuildRenderDemo after the component is added. Each is tested before use, so one
    // left null simply stays still.
    Transform* target = nullptr;
    Transform* torus = nullptr;
    Transform* badge = nullptr;
    void Update() override {
        // Each pose is computed from the total time, not added up per frame, so the path is the
        // same at any frame rate. At t = 45 the target has gone 180 m and stands at z = 186; at t
        // = 90 it jumps back to z = 6.
        float t = Time::TimeSinceStart();
        // the row is 400 m long: glide down its first 360 m, then start over
        if (target) target->SetPosition({Mathf::Sin(t * 0.5f) * 1.5f, 2.5f, 6.f + Mathf::Repeat(t * 4.f, 360.f)});
        // The sine makes it swing 30 degrees to either side rather than turn all the way round,
        // one swing taking about 7.9 seconds.
        if (torus) torus->SetLocalRotation(Quat::Euler(0.f, Mathf::Sin(t * 0.8f) * 30.f, 0.f));
        if (badge) badge->SetLocalRotation(Quat::Euler(t * 60.f, t * 90.f, 0.f));
    }
};

// The position is relative to the parent when one is given, otherwise it is a world position. Mesh
// and material arrive as shared pointers by value, so callers can pass the same ones again.
GameObject* Shape(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vector3 pos,
                  Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(pos);
    go->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return go;
}
}  // namespace

void BuildRenderDemo() {
    // These settings are global rather than owned by the scene, so they are reset before this
    // scene's own values go in.
    RenderSettings::Reset();
    auto sky = std::make_shared<Material>(ShaderKind::Sky, "Sky");
    sky->SetColor("_Color1", Color::FromHex(0x2D6CDF));
    sky->SetColor("_Color2", Color::FromHex(0xBFE3F5));
    sky->SetColor("_Color3", Color::FromHex(0xF6E7C8));
    RenderSettings::skybox = sky;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    // The same colour as the sky's _Color2, so that distant ground and boxes fade towards a colour
    // of the sky.
    RenderSettings::fogColor = Color::FromHex(0xBFE3F5);
    RenderSettings::fogStartDistance = 30.f;
    RenderSettings::fogEndDistance = 160.f;
    RenderSettings::ambientLight = Color(0.42f, 0.45f, 0.52f);

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::Euler(50.f, -35.f, 0.f));
    auto* light = sun->AddComponent<Light>();
    light->color = Color(1.f, 0.96f, 0.88f);
    light->intensity = 0.9f;

    auto ground = std::make_shared<Material>(ShaderKind::Lit, "Ground");
    ground->SetMainColor(Color::FromHex(0x7FBF6A));
    ground->SetTexture("_BaseMap", ProceduralTexture::Grid(128, Color(1, 1, 1), Color(0.84f, 0.9f, 0.82f), 4, 2));
    // 120 m over 15 repeats and 1000 m over 125 both give 8 m per repeat, which keeps the grid
    // pattern square on the long plane. Change these along with the plane's size.
    ground->textureScaleOffset = {15.f, 125.f, 0.f, 0.f};
    Shape("Ground", Primitives::Plane(120.f, 1000.f, 1), ground, {0.f, 0.f, 450.f});

    // Two shared materials over 200 boxes: two instanced draws.
    auto boxA = std::make_shared<Material>(ShaderKind::Lit, "BoxA");
    boxA->SetMainColor(Color::FromHex(0xF28C38));
    boxA->SetTexture("_BaseMap", ProceduralTexture::Stripes(64, Color(1, 1, 1), Color(0.85f, 0.85f, 0.85f), 4));
    auto boxB = std::make_shared<Material>(ShaderKind::Lit, "BoxB");
    boxB->SetMainColor(Color::FromHex(0x4A90D9));
    boxB->SetTexture("_BaseMap", ProceduralTexture::Noise(64, Color(0.8f, 0.8f, 0.85f), Color(1, 1, 1), 4.f, 7));
    // One mesh for the whole row: boxes can be drawn as instances only when they share the mesh as
    // well as the material.
    auto box = Primitives::RoundedBox({1.6f, 1.6f, 1.6f}, 0.25f, 2);
    GameObject* row = GameObject::Create("Boxes");
    // Boxes come in pairs, the even one on the left and the odd one on the right, and i / 2 is the
    // pair number. For i = 7 that is pair 3: right side, z = 8 + 3 * 4 = 20, material boxB, height
    // 0.8 and a turn of 119 % 90 = 29 degrees. The last pair, 99, stands at z = 404.
    for (int i = 0; i < 200; ++i) {
        float side = (i % 2) ? 1.f : -1.f;
        float z = 8.f + (float)(i / 2) * 4.f;
        GameObject* b = Shape("Box", box, (i / 2) % 2 ? boxB : boxA, {side * 4.5f, 0.8f + 0.6f * ((i / 2) % 3), z},
                              row->transform());
        b->transform()->SetLocalRotation(Quat::Euler(0.f, (float)(i * 17 % 90), 0.f));
    }

    auto gold = std::make_shared<Material>(ShaderKind::Lit, "Torus");
    gold->SetMainColor(Color::FromHex(0xF5C542));
    gold->SetColor("_EmissionColor", Color(0.25f, 0.17f, 0.02f));
    GameObject* torus = Shape("Torus", Primitives::Torus(3.f, 0.45f, 48, 16), gold, {0.f, 4.5f, 30.f});

    // Fountain: a cone of glowing drops falling back under gravity, with a burst child.
    auto drops = std::make_shared<Material>(ShaderKind::Additive, "Drops");
    drops->SetMainColor(Color(0.55f, 0.8f, 1.f, 1.f));
    drops->SetTexture("_BaseMap", ProceduralTexture::SoftDot(32));
    GameObject* fountain = GameObject::Create("Fountain");
    fountain->transform()->SetPosition({0.f, 0.2f, 18.f});
    fountain->transform()->SetRotation(Quat::Euler(-90.f, 0.f, 0.f));  // +Z up
    // Placed in the world rather than under the fountain, whose turn of 90 degrees would tip it on
    // its side.
    Shape("Basin", Primitives::Tube(1.2f, 1.5f, 0.5f, 32), boxB, {0.f, 0.25f, 18.f});
    auto* ps = fountain->AddComponent<ParticleSystem>();
    ps->material = drops;
    // At 120 drops a second living 1.6 seconds each, about 192 are in the air once the jet is
    // running steadily.
    ps->rateOverTime = 120.f;
    ps->startLifetime = 1.6f;
    ps->startSpeedMin = 7.f;
    ps->startSpeedMax = 9.f;
    ps->startSize = 0.35f;
    ps->gravityModifier = 0.9f;
    ps->coneAngle = 12.f;
    ps->radius = 0.2f;
    // The last key has zero alpha, so drops fade out instead of vanishing at the end of their
    // life.
    ps->colorOverLifetime.keys = {{0.f, Color(1, 1, 1, 1)}, {0.7f, Color(0.8f, 0.9f, 1, 0.8f)}, {1.f, Color(1, 1, 1, 0)}};
    ps->sizeOverLifetime.keys = {{0.f, 0.6f}, {0.3f, 1.f}, {1.f, 0.4f}};
    GameObject* sparks = GameObject::Create("Sparks", fountain->transform());
    // The parent's turn makes local z point up, so the sparks sit at a world height of 0.2 + 3.2 =
    // 3.4.
    sparks->transform()->SetLocalPosition({0.f, 0.f, 3.2f});  // at the top of the jet
    auto* sp = sparks->AddComponent<ParticleSystem>();
    auto sparkMat = std::make_shared<Material>(ShaderKind::Additive, "Sparks");
    sparkMat->SetMainColor(Color(1.f, 0.75f, 0.3f));
    sparkMat->SetTexture("_BaseMap", ProceduralTexture::SoftDot(32));
    sp->material = sparkMat;
    sp->shape = EmitterShape::Sphere;
    // With no steady rate the bursts are the only source: 40 sparks at 0 s and 40 at 1 s. A
    // lifetime of 0.9 s lets one burst die before the next.
    sp->rateOverTime = 0.f;
    sp->bursts = {{0.f, 40}, {1.f, 40}};
    sp->duration = 2.f;
    sp->startLifetime = 0.9f;
    sp->startSpeedMin = 2.f;
    sp->startSpeedMax = 4.f;
    sp->startSize = 0.2f;
    sp->colorOverLifetime.keys = {{0.f, Color(1, 1, 1, 1)}, {1.f, Color(1, 0.4f, 0.1f, 0)}};

    // The rig: a follow target gliding down the row, a virtual camera behind and above it.
    GameObject* target = GameObject::Create("CameraTarget");
    GameObject* vcamGo = GameObject::Create("VirtualCamera");
    auto* vcam = vcamGo->AddComponent<VirtualCamera>();
    // Follow and look-at share one target, which stays at the origin until DemoMotion first
    // updates and moves it.
    vcam->SetFollow(target->transform());
    vcam->SetLookAt(target->transform());
    vcam->FollowOffset = {0.f, 2.5f, -10.f};
    vcam->PositionDamping = {0.5f, 0.5f, 0.3f};
    vcam->FieldOfView = 60.f;
    auto shake = std::make_shared<NoiseSettings>();
    shake->PositionNoise = {{{0.8f, 0.05f}, {1.1f, 0.05f}, {0.f, 0.f}}};
    shake->OrientationNoise = {{{0.5f, 0.4f}, {0.7f, 0.4f}, {0.4f, 0.3f}}};
    vcam->Noise.m_NoiseProfile = shake;
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    // Beyond the fog's end at 160, so things are fully fogged before they reach the clipping
    // distance and do not pop into view.
    cam->farClipPlane = 220.f;
    cam->clearFlags = CameraClearFlags::Skybox;
    camGo->AddComponent<CameraBrain>();

    // Overlay: a spinning badge drawn on top of the world.
    auto badgeMat = std::make_shared<Material>(ShaderKind::Lit, "Badge");
    badgeMat->SetMainColor(Color::FromHex(0xE8425A));
    badgeMat->SetColor("_EmissionColor", Color(0.2f, 0.03f, 0.06f));
    // A child of the camera, so its position is an offset in view space and it keeps its place on
    // the screen while the camera moves.
    GameObject* badge = Shape("OverlayBadge", Primitives::Sphere(0.4f, 24, 16), badgeMat, {1.0f, 2.2f, 5.f},
                              camGo->transform());
    badge->SetLayer(Layers::Overlay);
    // A child of the badge, so it turns with it and needs no motion of its own. The layer is still
    // set on both objects separately.
    GameObject* ring = Shape("OverlayRing", Primitives::Torus(0.6f, 0.09f, 32, 10), gold, Vector3(0.f),
                             badge->transform());
    ring->SetLayer(Layers::Overlay);

    auto* motion = GameObject::Create("DemoMotion")->AddComponent<DemoMotion>();
    motion->target = target->transform();
    motion->torus = torus->transform();
    motion->badge = badge->transform();
}

}  // namespace app
