/*
 * Converts points between world, viewport and screen space, and finds the enabled cameras of the
 * current world. Cameras join their world's registry when enabled and leave it when disabled,
 * which gives the lookups their order. World and screen conversions meet in viewport space: the
 * screen functions only scale by the pixel size, and HalfExtents supplies the view size for both
 * directions.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace Engine {

namespace {
// Gives AllCameras something to refer to when there is no world or no registry, as it returns a
// reference.
const std::vector<Camera*> kNoCameras;
}

Camera* Camera::Main() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    auto* reg = w->FindModule<CameraRegistry>();
    if (!reg) return nullptr;
    for (Camera* c : reg->Cameras())
        if (c->IsActiveAndEnabled() && c->GetGameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::AllCameras() {
    World* w = World::CurrentOrNull();
    auto* reg = w ? w->FindModule<CameraRegistry>() : nullptr;
    return reg ? reg->Cameras() : kNoCameras;
}

void Camera::OnEnable() {
    GetWorld().Module<CameraRegistry>().Cameras().push_back(this);
}

void Camera::OnDisable() {
    // Erasing by value keeps the remaining cameras in enable order, which decides the result of
    // Main when several carry the tag.
    std::erase(GetWorld().Module<CameraRegistry>().Cameras(), this);
}

float Camera::Aspect() const {
    // Zero or less means no override, so ResetAspect only has to store 0.
    if (_aspect > 0) return _aspect;
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

int Camera::PixelWidth() const {
    return _targetTexture ? _targetTexture->Width() : Application::ScreenWidth();
}
int Camera::PixelHeight() const {
    return _targetTexture ? _targetTexture->Height() : Application::ScreenHeight();
}

void Camera::SetTargetTexture(std::shared_ptr<RenderTexture> texture) {
    _targetTexture = std::move(texture);
    // Without a texture a waiting request is dropped, so it can't carry over to a texture set
    // later. Swapping one texture for another keeps it.
    if (!_targetTexture) _renderRequested = false;
}

void Camera::Render() {
    if (_targetTexture) _renderRequested = true;
}

bool Camera::TakeRenderRequest() {
    const bool asked = _renderRequested && _targetTexture;
    _renderRequested = false;
    return asked;
}

Vector2 Camera::HalfExtents() const {
    // The tangent of half the vertical angle is the half height at distance 1: 60 degrees gives
    // about 0.577, and an aspect of 2 makes the half width about 1.155.
    const float h = _orthographic ? _orthographicSize : std::tan(_fieldOfView * Mathf::Deg2Rad * 0.5f);
    return {h * Aspect(), h};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform* t = GetTransform();
    const Vector3 local = t->Rotation().Inverse() * (world - t->Position());
    const Vector2 half = HalfExtents();
    float sx = half.x, sy = half.y;
    if (!_orthographic) {
        // Points on the camera plane have no projection; keep the sign and avoid the division by 0.
        const float z = std::fabs(local.z) > 1e-7f ? local.z : std::copysign(1e-7f, local.z);
        // The visible area grows with depth. With a 90 degree field of view and aspect 1, the
        // local point (2, 0, 4) has sx = 4, so its viewport x is 2 / 4 * 0.5 + 0.5 = 0.75.
        sx *= z;
        sy *= z;
    }
    return {local.x / sx * 0.5f + 0.5f, local.y / sy * 0.5f + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform* t = GetTransform();
    const Vector2 half = HalfExtents();
    // Undoes the division by depth: with the same 90 degree view, viewport (0.75, 0.5, 4) gives
    // back local (2, 0, 4). In perspective a z of 0 puts every viewport point at the camera
    // position.
    const float scale = _orthographic ? 1.0f : viewport.z;
    const Vector3 local{(viewport.x * 2 - 1) * half.x * scale, (viewport.y * 2 - 1) * half.y * scale,
                        viewport.z};
    return t->Position() + t->Rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    return {s.x / static_cast<float>(PixelWidth()), s.y / static_cast<float>(PixelHeight()), s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // The z passed in is ignored; the near distance replaces it. In perspective that distance must
    // be above 0, or the origin would coincide with the camera position and leave no direction.
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, _near});
    const Transform* t = GetTransform();
    const Vector3 dir = _orthographic ? t->Forward() : (origin - t->Position()).Normalized();
    return {origin, dir};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform* t = GetTransform();
    // Applied after the inverse camera transform, this negates only z: a point 5 units ahead ends
    // up at z = -5.
    Matrix4x4 flip = Matrix4x4::TRS({}, Quaternion::Identity(), {1, 1, -1});
    return flip * Matrix4x4::TRS(t->Position(), t->Rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (_orthographic) {
        const Vector2 half = HalfExtents();
        return Matrix4x4::Ortho(-half.x, half.x, -half.y, half.y, _near, _far);
    }
    return Matrix4x4::Perspective(_fieldOfView, Aspect(), _near, _far);
}

}  // namespace Engine
