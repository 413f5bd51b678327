#pragma once
// The world's obstacle breaker: cuts the target into fragments from the scene's FragmentPool.
#include "engine/core/Component.h"

namespace skylane {

class SimpleMeshExploder : public engine::Component {
public:
    int cutCascades = 5;
    float explodeForce = 0.f;

    static SimpleMeshExploder* Instance() { return _instance.get(); }
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return false; }

    // Returns the number of fragments made.
    int Explode(engine::Transform* target);
    int FragmentsMade() const { return _fragmentsMade; }

private:
    int _fragmentsMade = 0;
    static inline engine::Weak<SimpleMeshExploder> _instance;
};

}  // namespace skylane
