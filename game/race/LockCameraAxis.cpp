#include "game/race/LockCameraAxis.h"

#include "engine/core/Transform.h"
#include "game/race/OrientToTarget.h"

namespace skylane {

void LockCameraAxis::PostPipelineStageCallback(engine::VirtualCamera* vcam, engine::CameraStage stage,
                                               engine::CameraState& state, float) {
    if (!_orientToTarget) return;
    engine::Quaternion heading = _orientToTarget->LookRotation();
    // The follow target is the rider's visual root, pitched and banked with the flight: hold the
    // camera's offset in the heading's frame instead, so the view stays level behind the rider.
    if (stage == engine::CameraStage::Body && vcam && vcam->Follow())
        state.RawPosition = vcam->Follow()->position() + engine::Quat::Rotate(heading, vcam->FollowOffset);
    state.RawOrientation = heading;
}

}  // namespace skylane
