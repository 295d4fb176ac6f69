#pragma once

#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

namespace UITest {

// A rectangle with an image, anchored at its parent's centre.
inline Engine::Image* AddImage(const std::string& name, Engine::Transform* parent, Engine::Vector2 pos,
                               Engine::Vector2 size) {
    Engine::GameObject* go = Engine::UI::CreateObject(name, parent);
    auto* rt = Engine::UI::Rect(go);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go->AddComponent<Engine::Image>();
}

// Names of every hit under the point, topmost first.
inline std::string HitsAt(Engine::Vector2 screen) {
    Engine::PointerEventData data;
    data.position = screen;
    std::vector<Engine::RaycastResult> hits;
    Engine::EventSystem::Current()->RaycastAll(data, hits);
    std::string out;
    for (auto& h : hits) out += (out.empty() ? "" : ",") + h.gameObject->Name();
    return out;
}

}  // namespace UITest
