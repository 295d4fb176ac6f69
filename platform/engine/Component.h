#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
struct PointerEventData;

// Base of every scene component. Override only the hooks you need; the world calls them in
// the order written down in FrameLoop.h. Awake runs once, when the object is first active;
// OnEnable/OnDisable bracket each period in which the component is enabled on an active
// object; Start runs once, before the first frame in which the component is live.
class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return _gameObject; }
    Transform* GetTransform() const;
    World& GetWorld() const;
    const std::string& Name() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool value);
    // Enabled, on an object active in the hierarchy, and not being torn down.
    bool IsActiveAndEnabled() const { return _live; }
    // Destroy has been called on this component or on its object (or one above it): it goes at
    // the end of the frame, and starting new work on it (a routine, a tween) is an error.
    bool IsBeingDestroyed() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Runs the routine up to its first wait at once. The routine belongs to this component and
    // is stopped when the component is disabled or destroyed. Returns a null handle (and logs)
    // when the component is not active and enabled, or when the routine ended without waiting.
    // On a component being destroyed it is a programmer error (Debug::ProgrammerError).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    int RunningRoutineCount() const { return _routineCount; }

    // Named message dispatch (SendMessage): return true when the name was handled.
    virtual bool ReceiveMessage(std::string_view name) {
        (void)name;
        return false;
    }

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The default bodies below tell the world that a component does not use the hook, so it
    // drops out of the per-frame lists after its first frame.
    virtual void Update() { _hooks &= ~kHookUpdate; }
    virtual void FixedUpdate() { _hooks &= ~kHookFixedUpdate; }
    virtual void LateUpdate() { _hooks &= ~kHookLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    // Likewise for the physics hooks: the physics world skips, from then on, the components
    // that do not use one.
    virtual void OnTriggerEnter(Collider& other) {
        (void)other;
        _hooks &= ~kHookTriggerEnter;
    }
    virtual void OnTriggerStay(Collider& other) {
        (void)other;
        _hooks &= ~kHookTriggerStay;
    }
    virtual void OnTriggerExit(Collider& other) {
        (void)other;
        _hooks &= ~kHookTriggerExit;
    }
    virtual void OnCollisionEnter(const Collision& collision) {
        (void)collision;
        _hooks &= ~kHookCollisionEnter;
    }
    virtual void OnPointerDown(const PointerEventData& data) { (void)data; }
    virtual void OnPointerUp(const PointerEventData& data) { (void)data; }
    virtual void OnPointerClick(const PointerEventData& data) { (void)data; }

private:
    friend class World;
    friend class GameObject;
    friend struct ComponentHooks;

    static constexpr uint8_t kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 4;
    static constexpr uint8_t kHookTriggerEnter = 8, kHookTriggerStay = 16, kHookTriggerExit = 32,
                             kHookCollisionEnter = 64;

    void RefreshActivation();

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _live = false;
    bool _deferActivation = false;  // added inside a build scope: hooks wait for its end
    uint8_t _hooks = kHookUpdate | kHookFixedUpdate | kHookLateUpdate | kHookTriggerEnter | kHookTriggerStay |
                     kHookTriggerExit | kHookCollisionEnter;
    int32_t _listIndex[3] = {-1, -1, -1};
    int _routineCount = 0;
};

// The doors through which the physics, UI and input systems deliver their callbacks.
struct ComponentHooks {
    enum class Physics : uint8_t {
        TriggerEnter = Component::kHookTriggerEnter,
        TriggerStay = Component::kHookTriggerStay,
        TriggerExit = Component::kHookTriggerExit,
        CollisionEnter = Component::kHookCollisionEnter,
    };
    // False once the component has shown it does not use the hook.
    static bool Uses(const Component& c, Physics hook) { return c._hooks & static_cast<uint8_t>(hook); }
    static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
    static void TriggerStay(Component& c, Collider& other) { c.OnTriggerStay(other); }
    static void TriggerExit(Component& c, Collider& other) { c.OnTriggerExit(other); }
    static void CollisionEnter(Component& c, const Collision& col) { c.OnCollisionEnter(col); }
    static void PointerDown(Component& c, const PointerEventData& d) { c.OnPointerDown(d); }
    static void PointerUp(Component& c, const PointerEventData& d) { c.OnPointerUp(d); }
    static void PointerClick(Component& c, const PointerEventData& d) { c.OnPointerClick(d); }
};

}  // namespace Engine
