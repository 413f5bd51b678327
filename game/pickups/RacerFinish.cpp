/*
 * Carries racers through the end of a run and through the hover before the start. Finish picks the
 * landing spot, FinishAnimation builds the curve and starts three tweens that move and turn the
 * body, and OnLanded runs when the position tween completes. The place is read once at take-off
 * and kept, so landing celebrates that result. The finished flag must be set before the layer
 * changes, which do nothing without it. The hover part is independent and shares no state with the
 * flight.
 */
#include "game/pickups/RacerFinish.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/character/AppearanceIds.h"
#include "game/race/RaceContext.h"
#include "game/pickups/PlatformAttribute.h"
#include "game/pickups/RiderPlayer.h"
#include "game/progression/LevelController.h"
#include "game/progression/PlayerController.h"
#include "game/race/RiderAnimation.h"
#include "game/race/RiderSystem.h"

namespace skylane {
using namespace engine;

namespace {
// Cubic Bézier with Bernstein weights: t = 0 gives a, t = 1 gives d, and b and c only pull the
// curve towards themselves.
Vector3 Cubic(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float t) {
    const float u = 1.f - t;
    return a * (u * u * u) + b * (3.f * u * u * t) + c * (3.f * u * t * t) + d * (t * t * t);
}

// Depth-first search that tests t itself before its children and returns the first match, or null
// when the whole subtree has none.
GameObject* FindNamed(Transform* t, const std::string& name) {
    if (t->gameObject()->name == name) return t->gameObject();
    for (Transform* c : t->children())
        if (GameObject* g = FindNamed(c, name)) return g;
    return nullptr;
}
}  // namespace

Vector3 FinishSpline::Evaluate(float t) const {
    // Split the parameter by the lengths of the two chords so the speed stays even.
    const float a = Vec3::Distance(start, middle), b = Vec3::Distance(middle, end);
    // With chords of 6 and 2 units the split is 0.75, so t = 0.375 is halfway (s = 0.5) through
    // the first piece. When all three anchors coincide, 0.5 avoids dividing zero by zero.
    const float split = a + b > 0.f ? a / (a + b) : 0.5f;
    t = Mathf::Clamp01(t);
    if (t <= split && split > 0.f) {
        const float s = t / split;
        return Cubic(start, Vec3::Lerp(start, middleIn, 0.5f), middleIn, middle, s);
    }
    const float s = split < 1.f ? (t - split) / (1.f - split) : 1.f;
    return Cubic(middle, middleOut, Vec3::Lerp(middleOut, end, 0.5f), end, s);
}

void RacerFinish::Awake() {
    // A negative layer number makes the matching ChangeLayer method return without touching the
    // object.
    _overlayLayer = LayerMask::NameToLayer("Overlay");
    _obstacleLayer = LayerMask::NameToLayer("Obstacles");
    _treasure =
        LevelController::OnTreasureShowup.Subscribe([this](const rx::Unit&) { ChangeLayerToObstacle(); });
}

void RacerFinish::OnDestroy() {
    // The subscription captures this component, so it must end here, or a later treasure event
    // would call into a destroyed object.
    if (_treasure) _treasure->Dispose();
    _straighten.Kill();
    _face.Kill();
    _arc.Kill();
}

void RacerFinish::Finish() {
    _transform = transform();
    _isPlayer = GetComponent<RiderPlayer>() != nullptr;
    _platform = PlatformAttribute::Current();
    _rigidbody = GetComponent<Rigidbody>();
    _system = GetComponent<RiderSystem>();
    if (!_platform) {
        // Nowhere to fly to: the racer stays where it is, and the player's race still ends.
        Log::Warning("RacerFinish: no winners' platform in the scene; {} stays where it is",
                     gameObject()->name);
        if (_isPlayer && _system && _system->Race())
            if (PlayerController* pc = _system->Race()->Player()) {
                // Without a flight there is no landing to call Finish on the controller, so both
                // notifications are sent here, in the same order as in a normal finish.
                pc->OnFinishTriggered(_system->GetPlace() == 1);
                pc->Finish();
            }
        return;
    }
    // A bot's call takes the place off the platform's list, so no other bot is given the same one.
    _target = _isPlayer ? _platform->GetSpecialPlace() : _platform->GetPlace();
    float height = 1.8f;
    if (auto* capsule = GetComponent<CapsuleCollider>()) height = capsule->height();
    // Raises the target from the platform's surface to the body's position: a 1.8 unit capsule
    // ends 1.44 units up.
    _target += Vec3::up * (0.8f * height);
    if (_rigidbody) _rigidbody->SetVelocity(Vector3(0.f));
    _finished = true;
    _landed = false;
    FinishAnimation();
}

void RacerFinish::FinishAnimation() {
    const Vector3 from = _transform->position();
    if (Camera* cam = Camera::Main()) {
        const Vector3 look = cam->transform()->position() - from;
        // Only the yaw is kept, so the racer turns to the camera without leaning up or down at it.
        // A zero vector has no direction, hence the check before it.
        if (Vec3::SqrMagnitude(look) > 0.f)
            _cameraFacingRotation.y = Quat::ToEuler(Quat::LookRotation(look, Vec3::up)).y;
    }
    _isFirst = _system && _system->GetPlace() == 1;

    FinishSpline& spline = _spline;
    const float h = Random::Range(minSplineHeight, maxSplineHeight);
    spline.start = from;
    spline.middle = _target + Vec3::up * h;
    // The handle lies a tenth of the way back to the start, then 3 units up. From (0, 0, 0) to a
    // middle of (0, 10, 20) it is (0, 10, 20) + (0, -1, -2) + (0, 3, 0) = (0, 12, 18).
    spline.end = _target;
    // The middle anchor's handles, in world axes: one rising out of the climb, one heading on.
    spline.middleIn = spline.middle + (from - spline.middle) * 0.1f + Vec3::up * 3.f;
    spline.middleOut = spline.middle + (_target - spline.middle) * 0.1f + Vec3::forward * 3.f;

    // A repeated finish must not leave two sets of tweens writing the same transforms.
    _straighten.Kill();
    _face.Kill();
    _arc.Kill();
    if (orientationRoot) _straighten = Tweens::LocalRotate(orientationRoot, Vector3(0.f), 0.8f * duration);
    const float r = Random::Range(-1.f, 1.f);
    // The yaw varies by up to 20 degrees either side of the camera, and the turn ends at 90 % of
    // the flight, before touchdown.
    _face = Tweens::Rotate(_transform, _cameraFacingRotation + Vec3::up * (r * 20.f), 0.9f * duration);
    // OnDestroy kills the flight, so the closure never outlives this component.
    _arc = Tweens::To([] { return 0.f; }, [this](float t) { _transform->SetPosition(_spline.Evaluate(t)); }, 1.f,
                      duration)
               .SetEase(Ease::OutQuad)
               .OnComplete([this] { OnLanded(); });

    if (_isPlayer) {
        ChangeLayerToOverlay();
        if (_system && _system->Race())
            if (PlayerController* pc = _system->Race()->Player())
                pc->OnFinishTriggered(_isFirst);
    }
}

void RacerFinish::OnLanded() {
    _landed = true;
    if (_rigidbody) {
        // Physics takes the body back from the tween here; zeroing the velocity makes it settle
        // from rest.
        _rigidbody->SetUseGravity(true);
        _rigidbody->SetVelocity(Vector3(0.f));
    }
    IRiderAnimation* character = _system ? _system->RacerSkinner() : GetComponent<IRiderAnimation>();
    // The jetpack stops: its flames go out.
    if (character)
        character->StopJetpack();
    else if (GameObject* flame = FindNamed(_transform, "Flame"))
        flame->SetActive(false);
    PlayerController* pc = _system && _system->Race() ? _system->Race()->Player() : nullptr;
    if (_isPlayer && pc) pc->Finish();
    if (_isFirst) {
        // The player's chosen win animation is used if its name parses; a bot, or a player whose
        // name does not parse, gets one of the three in the array.
        std::optional<Win> win = _isPlayer && pc ? ParseWin(pc->WinnerAnimation().Value()) : std::nullopt;
        if (!win) {
            static constexpr std::array<Win, 3> BotWins = {Win::Win01, Win::Win02, Win::Win03};
            win = BotWins[(size_t)Random::Range(0, 3)];
        }
        _animation = std::string(ToString(*win));
        if (character) character->ChangeToWinAnimation(*win, true);
    } else {
        const Loose loose = Random::Range(0, 2) == 0 ? Loose::Loose01 : Loose::Loose02;
        _animation = std::string(ToString(loose));
        if (character) character->ChangeToLooseAnimation(loose, true);
    }
}

void RacerFinish::ChangeLayerToObstacle() {
    // The treasure event reaches each subscribed racer, but those still racing must keep their
    // layer.
    if (!_finished || !_transform || _obstacleLayer < 0) return;
    _transform->gameObject()->SetLayerRecursively(_obstacleLayer);
}

void RacerFinish::ChangeLayerToOverlay() {
    if (!_finished || !_transform || _overlayLayer < 0) return;
    _transform->gameObject()->SetLayerRecursively(_overlayLayer);
}

void RacerHangout::OnDestroy() {
    _moveAnimation.Kill();
    _rotatingAnimation.Kill();
}

// Saves the pose, then bobs between it and one random point until stopped. With a circle sample of
// (0.6, -0.8) and a distance of 2, that point is 1.2 units right and 1.6 down.
void RacerHangout::StartHanging() {
    Transform* t = transform();
    _originalPosition = t->position();
    _originalRotation = t->rotation();
    const Vector2 c = Random::InsideUnitCircle();
    const Vector3 target =
        _originalPosition + Vec3::right * (c.x * hangoutDistance) + Vec3::up * (c.y * hangoutDistance);
    _moveAnimation.Kill();
    _rotatingAnimation.Kill();
    _moveAnimation = Tweens::Move(t, target, duration).SetEase(Ease::OutQuad).SetLoops(-1, LoopType::Yoyo);
    _rotatingAnimation = Tweens::Rotate(t, _cameraFacingRotation, 0.5f * duration);
}

// Turns the racer back to its saved rotation; the position stays wherever the bob had got to.
void RacerHangout::StopHanging() {
    _moveAnimation.Kill();
    _rotatingAnimation.Kill();
    Transform* t = transform();
    _rotatingAnimation = Tweens::Rotate(t, Quat::ToEuler(_originalRotation), 0.5f * duration);
}

}  // namespace skylane
