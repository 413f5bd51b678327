#pragma once
// Short effects played from a pool: every kind's instances are made when the pool wakes, stopped
// and hidden; Play takes the first hidden one. Only when every instance of a kind is playing is
// one more made (and kept). An instance goes back by hiding itself when it finishes (its systems'
// stop action). The first pool of a scene is the Instance; a later one removes itself.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "game/fx/ParticleFx.h"

namespace engine {
class ParticleSystem;
}

namespace skylane {

struct ParticleItem {
    int size = 1;               // instances made in advance
    engine::Template particle;  // the effect (its root or children carry ParticleSystems)
    ParticleFx fxType = ParticleFx::PickupFx;
};

class ParticlePool : public engine::Component {
public:
    std::vector<ParticleItem> fxPoolTemplates;

    static ParticlePool* Instance() { return _instance.get(); }

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    void Play(const engine::Vector3& position, ParticleFx type);

    // Instances of a kind (playing or idle); 0 for a kind without an entry.
    int InstanceCount(ParticleFx type) const;
    engine::GameObject* InstanceAt(ParticleFx type, int i) const;

private:
    // One pooled effect with its particle systems, found once so that playing it allocates nothing.
    struct Pooled {
        engine::GameObject* go = nullptr;
        std::vector<engine::ParticleSystem*> systems;
    };
    Pooled Create(const ParticleItem& item);
    static void PlayAt(const Pooled& fx, const engine::Vector3& position);

    std::array<std::vector<Pooled>, ParticleFxCount> _pool;
    std::array<bool, ParticleFxCount> _has{};
    static inline engine::Weak<ParticlePool> _instance;
};

}  // namespace skylane
