#pragma once
// The virtual camera rig. A brain on the real camera picks the live virtual camera (highest
// priority, then the most recently enabled) and runs its pipeline every frame in the CameraRig
// phase:
//   Body (follow target + offset in the target's frame, position damping)
//   -> Aim (look at the look-at target, rotation damping)
//   -> Noise (multi-channel Perlin shake scaled by AmplitudeGain / FrequencyGain)
//   -> Finalize.
// After every stage each extension on the virtual camera's object gets
// PostPipelineStageCallback(vcam, stage, state, dt) and may rewrite the raw pose.
// Final pose: RawPosition + PositionCorrection, RawOrientation * OrientationCorrection.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Mathf.h"

namespace engine {

class Transform;
class VirtualCamera;

struct CameraState {
    Vector3 RawPosition{0.f};
    Quaternion RawOrientation = Quat::Identity();
    Vector3 PositionCorrection{0.f};
    Quaternion OrientationCorrection = Quat::Identity();
    Vector3 ReferenceUp = Vec3::up;
    Vector3 FinalPosition() const { return RawPosition + PositionCorrection; }
    Quaternion FinalOrientation() const { return Quat::Mul(RawOrientation, OrientationCorrection); }
};

enum class CameraStage { Body, Aim, Noise, Finalize };

// Exponential damping: the part of `initial` covered in dt when 99% is covered in dampTime.
float Damp(float initial, float dampTime, float dt);

struct NoiseParams {
    float Frequency = 0.f;
    float Amplitude = 0.f;
    bool Constant = false;  // a cosine wave instead of Perlin noise
};
struct NoiseChannel {
    NoiseParams X, Y, Z;
};
// A shake profile: layers of noise per axis for position (metres) and rotation (degrees).
struct NoiseSettings {
    std::vector<NoiseChannel> PositionNoise;
    std::vector<NoiseChannel> OrientationNoise;
};

class CameraRigExtension : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    virtual void PostPipelineStageCallback(VirtualCamera* vcam, CameraStage stage, CameraState& state,
                                           float deltaTime) = 0;
};

class CameraNoise {
public:
    std::shared_ptr<NoiseSettings> m_NoiseProfile;
    float m_AmplitudeGain = 1.f;
    float m_FrequencyGain = 1.f;
    // Adds the shake to the state's corrections.
    void Apply(CameraState& state, float deltaTime);
    void Reset() { _initialized = false; }

private:
    bool _initialized = false;
    float _noiseTime = 0.f;
    Vector3 _offset{0.f};
};

class VirtualCamera : public Component {
public:
    int Priority = 10;
    Weak<GameObject> followObject, lookAtObject;  // set through SetFollow / SetLookAt
    void SetFollow(Transform* t);
    void SetLookAt(Transform* t);
    Transform* Follow() const;
    Transform* LookAt() const;

    Vector3 FollowOffset{0.f, 2.f, -6.f};  // in the follow target's frame
    Vector3 PositionDamping{1.f, 1.f, 1.f};  // seconds, per axis of the target's frame; 0 = none
    float RotationDamping = 0.f;             // seconds; 0 = snap
    // The brain copies the field of view onto the real camera; clip planes stay the camera's own.
    float FieldOfView = 60.f;  // vertical, degrees
    CameraNoise Noise;  // the shake; set Noise.m_AmplitudeGain at run time

    const CameraState& State() const { return _state; }
    // Runs the pipeline once (the brain does this each frame). dt < 0 snaps without damping.
    void InternalUpdateCameraState(float deltaTime);
    // Forget previous frames (next update snaps).
    void PreviousStateIsValid(bool valid) { _hasPrevious = valid; }

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }

    uint64_t activationStamp = 0;

private:
    void InvokeExtensions(CameraStage stage, float dt);
    CameraState _state;
    std::vector<CameraRigExtension*> _extensions;  // scratch
    bool _hasPrevious = false;
    Vector3 _previousRawPosition{0.f};
    Quaternion _previousRawOrientation = Quat::Identity();
};

// Sits on the object with the real Camera and moves it to the live virtual camera's pose.
class CameraBrain : public Component {
public:
    VirtualCamera* ActiveVirtualCamera() const;
    void ManualUpdate(float deltaTime);
    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    // All enabled brains step once (the CameraRig phase calls this).
    static void UpdateAll(float deltaTime);
};

}  // namespace engine
