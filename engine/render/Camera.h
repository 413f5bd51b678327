#pragma once
// A perspective camera. Enabled cameras render every frame in order of `depth`; a disabled camera
// renders only when Render() is called. Objects whose layer is outside `cullingMask` are skipped;
// objects on the "Overlay" layer are drawn after the rest with the depth buffer cleared.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/math/Mathf.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct Plane3 {
    Vector3 normal{0.f};
    float distance = 0.f;  // points p with Dot(normal, p) + distance >= 0 are inside
};

class Camera : public Component {
public:
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    uint32_t cullingMask = Layers::Everything;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color::FromHex(0x314D79);
    float depth = 0.f;
    std::shared_ptr<RenderTexture> targetTexture;

    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Renders now into the target texture (or the screen), whether the camera is enabled or not.
    void Render();

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    // The six frustum planes, inward facing, in world space.
    void FrustumPlanes(Plane3 out[6]) const;
    // x, y in pixels from the bottom-left, z the distance along the view direction.
    Vector3 WorldToScreenPoint(const Vector3& p) const;
    Vector3 WorldToViewportPoint(const Vector3& p) const;

    // The first enabled camera tagged "MainCamera", else the first enabled camera.
    static Camera* Main();
    static const std::vector<Camera*>& AllCameras();  // enabled ones
};

}  // namespace engine
