/*
 * Keeps ready-made effect instances per kind and replays them at a position, so an effect costs no
 * creation unless its kind has run out. Awake fills the lists from fxPoolTemplates, Play picks
 * from them or grows them, and an instance's active flag alone tells whether it is free.
 */
#include "game/fx/ParticlePool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"

namespace skylane {
using namespace engine;

void ParticlePool::Awake() {
    // A refused pool returns before filling its lists, so its own Play finds no kind and does
    // nothing.
    if (ParticlePool* first = _instance.get(); first && first != this) {
        Destroy(gameObject());
        return;
    }
    _instance = this;
    for (const ParticleItem& item : fxPoolTemplates) {
        const int k = static_cast<int>(item.fxType);
        if (k < 0 || k >= ParticleFxCount || !item.particle) {
            Log::Warning("ParticlePool: entry for effect {} has no template; skipped", k);
            continue;
        }
        if (_has[(size_t)k]) {
            Log::Error("ParticlePool: effect {} is listed twice; the second entry is refused", k);
            continue;
        }
        // Set even when size is 0: such a kind starts empty and Play creates its instances on
        // demand.
        _has[(size_t)k] = true;
        auto& list = _pool[(size_t)k];
        // A size of 3 reserves room for 10, which leaves 7 late additions before the vector must
        // reallocate.
        list.reserve((size_t)item.size * 2 + 4);
        for (int i = 0; i < item.size; ++i) {
            Pooled fx = Create(item);
            if (!fx.go) continue;
            for (ParticleSystem* s : fx.systems) s->Stop(false);
            fx.go->SetActive(false);
            list.push_back(std::move(fx));
        }
    }
}

void ParticlePool::OnDestroy() {
    // A refused duplicate gets destroyed too, and must not clear the pointer to the pool in use.
    if (_instance.get() == this) _instance = nullptr;
}

ParticlePool::Pooled ParticlePool::Create(const ParticleItem& item) {
    Pooled fx;
    fx.go = Instantiate(item.particle, transform());
    if (!fx.go) return fx;
    fx.go->name += "(pooled)";
    fx.systems.reserve(4);  // an effect has a system or a few
    fx.go->GetComponentsInChildren(fx.systems, true);
    for (ParticleSystem* s : fx.systems) s->Reserve();
    return fx;
}

void ParticlePool::PlayAt(const Pooled& fx, const Vector3& position) {
    fx.go->transform()->SetPosition(position);
    fx.go->SetActive(true);
    for (ParticleSystem* s : fx.systems) s->Play(false);
}

void ParticlePool::Play(const Vector3& position, ParticleFx type) {
    const int k = static_cast<int>(type);
    if (k < 0 || k >= ParticleFxCount || !_has[(size_t)k]) return;
    auto& list = _pool[(size_t)k];
    for (const Pooled& fx : list)
        if (!fx.go->activeSelf()) {
            PlayAt(fx, position);
            return;
        }
    // Awake refused repeats, so the first match is the entry the list was filled from. The new
    // instance joins the list already playing and is reused once it hides itself.
    for (const ParticleItem& item : fxPoolTemplates)
        if (item.fxType == type && item.particle) {
            Pooled fx = Create(item);
            if (!fx.go) return;
            PlayAt(fx, position);
            list.push_back(std::move(fx));
            return;
        }
}

int ParticlePool::InstanceCount(ParticleFx type) const {
    const int k = static_cast<int>(type);
    return k >= 0 && k < ParticleFxCount ? (int)_pool[(size_t)k].size() : 0;
}

GameObject* ParticlePool::InstanceAt(ParticleFx type, int i) const {
    const int k = static_cast<int>(type);
    if (k < 0 || k >= ParticleFxCount || i < 0 || i >= (int)_pool[(size_t)k].size()) return nullptr;
    return _pool[(size_t)k][(size_t)i].go;
}

}  // namespace skylane
