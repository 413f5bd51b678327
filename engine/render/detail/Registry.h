#pragma once
// Internal: the lists of enabled render components the frame renderer walks.
#include <cstdint>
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
    // Moves whenever a renderer or a cull group comes or goes, so lists built from these can tell.
    uint64_t version = 0;
};
RenderRegistry& Registry();

// Add and remove keep the list's order (the renderer draws in it).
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
// For the lists kept draw lists are built from (renderers, cull groups): a change moves the version.
template <typename T>
void RegistryAddCounted(std::vector<T*>& v, T* item) {
    RegistryAdd(v, item);
    ++Registry().version;
}
template <typename T>
void RegistryRemoveCounted(std::vector<T*>& v, T* item) {
    RegistryRemove(v, item);
    ++Registry().version;
}

}  // namespace engine::detail
