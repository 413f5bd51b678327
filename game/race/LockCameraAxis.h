#pragma once
// Keeps the race camera's orientation on the player's mover heading after every stage of the
// camera pipeline, so the view does not wobble with the rider body; the follow offset is held in
// that heading's frame too.
#include "engine/render/CameraRig.h"

namespace skylane {

class OrientToTarget;

class LockCameraAxis : public engine::CameraRigExtension {
public:
    void SetOrientToTarget(OrientToTarget* o) { _orientToTarget = o; }
    OrientToTarget* GetOrientToTarget() const { return _orientToTarget; }
    bool WantsUpdates() const override { return false; }
    void PostPipelineStageCallback(engine::VirtualCamera* vcam, engine::CameraStage stage, engine::CameraState& state,
                                   float deltaTime) override;

private:
    OrientToTarget* _orientToTarget = nullptr;
};

}  // namespace skylane
