/*
 * Enters renderers, lights and volumes in the shared registry lists as they are enabled, and
 * answers lookups from those lists. The light and motion blur lookups walk their list on every
 * call, so they follow each change of state at once. A renderer also makes two things on demand:
 * its own material and its world box.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/detail/Registry.h"

namespace engine {

void MeshRenderer::OnEnable() { detail::RegistryAddCounted(detail::Registry().renderers, this); }
void MeshRenderer::OnDisable() { detail::RegistryRemoveCounted(detail::Registry().renderers, this); }
void MeshRenderer::OnDestroy() { detail::RegistryRemoveCounted(detail::Registry().renderers, this); }

// The clone replaces sharedMaterial, so after the first call this renderer no longer shares a
// material with the others that held the old one. Later calls return the same clone, which
// sharedMaterial owns.
Material* MeshRenderer::material() {
    if (!sharedMaterial) return nullptr;
    if (!_ownsMaterial) {
        sharedMaterial = sharedMaterial->Clone();
        _ownsMaterial = true;
    }
    return sharedMaterial.get();
}

// The slow path of bounds(), also taken when there is no mesh, which gives an empty box at the
// object's position.
Bounds MeshRenderer::Rebound() const {
    const Transform* t = gameObject()->transform();
    if (!sharedMesh) return Bounds(t->position(), Vector3(0.f));
    uint32_t tv = t->version();
    if (_boundsMesh != sharedMesh.get() || _boundsTransformVersion != tv ||
        _boundsMeshVersion != sharedMesh->version()) {
        _worldBounds = TransformBounds(sharedMesh->bounds(), t->localToWorldMatrix());
        _boundsMesh = sharedMesh.get();
        _boundsTransformVersion = tv;
        _boundsMeshVersion = sharedMesh->version();
    }
    return _worldBounds;
}

void Light::OnEnable() { detail::RegistryAdd(detail::Registry().lights, this); }
void Light::OnDisable() { detail::RegistryRemove(detail::Registry().lights, this); }
Light* Light::Main() {
    for (Light* l : detail::Registry().lights)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void PostProcessVolume::OnEnable() { detail::RegistryAdd(detail::Registry().volumes, this); }
void PostProcessVolume::OnDisable() { detail::RegistryRemove(detail::Registry().volumes, this); }
// The strongest volume wins and blurs do not add up: intensity 0.8 at weight 0.5 gives 0.4, and
// beats 0.3 at full weight.
float PostProcessVolume::ActiveMotionBlur() {
    float best = 0.f;
    for (PostProcessVolume* v : detail::Registry().volumes) {
        if (!v->isActiveAndEnabled() || !v->hasMotionBlur || !v->motionBlur.enabled) continue;
        best = Mathf::Max(best, Mathf::Clamp01(v->motionBlur.intensity) * Mathf::Clamp01(v->weight));
    }
    return best;
}

}  // namespace engine
