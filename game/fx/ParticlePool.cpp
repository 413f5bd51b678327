#include "game/fx/ParticlePool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"

namespace skylane {
using namespace engine;

void ParticlePool::Awake() {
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
        _has[(size_t)k] = true;
        auto& list = _pool[(size_t)k];
        list.reserve((size_t)item.size * 2 + 4);
        for (int i = 0; i < item.size; ++i)
            if (GameObject* fx = Create(item)) {
                std::vector<ParticleSystem*> systems;
                fx->GetComponentsInChildren(systems, true);
                for (ParticleSystem* s : systems) s->Stop(false);
                fx->SetActive(false);
                list.push_back(fx);
            }
    }
}

void ParticlePool::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
}

GameObject* ParticlePool::Create(const ParticleItem& item) {
    GameObject* fx = Instantiate(item.particle, transform());
    if (fx) fx->name += "(pooled)";
    return fx;
}

void ParticlePool::PlayAt(GameObject* fx, const Vector3& position) {
    fx->transform()->SetPosition(position);
    fx->SetActive(true);
    if (auto* ps = fx->GetComponent<ParticleSystem>()) {
        ps->Play(true);
    } else {
        std::vector<ParticleSystem*> systems;
        fx->GetComponentsInChildren(systems, true);
        for (ParticleSystem* s : systems) s->Play(false);
    }
}

void ParticlePool::Play(const Vector3& position, ParticleFx type) {
    const int k = static_cast<int>(type);
    if (k < 0 || k >= ParticleFxCount || !_has[(size_t)k]) return;
    auto& list = _pool[(size_t)k];
    for (GameObject* fx : list)
        if (!fx->activeSelf()) {
            PlayAt(fx, position);
            return;
        }
    for (const ParticleItem& item : fxPoolTemplates)
        if (item.fxType == type && item.particle) {
            GameObject* fx = Create(item);
            if (!fx) return;
            PlayAt(fx, position);
            list.push_back(fx);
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
    return _pool[(size_t)k][(size_t)i];
}

}  // namespace skylane
