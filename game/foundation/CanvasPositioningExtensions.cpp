/*
 * Converts positions in steps: world and screen points first become viewport fractions, and
 * ViewportToCanvasPosition alone turns those into canvas units. A change to the centring or
 * scaling there affects all three conversions.
 */
#include "game/foundation/CanvasPositioningExtensions.h"

#include "platform/engine/Application.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Game {

Engine::Vector3 CanvasPositioningExtensions::ViewportToCanvasPosition(const Engine::Canvas* canvas,
                                                                      Engine::Vector3 viewportPosition) {
    if (!canvas || !canvas->GetRectTransform()) return Engine::Vector3::Zero();
    Engine::Rect r = canvas->GetRectTransform()->Rect();
    // Subtracting 0.5 moves the origin to the centre: on a canvas 1080 wide, x 0.75 gives 270 and
    // x 0.25 gives -270. Depth is dropped, so the result cannot tell a caller whether a world
    // point lies behind the camera.
    return {(viewportPosition.x - 0.5f) * r.width, (viewportPosition.y - 0.5f) * r.height, 0};
}

Engine::Vector3 CanvasPositioningExtensions::WorldToCanvasPosition(const Engine::Canvas* canvas,
                                                                   Engine::Vector3 worldPosition,
                                                                   const Engine::Camera* camera) {
    if (!camera) camera = Engine::Camera::Main();
    if (!camera) return Engine::Vector3::Zero();
    return ViewportToCanvasPosition(canvas, camera->WorldToViewportPoint(worldPosition));
}

Engine::Vector3 CanvasPositioningExtensions::ScreenToCanvasPosition(const Engine::Canvas* canvas,
                                                                    Engine::Vector3 screenPosition) {
    // Pixel 810 on a screen 1080 wide becomes 0.75.
    Engine::Vector3 viewport{screenPosition.x / static_cast<float>(Engine::Application::ScreenWidth()),
                             screenPosition.y / static_cast<float>(Engine::Application::ScreenHeight()), 0};
    return ViewportToCanvasPosition(canvas, viewport);
}

}  // namespace Game
