/*
 * Holds the one set of fog, ambient and sky values that all cameras share, and works out how much
 * fog leaves visible at a distance. Reset repeats the initial values above it, so a changed
 * default must be edited in both places.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Material.h"

namespace engine {

bool RenderSettings::fog = false;
FogMode RenderSettings::fogMode = FogMode::Linear;
Color RenderSettings::fogColor = Color::FromHex(0xBFD4E6);
float RenderSettings::fogStartDistance = 0.f;
float RenderSettings::fogEndDistance = 300.f;
float RenderSettings::fogDensity = 0.01f;
Color RenderSettings::ambientLight = Color(0.35f, 0.38f, 0.45f);
std::shared_ptr<Material> RenderSettings::skybox;

void RenderSettings::Reset() {
    fog = false;
    fogMode = FogMode::Linear;
    fogColor = Color::FromHex(0xBFD4E6);
    fogStartDistance = 0.f;
    fogEndDistance = 300.f;
    fogDensity = 0.01f;
    ambientLight = Color(0.35f, 0.38f, 0.45f);
    skybox.reset();
}

float RenderSettings::FogFactor(float d) {
    if (!fog) return 1.f;
    switch (fogMode) {
        case FogMode::Linear:
            // With the default range of 0 to 300, a distance of 75 keeps 0.75. An empty or
            // reversed range becomes a hard edge at the end distance, which avoids dividing by
            // zero.
            return fogEndDistance > fogStartDistance
                       ? Mathf::Clamp01((fogEndDistance - d) / (fogEndDistance - fogStartDistance))
                       : (d < fogEndDistance ? 1.f : 0.f);
        case FogMode::Exponential: return Mathf::Exp(-fogDensity * d);
        case FogMode::ExponentialSquared: return Mathf::Exp(-(fogDensity * d) * (fogDensity * d));
    }
    return 1.f;
}

}  // namespace engine
