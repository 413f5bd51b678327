/*
 * Shows 3D models inside a 2D canvas. A stage with its own camera renders into a texture that a
 * canvas image displays, and chests and keys are assembled from shared primitive meshes under the
 * stage root. A StageFollower on a UI element places, scales, turns and hides its model, asking
 * PointOver for the stage point over that element. KeyOverSlot chains these steps: it builds a
 * key, centres it, attaches a follower and hands the pieces to a fitter. A follower's model must
 * sit directly under the stage root, because PointOver answers in the root's local units.
 */
#include "game/screens/ModelStage.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/CanvasElement3D.h"

namespace skylane {
using namespace engine;

namespace {

std::shared_ptr<Material> Lit(const char* name, Color base, Color glow = Color(0.f, 0.f, 0.f, 1.f)) {
    auto m = std::make_shared<Material>(ShaderKind::Lit, name);
    m->SetMainColor(base);
    m->SetColor(ShaderProps::EmissionColor(), glow);
    return m;
}

// The primitives are about one unit in size, so `scale` reads as the piece's size. The transform
// is returned so that a caller can still turn the piece.
Transform* Piece(Transform* parent, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                 Vector3 pos, Vector3 scale = Vector3(1.f)) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalScale(scale);
    return go->transform();
}

struct ChestLook {
    std::shared_ptr<Material> wood = Lit("ChestWood", Color::FromHex(0x8A4B22), Color::FromHex(0x2A1206));
    std::shared_ptr<Material> band = Lit("ChestBand", Color::FromHex(0xFFC531), Color::FromHex(0x5A3A00));
    std::shared_ptr<Material> lock = Lit("ChestLock", Color::FromHex(0xFFF1B0), Color::FromHex(0x806020));
    std::shared_ptr<Mesh> box = Primitives::RoundedBox(Vector3(1.f), 0.08f);
    std::shared_ptr<Mesh> cube = Primitives::Box();
    std::shared_ptr<Mesh> barrel = Primitives::Cylinder(0.5f, 1.f, 20);
    std::shared_ptr<Mesh> ring = Primitives::Torus(0.3f, 0.09f, 20, 8);
};

// Built on the first call and kept until the program ends. All chests and keys share these meshes
// and materials, so changing one of them at run time changes every model.
const ChestLook& Look() {
    static const ChestLook look;
    return look;
}

}  // namespace

ModelStage ModelStage::Build(Transform* owner, Transform* canvas, Color backdrop) {
    ModelStage s;
    GameObject* stage = GameObject::Create("Model Stage", owner);
    stage->transform()->SetParent(owner, false);
    stage->transform()->SetPosition(Origin);
    // One canvas unit is 0.01 world units and one stage unit is 2.6 canvas units, so the root's
    // scale is 0.026.
    stage->transform()->SetLocalScale(Vector3(UnitScale * CanvasPerUnit));
    s.root = stage->transform();

    // The camera sits in front so the canvas height fills its view at the stage plane.
    Vector2 canvasSize(Canvas::ReferenceWidth, Canvas::ReferenceHeight);
    // Half the canvas height over the tangent of half the view angle: 960 / tan(15°) is about 3583
    // canvas units, or 35.8 world units. The clip planes below scale with it, from about 10.7 to
    // 71.7.
    float distance = canvasSize.y * 0.5f / Mathf::Tan(FieldOfView * 0.5f * Mathf::Deg2Rad) * UnitScale;
    GameObject* camGo = GameObject::Create("Model Camera", owner);
    camGo->transform()->SetPosition(Origin + Vector3(0.f, 0.f, -distance));
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = FieldOfView;
    cam->nearClipPlane = distance * 0.3f;
    cam->farClipPlane = distance * 2.f;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = backdrop;
    cam->depth = 5.f;
    // Half the reference canvas on each side, with the same 9:16 shape, so the stretched image
    // keeps the models' proportions.
    cam->targetTexture = RenderTexture::Create(540, 960, 16, TextureFilter::Linear);
    s.camera = cam;

    auto* rt = CreateUiObject("Models", canvas);
    rt->Stretch();
    auto* img = rt->gameObject()->AddComponent<RawImage>();
    img->texture = cam->targetTexture;
    // A render target's rows run bottom to top; the canvas samples textures top to bottom.
    img->uvRect = {0.f, 1.f, 1.f, -1.f};
    img->raycastTarget = false;
    s.image = img;
    return s;
}

