#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace Engine {

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

// A named object in the world: active flag, layer (0..31), a transform and components.
// Create objects through World::CreateGameObject or World::Instantiate.
class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer < 0 ? 0 : layer > 31 ? 31 : layer; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool value);

    // Survives World::UnloadScene (the engine's "don't destroy on load").
    bool IsPersistent() const { return _persistent; }

    Transform* GetTransform() const { return _transform; }
    World& GetWorld() const { return *_world; }

    // On an object being destroyed this is a programmer error (Debug::ProgrammerError); a
    // release build adds the component, which goes with the object.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }

    // The first live component of type T. The last few answers are remembered per type (an
    // object's components change rarely, and hot paths ask the same questions every frame);
    // adding or destroying a component forgets them.
    template <class T>
    T* GetComponent() const {
        const void* key = &kLookupKey<T>;
        for (const Lookup& e : _lookups)
            if (e.type == key) return static_cast<T*>(e.found);
        T* found = nullptr;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroying) {
                found = t;
                break;
            }
        _lookups[_nextLookup] = {key, found};
        _nextLookup = static_cast<uint8_t>((_nextLookup + 1) % kLookups);
        return found;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroying) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : _transform->Children())
            if (auto* t = child->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents(out);
        for (Transform* child : _transform->Children())
            child->GetGameObject()->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = _transform; t; t = t->Parent())
            if (auto* c = t->GetGameObject()->GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Calls ReceiveMessage(name) on every component; logs an error when nobody handled it
    // and a receiver was required. Returns whether any component handled it.
    bool SendMessage(std::string_view name, SendMessageOptions options = SendMessageOptions::RequireReceiver);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject(World& world, std::string name);
    void Attach(std::unique_ptr<Component> component);
    void RefreshHierarchy();
    // Forgets the remembered GetComponent answers (a component was added or is going).
    void ComponentsChanged() const {
        _lookups = {};
        _nextLookup = 0;
    }

    template <class T>
    static constexpr char kLookupKey = 0;  // one address per type
    struct Lookup {
        const void* type = nullptr;
        void* found = nullptr;  // a T* for the type, or null
    };
    static constexpr int kLookups = 4;

    World* _world;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _persistent = false;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    int32_t _worldIndex = -1;
    mutable std::array<Lookup, kLookups> _lookups{};
    mutable uint8_t _nextLookup = 0;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

}  // namespace Engine
