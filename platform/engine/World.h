#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace Engine {

// Where a system's work falls in the frame (see FrameLoop.h for the whole order).
enum class SystemPhase {
    FrameStart,   // backends read input for the frame
    PhysicsStep,  // once per fixed step, after FixedUpdate: simulate, then trigger/contact hooks
    Input,        // pointer hooks on colliders and interface elements
    Tweens,       // after Update and the frame's routines
    Draw,         // after LateUpdate
    Count
};

class ISystem {
public:
    virtual ~ISystem() = default;
    virtual void Tick(SystemPhase phase) = 0;
};

// Per-world state owned by a subsystem (tween manager, physics world, event system...),
// created on first use and destroyed with the world after every object is gone.
class WorldModule {
public:
    virtual ~WorldModule() = default;
};

// Owns every game object and runs the frame loop. One world exists at a time; tearing it
// down resets every registered static (Statics), the time and the clock.
class World {
public:
    using Builder = std::function<GameObject*(World&)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull() { return s_current; }

    // ---- objects ----
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // The same with another transform type (RectTransform for interface objects).
    template <class TTransform>
    GameObject* CreateGameObjectWith(std::string name, Transform* parent = nullptr) {
        GameObject* go = NewObject(std::move(name));
        go->Attach(std::make_unique<TTransform>());
        if (parent) go->GetTransform()->SetParent(parent, false);
        return go;
    }
    // Destruction takes effect at the end of the frame; until then the object still answers.
    void Destroy(Object* object);
    void Destroy(Object* object, float delaySeconds);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject* object);
    // Destroys every root object that is not persistent (a scene change).
    void UnloadScene();

    // ---- templates ----
    void RegisterTemplate(std::string name, Builder builder);
    bool HasTemplate(std::string_view name) const;
    // Builds a copy of a registered template. With a parent: as its child, keeping the
    // template's world placement when worldPositionStays, else its local values.
    // Returns null (and logs) for an unknown name.
    GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr,
                            bool worldPositionStays = false);
    GameObject* Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);

    // Components added inside a build scope get Awake/OnEnable only when the outermost scope
    // ends, after every object and field of the build exists (templates, scene builders).
    class BuildScope {
    public:
        explicit BuildScope(World& w) : _w(w) { ++_w._buildDepth; }
        ~BuildScope() { _w.EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& _w;
    };
    bool IsBuilding() const { return _buildDepth > 0; }
    // True while the destructor takes every object down.
    bool IsTearingDown() const { return _tearingDown; }

    // ---- finding ----
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }
    GameObject* Find(std::string_view name) const;  // active objects only
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& go : _objects) {
            if (!go || go->IsDestroying() || (!includeInactive && !go->ActiveInHierarchy())) continue;
            if (auto* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& go : _objects) {
            if (!go || go->IsDestroying() || (!includeInactive && !go->ActiveInHierarchy())) continue;
            go->GetComponents(out);
        }
        return out;
    }

    // ---- frame loop ----
    // Runs one frame of dt seconds of real time (see FrameLoop.h).
    void Step(float dt);
    void SendApplicationFocus(bool hasFocus);
    void SendApplicationPause(bool paused);
    // Calls OnApplicationQuit on every live component, once.
    void SendApplicationQuit();

    // ---- systems and modules ----
    void AddSystem(SystemPhase phase, ISystem* system);
    void RemoveSystem(ISystem* system);
    template <class M>
    M& Module() {
        size_t id = ModuleId<M>();
        if (id >= _modules.size()) _modules.resize(id + 1);
        if (!_modules[id]) _modules[id] = std::make_unique<M>(*this);
        return static_cast<M&>(*_modules[id]);
    }
    template <class M>
    M* FindModule() const {
        size_t id = ModuleId<M>();
        return id < _modules.size() ? static_cast<M*>(_modules[id].get()) : nullptr;
    }

    // ---- routines ----
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines(Component& owner);
    size_t RoutineCount() const;

private:
    friend class Component;
    friend class GameObject;
    friend class Transform;

    enum HookList { kUpdateList = 0, kFixedList = 1, kLateList = 2 };
    struct HookListData {
        std::vector<Component*> items;
        bool dirty = false;
        int iterating = 0;
    };
    struct RoutineEntry {
        uint64_t id;
        Component* owner;
        Routine::Handle root;
        RoutineState state;
        bool running = false;
        bool stopRequested = false;
    };
    enum class RoutinePass { Fixed, Frame };

    GameObject* NewObject(std::string name);
    void EndBuild();
    void Register(Component& c);
    void Unregister(Component& c);
    void RunHookList(HookList list);
    void CompactHookList(HookList list);
    void ProcessStarts();
    void FixedStep();
    void RunSystems(SystemPhase phase);
    void DestroyNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void FlushDestroyed();
    void TickDelayedDestroys();
    void ResumeRoutine(RoutineEntry& e);
    void FinishRoutine(size_t index);
    void TickRoutines(RoutinePass pass);
    void CompactRoutines();
    void ForEachLiveComponent(const std::function<void(Component&)>& fn);

    static size_t NextModuleId();
    template <class M>
    static size_t ModuleId() {
        static const size_t id = NextModuleId();
        return id;
    }

    inline static World* s_current = nullptr;

    std::vector<std::unique_ptr<GameObject>> _objects;
    bool _objectsDirty = false;
    HookListData _hookLists[3];
    std::vector<Ref<Component>> _pendingStart;
    std::vector<Ref<Component>> _startBatch;  // the batch being started; kept for its storage
    std::vector<Ref<Component>> _deferred;  // added inside a build scope
    int _buildDepth = 0;
    std::vector<Ref<Object>> _destroyQueue;
    struct DelayedDestroy {
        Ref<Object> target;
        double at;
    };
    std::vector<DelayedDestroy> _delayedDestroys;
    std::unordered_map<std::string, Builder> _templates;
    std::vector<ISystem*> _systems[static_cast<int>(SystemPhase::Count)];
    std::vector<std::unique_ptr<WorldModule>> _modules;
    std::vector<std::unique_ptr<RoutineEntry>> _routines;
    uint64_t _nextRoutineId = 0;
    int _routineIterating = 0;
    bool _routinesDirty = false;
    bool _quitSent = false;
    bool _tearingDown = false;
    double _fixedAccumulator = 0;
};

}  // namespace Engine
