#pragma once
// The finish flight: once a racer is through the finish trigger it is taken off the track and
// flown along a three-anchor arc onto the winners' platform (the player to the special place,
// a bot to a free place), straightening its tilt and turning to face the camera on the way. On
// landing gravity takes over, the jetpack stops and the racer celebrates if it was first. The
// player's flight is drawn over the world and its landing ends the race.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"
#include "engine/rx/Disposable.h"
#include "engine/tween/Tween.h"
#include "game/race/RacerController.h"

namespace engine {
class Rigidbody;
}

namespace skylane {

class RiderSystem;
class PlatformAttribute;
class RiderPlayer;

// The arc's curve: two cubic pieces meeting at the middle anchor, each leaving or entering it
// along that anchor's handle. A plain value kept by the racer, so a finish creates no object.
struct FinishSpline {
    engine::Vector3 start{0.f}, middle{0.f}, end{0.f};
    engine::Vector3 middleIn{0.f}, middleOut{0.f};  // the middle anchor's incoming and outgoing handles
    engine::Vector3 Evaluate(float t) const;
};

class RacerFinish : public engine::Component {
public:
    float duration = 1.f;  // seconds of the flight
    engine::Transform* orientationRoot = nullptr;
    float minSplineHeight = 1.f, maxSplineHeight = 4.f;  // units of the arc's peak above the landing

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    void Finish();
    void ChangeLayerToObstacle();
    void ChangeLayerToOverlay();

    bool IsFinished() const { return _finished; }
    bool HasLanded() const { return _landed; }
    bool WasFirst() const { return _isFirst; }
    const engine::Vector3& Target() const { return _target; }
    const FinishSpline& Arc() const { return _spline; }
    // The celebration chosen on landing ("Win02", "Loose01", …).
    const std::string& Animation() const { return _animation; }

private:
    void FinishAnimation();
    void OnLanded();

    engine::Vector3 _cameraFacingRotation{0.f};
    engine::Transform* _transform = nullptr;
    engine::Rigidbody* _rigidbody = nullptr;
    RiderSystem* _system = nullptr;
    PlatformAttribute* _platform = nullptr;
    engine::Vector3 _target{0.f};
    FinishSpline _spline;
    bool _isPlayer = false;
    int _overlayLayer = -1, _obstacleLayer = -1;
    bool _finished = false, _landed = false, _isFirst = false;
    std::string _animation;
    engine::Tween _straighten, _face, _arc;
    engine::rx::Disposable _treasure;
};

// Before the race each racer bobs around its start place facing the camera.
class RacerHangout : public engine::Component, public IStartHover {
public:
    float hangoutDistance = 2.f;  // units
    float duration = 0.3f;        // seconds of one bob

    bool WantsUpdates() const override { return false; }
    void OnDestroy() override;
    void StartHanging() override;
    void StopHanging() override;
    bool IsHanging() const { return _moveAnimation.IsActive(); }

private:
    engine::Vector3 _originalPosition{0.f};
    engine::Quaternion _originalRotation = engine::Quat::Identity();
    engine::Tween _moveAnimation, _rotatingAnimation;
    engine::Vector3 _cameraFacingRotation{0.f, 180.f, 0.f};
};

}  // namespace skylane
