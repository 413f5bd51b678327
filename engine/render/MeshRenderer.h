#pragma once
// Draws a mesh with a material at its object's transform. Mesh and material are shared: many
// renderers may hold the same ones, and identical pairs are drawn in one instanced call.
#include <memory>

#include "engine/core/Component.h"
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

    // The world-space box around the mesh.
    Bounds bounds() const;
    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    int registryIndex = -1;  // position in the renderer list (internal)

private:
    bool _ownsMaterial = false;
    mutable uint32_t _boundsTransformVersion = 0, _boundsMeshVersion = 0;
    mutable const Mesh* _boundsMesh = nullptr;
    mutable Bounds _worldBounds;
};

}  // namespace engine
