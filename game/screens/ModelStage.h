#pragma once
// 3D models shown on a screen. The stage is a spot far below the race, seen by a camera of its own
// that renders into a texture drawn full-screen on the screen's canvas, over an opaque backdrop of
// the screen's colour. The stage's origin is the canvas centre (x right, y up, z away from the
// viewer) and one stage unit is CanvasPerUnit canvas units, so a model at PointOver(element)
// appears over that element.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Mathf.h"

namespace engine {
class Camera;
class GameObject;
class RawImage;
class RenderTexture;
class Transform;
class RectTransform;
}  // namespace engine

namespace skylane {

struct ModelStage {
    // World units per canvas unit on the stage.
    static constexpr float UnitScale = 0.01f;
    // Stage centre, far from any track.
    static constexpr engine::Vector3 Origin{0.f, -20000.f, 0.f};
    static constexpr float FieldOfView = 30.f;
    // Canvas units per stage unit: the chest and key models are authored at this scale.
    static constexpr float CanvasPerUnit = 2.6f;

    engine::Transform* root = nullptr;  // parent of the models; local units are canvas units
    engine::Camera* camera = nullptr;
    engine::RawImage* image = nullptr;  // full-screen under the canvas parent given to Build

    // Builds the stage (its objects under `owner`, so they go with it) and the image under `canvas`.
    static ModelStage Build(engine::Transform* owner, engine::Transform* canvas, engine::Color backdrop);
    // Shows the stage only in the band of the canvas from `top` down `height` units: the camera
    // narrows to that band and renders a texture of its shape, `pixelWidth` pixels wide, that the
    // image draws over the band alone. Models keep their places and sizes on the screen; a software
    // renderer then pays for the band's pixels only.
    void Crop(float top, float height, int pixelWidth);
    // The stage point (local units) over the centre of a UI element.
    static engine::Vector3 PointOver(engine::RectTransform* element, float depth = 0.f);
};

// The treasure chest: a body with its lid as a child (the lid turns about its back edge). Both are
// about one unit across, so a scale of 60 makes a chest 60 canvas units wide.
struct ChestModel {
    engine::Transform* body = nullptr;
    engine::Transform* lid = nullptr;
    static ChestModel Build(engine::Transform* parent);
};

// Keeps a model on the stage over this UI element: same place, its size times the element's scale,
// shown while the element is; posed by `pose` (Euler degrees) and turning about its up axis when
// `spin` is set (degrees/s).
class StageFollower : public engine::Component {
public:
    void SetModel(engine::Transform* model);
    float size = 100.f;
    float depth = -25.f;
    float spin = 0.f;
    engine::Vector3 pose{0.f};
    void LateUpdate() override;
    void OnDisable() override;
    void OnEnable() override;

private:
    engine::Weak<engine::GameObject> _model;
    float _angle = 0.f;
};

// A key about one unit long, lying across the screen.
engine::Transform* BuildKeyModel(engine::Transform* parent);

// A key model on the stage `stageRoot` over `slot`: it follows the slot (place, scale, shown with
// it) and a CanvasElement3D fits it into a `fit` x `fit` box in the slot's middle.
engine::Transform* KeyOverSlot(engine::RectTransform* slot, engine::Transform* stageRoot, float fit, float spin,
                               engine::Vector3 pose = engine::Vector3(0.f));

}  // namespace skylane
