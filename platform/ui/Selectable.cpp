/*
 * Handles presses and clicks for the interactive elements and shows a toggle's state. A click with
 * another button than the left, or on an element that is not interactable, is dropped; an accepted
 * one is noted in UIModule before listeners hear of it.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/UIModule.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace Engine {

bool Selectable::IsInteractable() const {
    return _interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetTransform());
}

void Selectable::Awake() {
    if (!_target) _target = GetComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEventData& data) {
    if (data.button == PointerButton::Left && IsInteractable()) _pressed = true;
}

void Selectable::OnPointerUp(const PointerEventData& data) {
    // Does not ask for interactability, so an element that loses it during a press is still
    // released.
    if (data.button == PointerButton::Left) _pressed = false;
}

void Button::OnPointerClick(const PointerEventData& data) {
    if (data.button != PointerButton::Left || !IsInteractable()) return;
    GetWorld().Module<UIModule>().NoteClick();
    _onClick.Invoke();
}

void Toggle::SetIsOn(bool v) {
    if (v == _isOn) return;
    // Stored before the event, so a listener that sets the same value again returns early instead
    // of recursing.
    _isOn = v;
    ShowState();
    _onValueChanged.Invoke(v);
}

void Toggle::SetIsOnWithoutNotify(bool v) {
    _isOn = v;
    ShowState();
}

void Toggle::SetGraphic(Engine::Graphic* g) {
    _graphic = g;
    ShowState();
}

void Toggle::ShowState() {
    if (Engine::Graphic* g = _graphic.Get())
        if (auto* r = g->CanvasRenderer()) r->SetAlpha(_isOn ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(const PointerEventData& data) {
    if (data.button != PointerButton::Left || !IsInteractable()) return;
    GetWorld().Module<UIModule>().NoteClick();
    SetIsOn(!_isOn);
}

}  // namespace Engine
