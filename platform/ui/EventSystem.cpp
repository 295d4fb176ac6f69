/*
 * Ties event systems to the world's UIModule: enabling one registers it, disabling removes it, and
 * both pointer queries are passed on to the module.
 */
#include "platform/ui/EventSystem.h"

#include "platform/input/Input.h"
#include "platform/ui/UIModule.h"

namespace Engine {

EventSystem* EventSystem::Current() {
    World* w = World::CurrentOrNull();
    // Without a world or a module the answer is null; the member functions below go straight to
    // the module.
    auto* m = w ? w->FindModule<UIModule>() : nullptr;
    return m ? m->CurrentEventSystem() : nullptr;
}

bool EventSystem::IsPointerOverGameObject() {
    const Vector3 p = Input::MousePosition();
    return GetWorld().Module<UIModule>().IsOverInterface({p.x, p.y});
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    GetWorld().Module<UIModule>().RaycastAll(data, results);
}

void EventSystem::OnEnable() {
    GetWorld().Module<UIModule>().Register(this);
}

void EventSystem::OnDisable() {
    GetWorld().Module<UIModule>().Unregister(this);
}

}  // namespace Engine
