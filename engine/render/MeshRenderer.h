#pragma once
// Draws a mesh with a material at its object's transform. Mesh and material are shared: many
// renderers may hold the same ones, and identical pairs are drawn in one instanced call.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"

namespace engine {

class LodGroup;
class Material;

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat)
        : sharedMesh(std::move(m)), sharedMaterial(std::move(mat)) {}
    std::shared_ptr<Mesh> sharedMesh;
    std::shared_ptr<Material> sharedMaterial;
    // Multiplied into this renderer's colour without touching the material, so renderers of one
    // mesh and material in different colours still draw in one instanced call.
    Color tint = Color::White();
    // When set, the mesh is drawn at the group's level of detail (its coarser stand-ins far away).
    // The group sits on this object or one above it, so it goes no earlier than the renderer.
    LodGroup* lodGroup = nullptr;
    // This renderer's own copy of the material (made on first use), leaving the shared one alone.
    Material* material();

    // The world-space box around the mesh, kept until the transform or the mesh changes (every
    // renderer is asked each frame; most have not moved).
    Bounds bounds() const {
        if (sharedMesh && _boundsMesh == sharedMesh.get() && _boundsMeshVersion == sharedMesh->version() &&
            _boundsTransformVersion == gameObject()->transform()->version())
            return _worldBounds;
        return Rebound();
    }
    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    int registryIndex = -1;  // position in the renderer list (internal)
    int cullHint = 0;        // the frustum plane that last culled it (internal)
    uint64_t groupCulled = 0;  // the camera pass whose cull group left it out of view (internal)

private:
    Bounds Rebound() const;
    bool _ownsMaterial = false;
    mutable uint32_t _boundsTransformVersion = 0, _boundsMeshVersion = 0;
    mutable const Mesh* _boundsMesh = nullptr;
    mutable Bounds _worldBounds;
};

}  // namespace engine