// Expects the camera as Build left it: the shift is added to the current position and the angle is
// narrowed from the current one, so a second call would build on the first. Without a camera, an
// image or a positive size it leaves the stage as it was.
void ModelStage::Crop(float top, float height, int pixelWidth) {
    if (!camera || !image || height <= 0.f || pixelWidth <= 0) return;
    const float fullHeight = Canvas::ReferenceHeight;
    // The band's centre, up from the canvas centre, in world units.
    const float up = (fullHeight * 0.5f - (top + height * 0.5f)) * UnitScale;
    camera->transform()->SetPosition(camera->transform()->position() + Vector3(0.f, up, 0.f));
    // The tangent, not the angle, is proportional to the visible height. A 960-unit band of the
    // 1920 canvas halves tan(15°) to 0.134, which gives about 15.3 degrees rather than exactly
    // half of 30.
    const float halfTan = Mathf::Tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad) * height / fullHeight;
    camera->fieldOfView = 2.f * Mathf::Atan(halfTan) * Mathf::Rad2Deg;
    // Keeps the band's shape: 540 pixels across a 1080 x 960 band gives 480 rows. At least one row
    // is kept for a very thin band.
    const int pixelHeight = std::max(1, (int)Mathf::Round((float)pixelWidth * height / Canvas::ReferenceWidth));
    camera->targetTexture = RenderTexture::Create(pixelWidth, pixelHeight, 16, TextureFilter::Linear);
    image->texture = camera->targetTexture;
    image->rectTransform()->Place({0.5f, 1.f}, {0.f, -top - height * 0.5f}, {Canvas::ReferenceWidth, height});
    image->uvRect = {0.f, 1.f, 1.f, -1.f};
}

Vector3 ModelStage::PointOver(RectTransform* element, float depth) {
    // With no element the answer is the stage centre at the given depth.
    if (!element) return Vector3(0.f, 0.f, depth);
    Vector2 c = element->localToCanvas().Apply(element->rect().center());
    Vector2 half = Canvas::CanvasSize() * 0.5f;
    // A model nearer the camera than the stage plane is seen further out from the middle: pull it in
    // by the perspective ratio so that it still appears over the element.
    const float viewDistance = Canvas::ReferenceHeight * 0.5f / Mathf::Tan(FieldOfView * 0.5f * Mathf::Deg2Rad) / CanvasPerUnit;
    // The view distance is about 1378 stage units, so a depth of -25 gives 0.982: an element 260
    // canvas units right of centre maps to 100 and then to 98.2. It uses the FieldOfView constant,
    // so a camera narrowed by Crop doesn't change the result.
    const float k = (viewDistance + depth) / viewDistance;
    return {(c.x - half.x) / CanvasPerUnit * k, (c.y - half.y) / CanvasPerUnit * k, depth};
}

ChestModel ChestModel::Build(Transform* parent) {
    const ChestLook& k = Look();
    ChestModel m;
    GameObject* body = GameObject::Create("Chest", parent);
    m.body = body->transform();
    // The body: a wooden box with gold bands and corners.
    Piece(m.body, "Box", k.box, k.wood, {0.f, -0.2f, 0.f}, {1.f, 0.6f, 0.7f});
    // The bands are 0.02 larger than the box in height and depth, so their faces stand just
    // outside the wood instead of lying in the same plane.
    for (float x : {-0.3f, 0.3f}) Piece(m.body, "Band", k.cube, k.band, {x, -0.2f, 0.f}, {0.1f, 0.62f, 0.72f});
    Piece(m.body, "Rim", k.cube, k.band, {0.f, 0.09f, 0.f}, {1.04f, 0.06f, 0.74f});
    // The lid turns about its back edge: its pivot sits there, the pieces in front of it.
    GameObject* lid = GameObject::Create("Lid", m.body);
    // The box spans y from -0.5 to 0.1 and z from -0.35 to 0.35, so this is its top back edge.
    // Turning the lid node about x opens the chest.
    lid->transform()->SetLocalPosition({0.f, 0.1f, 0.35f});
    m.lid = lid->transform();
    Transform* dome = Piece(m.lid, "Dome", k.barrel, k.wood, {0.f, 0.f, -0.35f}, {0.7f, 1.f, 0.7f});
    // The cylinder stands along y; a quarter turn lays it across the chest, so its y scale becomes
    // its length along x. Its centre is level with the box top, which hides the lower half while
    // the lid is closed.
    dome->SetLocalEulerAngles({0.f, 0.f, 90.f});
    for (float x : {-0.3f, 0.3f}) {
        Transform* b = Piece(m.lid, "LidBand", k.barrel, k.band, {x, 0.f, -0.35f}, {0.74f, 0.1f, 0.74f});
        b->SetLocalEulerAngles({0.f, 0.f, 90.f});
    }
    Piece(m.lid, "Lock", k.box, k.lock, {0.f, -0.04f, -0.72f}, {0.18f, 0.22f, 0.08f});
    return m;
}

