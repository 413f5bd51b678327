#pragma once
// A directional light: shines along its transform's forward. The first enabled one lights the scene.
#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace engine {

class Light : public Component {
public:
    Color color = Color::White();
    float intensity = 1.f;
    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    // The light that lights the scene, or null.
    static Light* Main();
};

}  // namespace engine
