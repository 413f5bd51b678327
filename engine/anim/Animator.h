#pragma once
// The animator: a component on a model's root that plays a shared AnimatorController on the bones
// found by name among the root's descendants. Every enabled animator is advanced once per frame
// after the deferred tasks and before the components' LateUpdate (so LateUpdate sees this frame's
// pose), by Time::DeltaTime() seconds x speed:
//   1. the current state's time advances by dt x the state's speed (a crossfade's source too);
//   2. the first transition whose conditions hold (from the current state, then from any state)
//      starts a crossfade of `duration` seconds to its target at time 0, and resets the triggers
//      it tested; one started during a crossfade fades from the pose shown at that moment;
//   3. the states are sampled into preallocated poses: a clip at its time, a 2D blend by gradient
//      bands over its two float parameters; the crossfade mixes source and target linearly;
//   4. the pose is written to the bones: local rotation = pose rotation (rest is identity), local
//      position = rest + offset x hip height (metres: offsets are authored for a hip height of 1).
//      With root motion on, the horizontal part of the root bone's offset moves the model root by
//      its change since the last frame instead of moving the root bone.
// Parameters are addressed by id (StringToHash of the name). Nothing allocates once bound.
// With CullWith(group), a frame after the last camera pass found the group wholly out of view
// skips steps 3 and 4 (the clock, parameters, transitions and triggers go on as always); the pass
// that finds the group in view again samples and writes the pose before its renderers are
// tested, so what is drawn is what it would have been. Until then the bones hold an older pose.
// With PoseRateFrom(lod), while the group draws its coarser meshes (a figure that small on screen)
// steps 3 and 4 run only every second frame; animators take turns, half of them on even frames.
// On a frame it poses, the pose is the same as if it had posed every frame.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/render/CullGroup.h"

namespace engine {

class LodGroup;

class Animator : public Component, public CullGroupWatcher {
public:
    // FNV-1a of the name: stable across runs and builds.
    static int StringToHash(std::string_view name);

    float speed = 1.f;
    bool applyRootMotion = false;
    // Name of the bone whose offset is the root motion and whose rest height is the hip height.
    std::string rootBone = "Hips";

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return _controller.get(); }
    // Finds the bones again (after the model under the root changed). Missing bones are skipped.
    void Rebind();
    bool IsBound() const { return _bound; }
    int BoundBoneCount() const;

    // Parameters; an unknown id or a parameter of another kind is ignored (getters give 0).
    void SetFloat(int id, float v);
    void SetInteger(int id, int v);
    void SetBool(int id, bool v);
    void SetTrigger(int id);
    void ResetTrigger(int id);
    float GetFloat(int id) const;
    int GetInteger(int id) const;
    bool GetBool(int id) const;  // also a trigger's pending state

    // Skip the pose while `group` (an ancestor holding the model) was out of view; null stops it.
    // Never used with root motion (its shift is worked out frame by frame).
    void CullWith(CullGroup* group);
    const CullGroup* CulledBy() const { return _cullGroup; }
    // Pose every second frame while `lod` (on an ancestor, so it outlives this) draws coarser
    // than level 0; null poses every frame. Root motion poses every frame regardless. Animators
    // given a group take turns in the order they were given one.
    void PoseRateFrom(const LodGroup* lod);
    // Whether the bones hold an older pose than the state now shows.
    bool PoseStale() const { return _poseStale; }
    // Samples and writes the pose now if it was skipped.
    void CatchUp();
    // A pose skipped for the rate is not caught up: being in view is what that skip is for.
    void GroupInView() override {
        if (_staleUnseen) CatchUp();
    }
    void GroupGone() override { _cullGroup = nullptr; }

    // One frame: transitions, time, sampling, bones (the frame loop calls it; tests may too).
    void Advance(float dt);
    // Back to the default state at time 0 with the parameters at their defaults.
    void ResetToDefault();

    int CurrentState() const { return _current; }
    std::string_view CurrentStateName() const;
    float CurrentStateTime() const { return _currentTime; }  // seconds
    float NormalizedTime() const;  // state time / length, not wrapped
    bool IsInTransition() const { return _fadeDuration > 0.f; }
    float TransitionProgress() const;  // 0..1 while in a transition
    const Pose& Output() const { return _output; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

private:
    int Param(int id) const;
    // Every write of a parameter value: one a transition tests marks the transitions for a look.
    void Write(size_t i, float v);
    bool ConditionsHold(const AnimatorTransition& t, float normalizedTime) const;
    void StartTransition(const AnimatorTransition& t);
    void SampleState(int state, float time, Pose& out);
    void Apply();
    void SamplePose();
    void PoseNow();
    void LetGoOfGroup();
    bool SkipsThisFrame();

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<float> _values;  // per parameter; bools and triggers as 0/1
    // Transitions without an exit time depend on the state and the tested parameters alone: while
    // neither changed since a frame that found none to take, none is taken now either.
    std::vector<uint8_t> _tested;  // per parameter: some transition's condition reads it
    uint32_t _testedVersion = 0, _seenVersion = 0;
    int _seenState = -1;
    std::vector<Transform*> _bones;  // per bone slot, null when missing
    std::vector<Vector3> _restPositions;
    Pose _output, _source, _frozen, _scratch;
    std::vector<float> _weights;
    int _rootSlot = -1;
    float _hipHeight = 1.f;
    Vector3 _lastRoot{0.f};
    bool _rootPrimed = false;
    bool _bound = false;
    CullGroup* _cullGroup = nullptr;
    const LodGroup* _detail = nullptr;
    bool _poseStale = false;
    bool _staleUnseen = false;  // the skip was for being out of view
    uint8_t _turn = 0;  // frames posed at the lower rate: this one's parity
    uint32_t _frames = 0;

    int _current = -1;
    float _currentTime = 0.f;
    int _sourceState = -1;  // -1 while fading from the frozen pose
    float _sourceTime = 0.f;
    float _fadeElapsed = 0.f, _fadeDuration = 0.f;
};

}  // namespace engine
