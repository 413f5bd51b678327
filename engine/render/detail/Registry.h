#pragma once
// Internal: the lists of enabled render components the frame renderer walks.
#include <vector>

namespace engine {
class MeshRenderer;
class Camera;
class Light;
class PostProcessVolume;
class ParticleSystem;
class CullGroup;
}  // namespace engine

namespace engine::detail {

struct RenderRegistry {
    std::vector<MeshRenderer*> renderers;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<PostProcessVolume*> volumes;
    std::vector<ParticleSystem*> particles;
    std::vector<CullGroup*> cullGroups;
};
RenderRegistry& Registry();

// Swap-remove helper keeping each item's index in step.
template <typename T>
void RegistryAdd(std::vector<T*>& v, T* item) {
    for (T* x : v)
        if (x == item) return;
    v.push_back(item);
}
template <typename T>
void RegistryRemove(std::vector<T*>& v, T* item) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == item) {
            v.erase(v.begin() + (long)i);
            return;
        }
}

}  // namespace engine::detail
