/*
 * Builds interface objects in code. Each placing helper goes through Anchor, which creates the
 * object under its parent and sets both anchors, and then adds the size and position or the corner
 * offsets that suit those anchors. The Add functions put a graphic on an object, and AddButton
 * combines them into a plate, a button and a child label. Localize works on finished texts and
 * buttons and returns its argument, so calls can be nested.
 */
#include "game/ui/UILayout.h"

#include "game/ui/Localization.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"

namespace Game::UILayout {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Transform;
using Engine::Vector2;

namespace {

// A new element whose anchors are set; the caller sizes and places it.
RectTransform* Anchor(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax) {
    RectTransform* rect = Engine::UI::Rect(Engine::UI::CreateObject(name, parent));
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    return rect;
}

}  // namespace

GameObject* Element(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                    Vector2 size) {
    // Both anchors sit on one point, so the parent's size adds nothing and the size delta is the
    // element's whole size: {300, 120} gives 300 by 120 under a parent of whatever size.
    RectTransform* rect = Anchor(name, parent, anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect->GetGameObject();
}

GameObject* Stretch(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                    Vector2 offsetMin, Vector2 offsetMax) {
    RectTransform* rect = Anchor(name, parent, anchorMin, anchorMax);
    rect->SetOffsetMin(offsetMin);
    rect->SetOffsetMax(offsetMax);
    return rect->GetGameObject();
}

GameObject* Fill(const std::string& name, Transform* parent) {
    RectTransform* rect = Anchor(name, parent, {0, 0}, {1, 1});
    // The anchors already span the parent, so the size delta counts as a difference from the
    // parent's size; zero makes them equal.
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    return rect->GetGameObject();
}

Engine::Image* AddImage(GameObject* go, const std::string& sprite, Color color, bool raycastTarget) {
    auto* image = go->AddComponent<Engine::Image>();
    image->SetSprite(sprite);
    image->SetColor(color);
    image->SetRaycastTarget(raycastTarget);
    return image;
}

Engine::Text* AddText(GameObject* go, const std::string& text, int fontSize, Color color) {
    auto* label = go->AddComponent<Engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetAlignment(Engine::TextAnchor::MiddleCenter);
    label->SetColor(color);
    label->SetRaycastTarget(false);
    return label;
}

Engine::Text* AddLabel(const std::string& name, Transform* parent, const std::string& text, int fontSize,
                       Color color) {
    return AddText(Fill(name, parent), text, fontSize, color);
}

Engine::Button* AddButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                          Vector2 size, const std::string& label, int fontSize,
                          const std::string& labelName) {
    GameObject* go = Element(name, parent, anchor, position, size);
    // The plate must take touches itself, because the label that covers it is created with
    // raycasts off.
    auto* plate = AddImage(go, "button", kButtonColor, true);
    auto* button = go->AddComponent<Engine::Button>();
    button->SetTargetGraphic(plate);
    // An empty labelName falls back to the button's own name: "Play" gives a child called "Play
    // Label".
    AddLabel(labelName.empty() ? name + " Label" : labelName, go->GetTransform(), label, fontSize,
             kButtonLabelColor);
    return button;
}

Engine::Text* Localize(Engine::Text* text, const std::string& key) {
    if (!text) return nullptr;
    // A component is added on each call, so call this once per text.
    text->GetGameObject()->AddComponent<UILocalizedText>()->SetKey(key);
    return text;
}

Engine::Button* Localize(Engine::Button* button, const std::string& key) {
    if (!button) return nullptr;
    // A button without a text passes null to the overload above, which ignores it, and the button
    // is still returned.
    Localize(button->GetGameObject()->GetComponentInChildren<Engine::Text>(true), key);
    return button;
}

}  // namespace Game::UILayout
