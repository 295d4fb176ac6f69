/*
 * Finds the point of a rectangle's plane that lies under a screen point by intersecting a ray with
 * that plane. With a camera the ray comes from the camera; without one it runs along the forward
 * axis through the pixel position. The local, world and containment queries share this
 * intersection, and containment then tests the local point against the rectangle.
 */
#include "platform/ui/RectTransformUtility.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

namespace {
bool PlaneHit(const RectTransform& rect, Vector2 screen, const Camera* camera, Vector3& world,
              float& distance) {
    Ray ray = camera ? camera->ScreenPointToRay({screen.x, screen.y, 0})
                     : Ray{{screen.x, screen.y, 0}, Vector3::Forward()};
    const Vector3 normal = rect.Rotation() * Vector3::Forward();
    const float denom = Vector3::Dot(ray.direction, normal);
    // A ray parallel to the plane gives a dot product near zero, which the division below could
    // not use.
    if (std::fabs(denom) < 1e-6f) return false;
    // The gap measured along the normal, divided by how fast the ray closes it: with a gap of 10
    // and a dot product of 0.5, t is 20.
    const float t = Vector3::Dot(rect.Position() - ray.origin, normal) / denom;
    // Without a camera the screen point is a line through the overlay: any depth counts.
    if (camera && t < 0) return false;
    world = ray.GetPoint(t);
    distance = camera ? t : 0;
    return true;
}
}  // namespace

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              const Camera* camera, Vector2& local,
                                                              float* distance) {
    Vector3 world;
    float d = 0;
    if (!PlaneHit(rect, screen, camera, world, d)) return false;
    const Vector3 p = rect.InverseTransformPoint(world);
    local = {p.x, p.y};
    if (distance) *distance = d;
    return true;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              const Camera* camera, Vector3& world) {
    float d = 0;
    return PlaneHit(rect, screen, camera, world, d);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                                        const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screen, camera, local) && rect.Rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
    if (!camera) return {world.x, world.y};
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

}  // namespace Engine
