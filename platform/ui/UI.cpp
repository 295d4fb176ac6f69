/*
 * Builds interface objects in code: each gets a RectTransform, and a canvas object adds its
 * sorting order and a raycaster.
 */
#include "platform/ui/UI.h"

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

GameObject* UI::CreateObject(std::string name, Transform* parent) {
    GameObject* go = World::Current().CreateGameObjectWith<RectTransform>(std::move(name), parent);
    // A local position of zero would not do: in a parent 200 wide with pivot 0, the default
    // anchors put the reference point at x 100.
    Rect(go)->SetAnchoredPosition({0, 0});
    return go;
}

RectTransform* UI::Rect(GameObject* go) {
    return go ? AsRect(go->GetTransform()) : nullptr;
}

GameObject* UI::CreateCanvas(std::string name, int sortingOrder) {
    GameObject* go = CreateObject(std::move(name));
    go->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
    go->AddComponent<GraphicRaycaster>();
    return go;
}

}  // namespace Engine
