#pragma once

#include "platform/engine/Math.h"

namespace Engine {

class Camera;
class RectTransform;

// Conversions between screen points and interface rectangles. A null camera means an
// overlay canvas, whose world units are screen pixels.
class RectTransformUtility {
public:
    // The point of the rectangle's plane under the screen point, in the rectangle's local
    // space. False when the plane is edge-on or behind the camera. distance (if given)
    // receives the distance along the camera ray (0 without a camera).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                   const Camera* camera, Vector2& local,
                                                   float* distance = nullptr);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                   const Camera* camera, Vector3& world);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* camera);
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
};

}  // namespace Engine
