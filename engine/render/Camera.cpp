/*
 * Derives a camera's view and projection matrices, and from them its frustum planes and screen
 * positions, afresh on each call with nothing cached. Enabling puts the camera in a shared
 * registry list, which Main searches and AllCameras returns; disabling or destroying takes it out.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/detail/Registry.h"

namespace engine {
namespace detail {
void RenderOneCamera(Camera& cam);
}

void Camera::OnEnable() { detail::RegistryAdd(detail::Registry().cameras, this); }
void Camera::OnDisable() { detail::RegistryRemove(detail::Registry().cameras, this); }
void Camera::OnDestroy() { detail::RegistryRemove(detail::Registry().cameras, this); }

void Camera::Render() { detail::RenderOneCamera(*this); }

int Camera::pixelWidth() const { return targetTexture ? targetTexture->Width() : Graphics::ScreenWidth(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->Height() : Graphics::ScreenHeight(); }

float Camera::aspect() const {
    int h = pixelHeight();
    // A target of zero height gives 1 instead of a division by zero; 540x960 gives 0.5625.
    return h > 0 ? (float)pixelWidth() / (float)h : 1.f;
}

// Undoes the position first, then the rotation; scale is ignored. An unrotated camera at z = -10
// sees the world origin at view z = 10.
Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    Matrix4x4 r = glm::mat4_cast(Quat::Inverse(t->rotation()));
    return r * glm::translate(Matrix4x4(1.f), -t->position());
}

Matrix4x4 Camera::projectionMatrix() const {
    // View space looks down +Z (left-handed); clip space is GL's.
    return glm::perspectiveLH_NO(fieldOfView * Mathf::Deg2Rad, aspect(), nearClipPlane, farClipPlane);
}

void Camera::FrustumPlanes(Plane3 out[6]) const {
    Matrix4x4 m = projectionMatrix() * worldToCameraMatrix();
    // glm indexes by column first, so a row takes one element from each column.
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside when -w <= x, y, z <= w in clip space, and each bound becomes one plane:
    // left, right, bottom, top, near, far.
    Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        Vector3 n(p[i]);
        float len = glm::length(n);
        out[i].normal = n / len;
        // Divided by the same length as the normal, so plane distances come out in world units.
        out[i].distance = p[i].w / len;
    }
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
    Vector4 v = worldToCameraMatrix() * Vector4(p, 1.f);
    Vector4 c = projectionMatrix() * v;
    // A point level with the camera has no projection, so the centre of the view is returned.
    if (c.w == 0.f) return {0.5f, 0.5f, v.z};
    return {(c.x / c.w) * 0.5f + 0.5f, (c.y / c.w) * 0.5f + 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const {
    Vector3 v = WorldToViewportPoint(p);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

// Returns null when no camera is active.
Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* c : detail::Registry().cameras) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

const std::vector<Camera*>& Camera::AllCameras() { return detail::Registry().cameras; }

}  // namespace engine
