#pragma once
// Scene-wide lighting and atmosphere: fog, ambient light and the sky material.
#include <memory>

#include "engine/math/Mathf.h"

namespace engine {

class Material;

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    static bool fog;
    static FogMode fogMode;
    static Color fogColor;
    static float fogStartDistance, fogEndDistance;  // linear fog, metres from the camera
    static float fogDensity;                        // exponential fog
    static Color ambientLight;
    static std::shared_ptr<Material> skybox;  // a ShaderKind::Sky material, drawn behind everything
    static void Reset();
    // Fraction of the surface colour that survives fog at a distance (1 = no fog).
    static float FogFactor(float distance);
};

}  // namespace engine
