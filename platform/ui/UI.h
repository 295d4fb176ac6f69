#pragma once

#include <string>

#include "platform/engine/GameObject.h"

namespace Engine {

class RectTransform;

// Shortcuts for building interface trees in code.
class UI {
public:
    // An object with a RectTransform, placed at its parent's anchor point (anchored position 0).
    static GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    static RectTransform* Rect(GameObject* go);
    // A root canvas with a GraphicRaycaster (screen-space overlay unless changed).
    static GameObject* CreateCanvas(std::string name, int sortingOrder = 0);
};

}  // namespace Engine
