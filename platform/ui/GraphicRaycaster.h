#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/input/PointerEventData.h"

namespace Engine {

class Canvas;
class Camera;
class Transform;

// Finds the graphics of its canvas under a screen point. Put it on the object of a Canvas.
// A graphic counts when it is a live raycast target whose rectangle contains the point, its
// object is active, every canvas group above lets raycasts through and no mask above clips
// the point away. Graphics of nested canvases belong to their own canvas's raycaster.
class GraphicRaycaster : public Component {
public:
    // Appends the hits to results, topmost first (later in the hierarchy draws on top).
    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results);
    Engine::Canvas* Canvas() const;
    Camera* EventCamera() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Walk;
    void Visit(Walk& walk, Transform* t, bool blocks, bool isRoot);
};

}  // namespace Engine
