#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/Graphic.h"

namespace Engine {

// Base of the interactive elements. It reacts only while interactable itself and allowed by
// the canvas groups above it. The target graphic is the one that shows its state.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    Graphic* TargetGraphic() const { return _target.Get(); }
    void SetTargetGraphic(Graphic* g) { _target = g; }
    // Interactable, live, and allowed by every canvas group above.
    bool IsInteractable() const;
    // Between a pointer press on it and the release.
    bool IsPressed() const { return _pressed; }

protected:
    void Awake() override;
    void OnDisable() override { _pressed = false; }
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

private:
    bool _interactable = true;
    bool _pressed = false;
    Ref<Graphic> _target;
};

// Invokes OnClick when clicked with the primary pointer while interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<>& OnClick() { return _onClick; }

protected:
    void OnPointerClick(const PointerEventData& data) override;

private:
    Event<> _onClick;
};

// An on/off switch flipped by clicks. Its graphic (the check mark) shows when on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool IsOn() const { return _isOn; }
    // Notifies OnValueChanged when the value changes.
    void SetIsOn(bool v);
    void SetIsOnWithoutNotify(bool v);
    Event<bool>& OnValueChanged() { return _onValueChanged; }
    Engine::Graphic* Graphic() const { return _graphic.Get(); }
    void SetGraphic(Engine::Graphic* g);

protected:
    void OnPointerClick(const PointerEventData& data) override;

private:
    void ShowState();

    bool _isOn = true;
    Ref<Engine::Graphic> _graphic;
    Event<bool> _onValueChanged;
};

}  // namespace Engine
