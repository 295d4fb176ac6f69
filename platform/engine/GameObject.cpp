/*
 * Attaches components and passes active-state changes down the transform tree. Attach stores the
 * component and its back pointer before activation, then refreshes it at once or queues it while
 * the world is building. SetActive leads to RefreshHierarchy, which works out the effective state
 * and passes a change on to components and children.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Log.h"
#include "platform/engine/TypeName.h"
#include "platform/engine/World.h"

namespace Engine {

GameObject::GameObject(World& world, std::string name) : _world(&world), _name(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    if (_destroying)
        Debug::ProgrammerError("AddComponent<" + TypeNameOf(typeid(c)) + "> on '" + _name +
                               "' after Destroy: the component would go with the object at the end of the "
                               "frame. Add components before destroying an object, or build a new one.");
    c._gameObject = this;
    _components.push_back(std::move(component));
    // An earlier GetComponent may have remembered null for this type, which would now be stale.
    ComponentsChanged();
    // The first component attached must be a Transform: the cast is unchecked, and
    // RefreshHierarchy uses the pointer without a null test.
    if (!_transform) {
        _transform = static_cast<Transform*>(&c);
        return;  // the transform has no lifecycle of its own worth deferring
    }
    if (_world->IsBuilding()) {
        c._deferActivation = true;
        _world->_deferred.emplace_back(&c);
        return;
    }
    c.RefreshActivation();
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    _activeSelf = value;
    if (_transform) _transform->MarkLayoutChanged();  // layouts skip inactive children
    RefreshHierarchy();
}

void GameObject::RefreshHierarchy() {
    Transform* parent = _transform->Parent();
    bool now = _activeSelf && (!parent || parent->GetGameObject()->ActiveInHierarchy());
    // An unchanged result ends the walk: SetActive(true) under an inactive parent still gives
    // false, so nothing below is visited.
    if (now == _activeInHierarchy) return;
    // Stored before the loops, since the components and children read it to work out their own
    // state.
    _activeInHierarchy = now;
    // Components may add components or children while we walk: index loops re-read sizes.
    for (size_t i = 0; i < _components.size(); ++i) _components[i]->RefreshActivation();
    const auto& children = _transform->Children();
    for (size_t i = 0; i < children.size(); ++i) children[i]->GetGameObject()->RefreshHierarchy();
}

bool GameObject::SendMessage(std::string_view name, SendMessageOptions options) {
    bool handled = false;
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (!c->IsDestroying() && c->ReceiveMessage(name)) handled = true;
    }
    if (!handled && options == SendMessageOptions::RequireReceiver)
        Debug::LogError("SendMessage " + std::string(name) + " has no receiver!");
    return handled;
}

}  // namespace Engine
