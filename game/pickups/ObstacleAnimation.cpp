/*
 * Starts endless linear tweens on the obstacle's transform in Awake and kills them in OnDestroy;
 * the public fields are read only in Awake, so set them before it runs.
 */
#include "game/pickups/ObstacleAnimation.h"

#include "engine/core/GameObject.h"

namespace skylane {
using namespace engine;

void ObstacleAnimation::Awake() {
    const LoopType loop = pingPong ? LoopType::Yoyo : LoopType::Restart;
    Transform* t = transform();
    if (Vec3::Magnitude(rotation) > 0.f)
        _rotate = Tweens::LocalRotate(t, rotation, duration, RotateMode::LocalAxisAdd)
                      .SetEase(Ease::Linear)
                      .SetDelay(delay)
                      .SetLoops(-1, loop);
    if (Vec3::Magnitude(movement) > 0.f) {
        // The target counts from the starting place: movement 2 from x = 3 ends at x = 5.
        const Vector3 start = t->localPosition();
        _move = Tweens::LocalMove(t, start + movement, duration)
                    .SetEase(Ease::Linear)
                    .SetDelay(delay)
                    .SetLoops(-1, loop);
    }
}

void ObstacleAnimation::OnDestroy() {
    _rotate.Kill();
    _move.Kill();
}

}  // namespace skylane