// Set `pose` before calling this, since it is applied here. Null lets go of the model, and the
// reference is weak, so the follower doesn't keep a model alive.
void StageFollower::SetModel(Transform* model) {
    _model = model ? model->gameObject() : nullptr;
    if (!model) return;
    // Posed at once: a fit measured before the first frame sees the model as it will be shown.
    model->SetLocalEulerAngles({pose.x, pose.y + _angle, pose.z});
    model->gameObject()->SetActive(isActiveAndEnabled());
}

void StageFollower::LateUpdate() {
    GameObject* go = _model.get();
    if (!go) return;
    Transform* model = go->transform();
    auto* rt = gameObject()->GetComponent<RectTransform>();
    model->SetLocalPosition(ModelStage::PointOver(rt, depth));
    // Only the element's own x scale counts; the scales of its parents don't enter. Without a
    // RectTransform the model stays at the stage centre at its plain size.
    float k = rt ? rt->localScale().x : 1.f;
    model->SetLocalScale(Vector3(size * k));
    // Wrapped at 360 so that the angle keeps its precision however long the key spins.
    if (spin != 0.f) _angle = Mathf::Repeat(_angle + spin * Time::DeltaTime(), 360.f);
    model->SetLocalEulerAngles({pose.x, pose.y + _angle, pose.z});
}

void StageFollower::OnEnable() {
    if (GameObject* go = _model.get()) go->SetActive(true);
}

// The model hangs under the stage and not under this element, so hiding the element wouldn't hide
// it without this.
void StageFollower::OnDisable() {
    if (GameObject* go = _model.get()) go->SetActive(false);
}

// The bow lies beyond the shaft's left end, at x -0.32, while the shaft runs from -0.19 to 0.43.
// The key's middle is therefore off its origin, and KeyOverSlot corrects for that.
Transform* BuildKeyModel(Transform* parent) {
    const ChestLook& k = Look();
    GameObject* key = GameObject::Create("Key", parent);
    Transform* t = key->transform();
    Piece(t, "Bow", k.ring, k.band, {-0.32f, 0.f, 0.f}, Vector3(0.9f))->SetLocalEulerAngles({90.f, 0.f, 0.f});
    Piece(t, "Shaft", k.cube, k.band, {0.12f, 0.f, 0.f}, {0.62f, 0.09f, 0.09f});
    Piece(t, "Bit", k.cube, k.band, {0.36f, -0.1f, 0.f}, {0.09f, 0.2f, 0.09f});
    Piece(t, "Bit", k.cube, k.band, {0.22f, -0.08f, 0.f}, {0.07f, 0.15f, 0.09f});
    return t;
}

Transform* KeyOverSlot(RectTransform* slot, Transform* stageRoot, float fit, float spin, Vector3 pose) {
    // The follower moves and scales the holder; the fit scales the key inside it, so the slot's
    // pop and pulse animations still grow the key.
    GameObject* holder = GameObject::Create("KeyHolder", stageRoot);
    // The key is moved inside the fitted node so that its middle sits on the slot's centre.
    GameObject* fitted = GameObject::Create("KeyFit", holder->transform());
    Transform* key = BuildKeyModel(fitted->transform());
    std::vector<MeshRenderer*> parts;
    key->gameObject()->GetComponentsInChildren(parts, true);
    if (!parts.empty()) {
        // Renderer bounds are in world space, so the centre is taken back into the fitted node's
        // space before the key is shifted by its negative. This happens before the pose is
        // applied, while the key is still unturned.
        Bounds b = parts[0]->bounds();
        for (MeshRenderer* r : parts) b.Encapsulate(r->bounds());
        key->SetLocalPosition(-fitted->transform()->InverseTransformPoint(b.center));
    }
    auto* follower = slot->gameObject()->AddComponent<StageFollower>();
    // The fitter sizes the key, so the follower adds only the slot's scale; its default of 100
    // would multiply the fit.
    follower->size = 1.f;
    follower->spin = spin;
    follower->pose = pose;
    follower->SetModel(holder->transform());
    auto* box = CreateUiObject("KeyFit", slot->transform());
    box->Place({0.5f, 0.5f}, {0.f, 0.f}, {fit, fit});
    auto* fitter = box->gameObject()->AddComponent<CanvasElement3D>();
    fitter->parentTransform = fitted->transform();
    fitter->stage = stageRoot;
    fitter->canvasPerStageUnit = ModelStage::CanvasPerUnit;
    fitter->rendererToScale = parts;
    return holder->transform();
}

}  // namespace skylane
