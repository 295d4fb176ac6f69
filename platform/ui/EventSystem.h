#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/input/PointerEventData.h"

namespace Engine {

// The scene's interface event hub: which object is selected, and pointer raycasts against
// every live GraphicRaycaster. Pointer events themselves are dispatched by UIModule.
class EventSystem : public Component {
public:
    // The first enabled event system of the world (in the order they were enabled), or null.
    static EventSystem* Current();

    GameObject* CurrentSelectedGameObject() const { return _selected.Get(); }
    void SetSelectedGameObject(GameObject* go) { _selected = go; }
    // Whether the primary pointer is over a raycast-target interface element right now.
    bool IsPointerOverGameObject();
    // Every interface hit under data.position, topmost first.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);
    // Pixels the pointer must move while pressed before a drag begins.
    float PixelDragThreshold() const { return _dragThreshold; }
    void SetPixelDragThreshold(float px) { _dragThreshold = px < 0 ? 0 : px; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<GameObject> _selected;
    float _dragThreshold = 10;
};

}  // namespace Engine
