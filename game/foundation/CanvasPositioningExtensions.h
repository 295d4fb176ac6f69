#pragma once

#include "platform/engine/Math.h"

namespace Engine {
class Canvas;
class Camera;
}  // namespace Engine

namespace Game {

// Places interface elements over world objects: positions relative to the centre of the
// canvas rectangle, in canvas units.
class CanvasPositioningExtensions {
public:
    static Engine::Vector3 ViewportToCanvasPosition(const Engine::Canvas* canvas,
                                                    Engine::Vector3 viewportPosition);
    // Uses the given camera, or the main camera when none is given. Without any camera the
    // result is the canvas centre (zero).
    static Engine::Vector3 WorldToCanvasPosition(const Engine::Canvas* canvas, Engine::Vector3 worldPosition,
                                                 const Engine::Camera* camera = nullptr);
    static Engine::Vector3 ScreenToCanvasPosition(const Engine::Canvas* canvas,
                                                  Engine::Vector3 screenPosition);
};

}  // namespace Game
