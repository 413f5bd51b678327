#pragma once
// A CPU particle emitter drawn as camera-facing quads, one draw per system. It simulates in game
// time in LateUpdate, with draws from engine::Random so seeded runs repeat. Child systems (particle
// systems on child objects) play, stop and clear with their parent.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace engine {

class CullGroup;
class Material;

struct GradientKey {
    float time;  // 0..1 of the particle's life
    Color color;
};
// Piecewise-linear colour over a particle's life.
struct Gradient {
    // Its keys' storage comes from the block pools, as its system's does.
    std::vector<GradientKey, PoolAllocator<GradientKey>> keys{{0.f, Color::White()}, {1.f, Color::White()}};
    Color Evaluate(float t) const;
};
struct CurveKey {
    float time, value;
};
// Piecewise-linear number over a particle's life (size multiplier).
struct LinearCurve {
    std::vector<CurveKey, PoolAllocator<CurveKey>> keys{{0.f, 1.f}, {1.f, 1.f}};
    float Evaluate(float t) const;
};

enum class EmitterShape { Cone, Sphere, Box };
enum class StopAction { None, Disable, Destroy };  // Disable: deactivate the object when finished
enum class SimulationSpace { Local, World };

struct Burst {
    float time = 0.f;  // seconds after Play
    int count = 10;
};

// Size and colour follow from the age (ParticleSystem::SizeOf, ColorOf): they are worked out where a
// particle is drawn, not at every step of every particle.
struct Particle {
    Vector3 position, velocity;
    float age, lifetime;
};

class ParticleSystem : public Component {
public:
    // main
    float duration = 5.f;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 2.f;
    float startSpeedMin = 5.f, startSpeedMax = 5.f;
    float startSize = 0.5f;
    Color startColor = Color::White();
    float gravityModifier = 0.f;  // times 9.81 m/s² downward
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::World;
    StopAction stopAction = StopAction::None;
    // emission
    float rateOverTime = 10.f;  // particles per second
    std::vector<Burst> bursts;
    // shape (emission along the object's +Y for a cone... +Z forward is the cone axis)
    EmitterShape shape = EmitterShape::Cone;
    float coneAngle = 25.f;  // degrees from the axis
    float radius = 0.1f;     // cone base or sphere radius
    Vector3 boxSize{1.f};
    // over lifetime
    Gradient colorOverLifetime;
    LinearCurve sizeOverLifetime;

    std::shared_ptr<Material> material;  // Unlit or Additive; null draws plain white alpha quads

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    // Share of the rate and bursts that is emitted (the low-end mode halves it); 1 = as authored.
    static float emissionScale;
    // Makes room for as many particles as the settings can keep alive at once, so that playing
    // allocates nothing (Play does it too; pools call it when they make an instance). A system
    // whose settings change while it plays names its own count (at most maxParticles).
    void Reserve(int count = -1);
    bool IsPlaying() const { return _playing; }
    // Playing or still holding particles (children included).
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return (int)_particles.size(); }
    // Buffers of up to 1 kB (about 20 particles: most bursts) come from the block pools.
    using ParticleList = std::vector<Particle, PoolAllocator<Particle>>;
    const ParticleList& particles() const { return _particles; }
    // A particle just emitted has the start size and colour; later, those times its age's share of
    // the over-lifetime curves.
    float SizeOf(const Particle& p) const {
        return p.age > 0.f ? startSize * sizeOverLifetime.Evaluate(p.age / p.lifetime) : startSize;
    }
    Color ColorOf(const Particle& p) const {
        return p.age > 0.f ? startColor * colorOverLifetime.Evaluate(p.age / p.lifetime) : startColor;
    }
    float time() const { return _time; }
    // Advances the simulation by dt seconds (LateUpdate calls it with the frame's delta).
    void Simulate(float dt);

    // Emitting from a bone of a moving rig brings the bone chain's world pose up to date every
    // frame, seen or not. While `group` was out of view at the last camera pass, this emits from
    // `anchor` (an ancestor) with the offset it had from it when the group went out of view. Only
    // for an anchor whose subtree holds still while the group is out of view (a rig whose animator
    // skips its pose with the same group); a re-parenting anywhere or a move of this system's own
    // object drops the offset. Both sit on this object or above it. Null stops it.
    void EmitFromWhileUnseen(const CullGroup* group, const Transform* anchor);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    int registryIndex = -1;

private:
    void EmitOne();
    // The world pose particles start from: this object's, or the anchor's times the kept offset.
    struct EmitPose {
        Vector3 position, scale;
        Quaternion rotation;
    };
    bool UnseenPose(EmitPose& pose);
    void ForChildren(const std::function<void(ParticleSystem*)>& fn) const;
    ParticleList _particles;
    bool _playing = false;
    bool _wasAlive = false;
    float _time = 0.f;            // since Play, wraps with looping
    float _emitAccumulator = 0.f;
    size_t _nextBurst = 0;
    // The cone's spread, tan(coneAngle), kept for the angle it was worked out for.
    float _spreadAngle = -1.f, _spread = 0.f;
    const CullGroup* _unseenGroup = nullptr;
    const Transform* _unseenAnchor = nullptr;
    // This object's pose in the anchor's space, and what it was taken under.
    bool _offsetKept = false;
    uint64_t _offsetHierarchy = 0;
    Vector3 _offsetOwnPosition{0.f};
    Quaternion _offsetOwnRotation = Quat::Identity();
    EmitPose _offset{};
};

}  // namespace engine
