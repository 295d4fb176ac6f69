#pragma once

#include <mutex>

#include "platform/engine/Engine.h"
#include "platform/engine/TypeName.h"

namespace Game {

// Base of scene components that must exist once and survive scene changes. Instance finds the
// one in the scene or creates it on a new persistent object. Once the application quits or the
// instance is destroyed, Instance answers null (with a warning) instead of creating a new one
// during shutdown. Derived classes that override OnDestroy or OnApplicationQuit call the base.
template <class T>
class Singleton : public Engine::Component {
public:
    static T* Instance() {
        if (_shuttingDown.Get()) {
            Engine::Debug::LogWarning("[Singleton] Instance '" + Engine::TypeName<T>() +
                                      "' already destroyed. Returning null.");
            return nullptr;
        }
        // Re-entrant: T's Awake may ask for Instance while AddComponent is still running.
        std::lock_guard<std::recursive_mutex> guard(_lock);
        if (!_instance.Get()) {
            Engine::World& world = Engine::World::Current();
            T* found = world.FindObjectOfType<T>();
            if (!found) {
                Engine::GameObject* go = world.CreateGameObject(Engine::TypeName<T>() + " (Singleton)");
                found = go->AddComponent<T>();
                world.DontDestroyOnLoad(go);
            }
            _instance = Engine::Ref<T>(found);
        }
        return _instance.Get().Get();
    }

protected:
    void OnApplicationQuit() override { _shuttingDown = true; }
    void OnDestroy() override { _shuttingDown = true; }

private:
    inline static Engine::Static<bool> _shuttingDown{false};
    inline static Engine::Static<Engine::Ref<T>> _instance{};
    inline static std::recursive_mutex _lock;
};

// A lighter variant for objects that belong to one scene: no lock and no shutdown flag. When
// no instance is stored, takes the first one in the scene (logging an error when there are
// several) or creates one.
template <class T>
class SceneSingleton : public Engine::Component {
public:
    static T* Instance() {
        if (!_instance.Get()) {
            Engine::World& world = Engine::World::Current();
            std::vector<T*> all = world.FindObjectsOfType<T>();
            T* chosen = nullptr;
            if (!all.empty()) {
                chosen = all.front();
                if (all.size() > 1)
                    Engine::Debug::LogError("There is more than one " + Engine::TypeName<T>() +
                                            " in the scene.");
            } else {
                Engine::GameObject* go = world.CreateGameObject(Engine::TypeName<T>());
                chosen = go->AddComponent<T>();
            }
            _instance = Engine::Ref<T>(chosen);
        }
        return _instance.Get().Get();
    }

private:
    inline static Engine::Static<Engine::Ref<T>> _instance{};
};

}  // namespace Game
