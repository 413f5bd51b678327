#pragma once
// Scales a 3D model so that it fits the rectangle of a UI element. The models of a screen stand on
// a stage whose origin is the canvas centre, `canvasPerStageUnit` canvas units to one of its local
// units (a camera shows the stage over the screen); without a stage the rectangle is measured in
// screen pixels. The fit is relative to the current scale, so fitting a model that already fits
// changes nothing.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Bounds.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

namespace skylane {

class CanvasElement3D : public engine::Component {
public:
    enum class Fit { height = 0, width = 1, best = 2 };

    engine::Transform* parentTransform = nullptr;
    bool autoUpdate = true;
    bool scaleOnStart = true;
    Fit fit = Fit::best;
    std::vector<engine::MeshRenderer*> rendererToScale;
    std::array<engine::Vector3, 4> cornersArray{};
    engine::Transform* stage = nullptr;
    float canvasPerStageUnit = 1.f;  // canvas units per local unit of the stage

    void Start() override;
    // Refits when the rectangle's size changes.
    void LateUpdate() override;

    void ScaleRenderer(float k);
    engine::Vector3 TargetScale(float k) const;
    float FittingScaleFactor() const;
    engine::Vector2 CalculateScaleFactor() const;
    engine::Bounds CreateUnifiedBounds(const std::vector<engine::MeshRenderer*>& renderers) const;
    engine::Bounds GetBoundsForRectTransform() const;
    static bool VectorNullCheck(engine::Vector2 v);
    static bool VectorNullCheck(engine::Vector3 v);
    static bool FloatNullCheck(float f);

private:
    engine::Vector2 _lastSize{-1.f};
};

}  // namespace skylane
