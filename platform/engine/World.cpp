/*
 * Runs the frame loop over game objects, components, systems and coroutines. Step moves the clock
 * on, then runs systems, Start hooks, fixed steps, update hooks and routines in a set order, and
 * destroys queued objects close to the end. The object, hook and routine lists do not shrink while
 * hooks may be walking them: a removed entry becomes a null slot, and a dirty flag asks for
 * compaction later, so indices held by running loops stay right. Components enter the hook lists
 * through Register and join the update passes only once ProcessStarts has called their Start.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/Application.h"
#include "platform/engine/FrameProbe.h"
#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Engine {

namespace {
// Phase names the frame probe records (static texts: a watchdog thread reads them).
constexpr const char* kHookPhase[3] = {"Update", "FixedUpdate", "LateUpdate"};
// RunSystems indexes this by the enum value, so the texts must stay in the order of SystemPhase. A
// phase added without a text would leave a null entry here.
constexpr const char* kSystemPhase[static_cast<int>(SystemPhase::Count)] = {"FrameStart", "PhysicsStep", "Input",
                                                                            "Tweens", "Draw"};
}  // namespace

// The destructor clears s_current again, so a new world can be built only after the previous one
// is gone.
World::World() {
    assert(!s_current && "one world at a time");
    s_current = this;
    Time::Reset();
    FrameProbe::SetMainThread();
}

World::~World() {
    // Set before any hook runs: StartRoutine refuses new routines from here on, so OnDisable and
    // OnDestroy cannot start a coroutine on a dying component.
    _tearingDown = true;
    // Roots first; each takes its subtree with it.
    for (size_t i = 0; i < _objects.size(); ++i) {
        // DestroyNow nulls slots and does not erase them, so i stays valid. The size is read again
        // each round, so root objects created by the hooks are visited too.
        GameObject* go = _objects[i].get();
        if (go && !go->GetTransform()->Parent()) DestroyNow(*go);
    }
    // The frames are destroyed directly because FinishRoutine would write to the owner's
    // _routineCount, and the owners were freed above.
    for (auto& e : _routines)
        if (e) e->root.destroy();
    _routines.clear();
    _objects.clear();
    // Modules go after the objects, whose hooks may still use them, and before s_current is
    // cleared, so Current() still works in their destructors.
    _modules.clear();
    s_current = nullptr;
    Statics::ResetAll();
    Time::Reset();
    Clock::Reset();
    Application::Reset();
}

// Needs a living world; code that may run without one uses CurrentOrNull.
World& World::Current() {
    assert(s_current && "no world");
    return *s_current;
}

// Ids count up across the whole process, and ModuleId keeps one per module type. A type therefore
// has the same slot in _modules in each later world.
size_t World::NextModuleId() {
    static size_t next = 0;
    return next++;
}

// ---------------------------------------------------------------- objects

GameObject* World::NewObject(std::string name) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* go = owned.get();
    // The slot number lets DestroyNow find the object without a search. FlushDestroyed renumbers
    // it whenever the list is compacted.
    go->_worldIndex = static_cast<int32_t>(_objects.size());
    _objects.push_back(std::move(owned));
    return go;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    return CreateGameObjectWith<Transform>(std::move(name), parent);
}

// Only marks and queues; the hooks and the freeing happen in FlushDestroyed. The _destroying mark
// makes a second call for the same object do nothing.
void World::Destroy(Object* object) {
    if (!object || object->_destroying) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // The whole subtree is going: mark it so finders and Destroy skip it.
        std::vector<GameObject*> stack{go};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->_destroying = true;
            for (Transform* c : g->GetTransform()->Children()) stack.push_back(c->GetGameObject());
        }
    } else if (dynamic_cast<Transform*>(object)) {
        Debug::LogError("Destroying the transform component is not allowed; destroy the object instead");
        return;
    } else {
        object->_destroying = true;
        if (auto* c = dynamic_cast<Component*>(object); c && c->_gameObject) c->_gameObject->ComponentsChanged();
    }
    // Only the object passed in is queued, not its descendants, because DestroyNow collects the
    // subtree again when it runs.
    _destroyQueue.emplace_back(object);
}

void World::Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    if (delaySeconds <= 0) {
        Destroy(object);
        return;
    }
    // The due time is in scaled game time. At time 10 a delay of 0.5 is due at 10.5, which takes
    // about a second of real time at timeScale 0.5 and does not come while timeScale is 0.
    _delayedDestroys.push_back({Ref<Object>(object), Time::Mutable().time + delaySeconds});
}

// The hooks run and the memory is freed inside this call, so the caller must not use the pointer
// afterwards. A destroyed game object leaves a null slot in _objects until the next
// FlushDestroyed.
void World::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyNow(*go);
    } else if (dynamic_cast<Transform*>(object)) {
        Debug::LogError("Destroying the transform component is not allowed; destroy the object instead");
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(*c);
    }
}

void World::DestroyComponentNow(Component& c) {
    c._destroying = true;
    if (c._gameObject) c._gameObject->ComponentsChanged();
    c.RefreshActivation();  // OnDisable when it was live
    if (c._awoken) c.OnDestroy();
    // Copied out first, because c is freed by the erase below.
    GameObject* go = c._gameObject;
    auto& comps = go->_components;
    // The position is looked up only after the hooks, which may have added or removed components
    // on the same object.
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == &c; });
    if (it != comps.end()) comps.erase(it);
    go->ComponentsChanged();
}

// Works in separate passes: mark everything, deactivate, call OnDestroy, then free. While the
// hooks run, each object of the subtree still exists, so they can reach parents and children.
void World::DestroyNow(GameObject& root) {
    // Collect the subtree parent first, so that OnDisable and OnDestroy run top-down.
    std::vector<GameObject*> subtree{&root};
    // The list grows while it is walked, hence the index loop. A root A with children B and C, and
    // D under B, gives A, B, C, D; freeing in reverse gives D, C, B, A.
    for (size_t i = 0; i < subtree.size(); ++i)
        for (Transform* c : subtree[i]->GetTransform()->Children()) subtree.push_back(c->GetGameObject());
    for (GameObject* g : subtree) {
        g->_destroying = true;
        for (auto& c : g->_components) c->_destroying = true;
        g->ComponentsChanged();
    }
    for (GameObject* g : subtree)
        for (size_t i = 0; i < g->_components.size(); ++i) g->_components[i]->RefreshActivation();
    for (GameObject* g : subtree)
        for (size_t i = 0; i < g->_components.size(); ++i)
            if (g->_components[i]->_awoken) g->_components[i]->OnDestroy();
    // Takes the root out of its surviving parent's child list, which would otherwise point at a
    // freed transform.
    root.GetTransform()->DetachFromParent();
    // Children before parents, so no transform outlives the list that points at it.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = *it;
        int32_t index = g->_worldIndex;
        // The children come later in the subtree, so this reverse loop has already freed them and
        // the list holds stale pointers.
        g->_transform->_children.clear();
        // Components go in reverse order of addition; the transform last.
        while (!g->_components.empty()) g->_components.pop_back();
        // Resets the slot only if it really holds this object. The slot stays as a null so that
        // loops over _objects keep their place.
        if (index >= 0 && static_cast<size_t>(index) < _objects.size() && _objects[index].get() == g) {
            _objects[index].reset();
            _objectsDirty = true;
        }
    }
}

void World::FlushDestroyed() {
    // Destroy hooks may queue more destruction: drain until quiet.
    while (!_destroyQueue.empty()) {
        std::vector<Ref<Object>> queue;
        // Taking the queue away first lets hooks call Destroy without changing the vector being
        // walked; what they add is handled in the next round.
        queue.swap(_destroyQueue);
        for (auto& ref : queue) {
            Object* o = ref.Get();
            // The target may be gone already, for instance a component queued on its own whose
            // object was destroyed earlier in the same batch.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(*c);
        }
    }
    if (_objectsDirty) {
        // The order of the survivors is kept, and each _worldIndex must be rewritten, because
        // DestroyNow relies on it.
        std::erase_if(_objects, [](const std::unique_ptr<GameObject>& p) { return !p; });
        for (size_t i = 0; i < _objects.size(); ++i) _objects[i]->_worldIndex = static_cast<int32_t>(i);
        _objectsDirty = false;
    }
}

void World::TickDelayedDestroys() {
    if (_delayedDestroys.empty()) return;
    double now = Time::Mutable().time;
    for (size_t i = 0; i < _delayedDestroys.size();) {
        if (_delayedDestroys[i].at <= now) {
            Object* o = _delayedDestroys[i].target.Get();
            // The entry is removed before Destroy is called, and i stays put because the next
            // entry has moved into its place. Destroy only queues, and Step flushes the queue
            // later in the same frame.
            _delayedDestroys.erase(_delayedDestroys.begin() + static_cast<long>(i));
            if (o) Destroy(o);
        } else {
            ++i;
        }
    }
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* root = object->GetTransform()->Root();
    // The mark goes on the root because UnloadScene looks at roots alone, so the whole tree around
    // the object survives. If the tree is later put under another root, that root's mark decides.
    root->GetGameObject()->_persistent = true;
}

void World::UnloadScene() {
    // Destroy only marks and queues here, so _objects does not change during the loop.
    for (auto& go : _objects)
        if (go && !go->GetTransform()->Parent() && !go->_persistent) Destroy(go.get());
}

// A linear search in creation order, so the oldest active object wins when names repeat.
GameObject* World::Find(std::string_view name) const {
    for (auto& go : _objects)
        if (go && !go->IsDestroying() && go->ActiveInHierarchy() && go->Name() == name) return go.get();
    return nullptr;
}

// ---------------------------------------------------------------- templates

void World::RegisterTemplate(std::string name, Builder builder) {
    // Registering a name again replaces its builder.
    _templates[std::move(name)] = std::move(builder);
}

bool World::HasTemplate(std::string_view name) const {
    return _templates.count(std::string(name)) > 0;
}

GameObject* World::Instantiate(std::string_view templateName, Transform* parent, bool worldPositionStays) {
    auto it = _templates.find(std::string(templateName));
    if (it == _templates.end()) {
        Debug::LogError("Instantiate: no template named '" + std::string(templateName) + "'");
        return nullptr;
    }
    // The scope also covers SetParent, so Awake and OnEnable find the object already under its
    // parent. The builder may return null, which is passed on to the caller.
    BuildScope scope(*this);
    GameObject* go = it->second(*this);
    if (go && parent) go->GetTransform()->SetParent(parent, worldPositionStays);
    return go;
}

GameObject* World::Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    // Keeps activation waiting until the placement is set. The inner Instantiate only takes the
    // depth from 2 back to 1, so the hooks run when this scope ends.
    BuildScope scope(*this);
    GameObject* go = Instantiate(templateName, parent, false);
    if (go) {
        go->GetTransform()->SetPosition(position);
        go->GetTransform()->SetRotation(rotation);
    }
    return go;
}

void World::EndBuild() {
    // The depth is already 0 while the hooks below run, so a build started inside a hook activates
    // its own components when it ends.
    if (--_buildDepth > 0) return;
    // Hooks may build more (nested instantiation): take the list before running them.
    while (!_deferred.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(_deferred);
        // The flags of the whole batch are cleared before the first hook runs, so a hook that
        // touches another component of the batch does not find it still deferred.
        for (auto& ref : batch)
            if (Component* c = ref.Get()) c->_deferActivation = false;
        for (auto& ref : batch)
            if (Component* c = ref.Get()) c->RefreshActivation();
    }
}

// ---------------------------------------------------------------- hook lists

void World::Register(Component& c) {
    // The order must match HookList, since l indexes both the bits and the lists.
    static constexpr uint8_t bits[3] = {Component::kHookUpdate, Component::kHookFixedUpdate,
                                        Component::kHookLateUpdate};
    for (int l = 0; l < 3; ++l) {
        // An index of 0 or more means the component is already in that list, so registering twice
        // adds no duplicate.
        if (!(c._hooks & bits[l]) || c._listIndex[l] >= 0) continue;
        c._listIndex[l] = static_cast<int32_t>(_hookLists[l].items.size());
        _hookLists[l].items.push_back(&c);
    }
    // A component switched off and on before its Start can be queued twice; ProcessStarts skips
    // the second entry by _started.
    if (!c._started) _pendingStart.emplace_back(&c);
}

void World::Unregister(Component& c) {
    for (int l = 0; l < 3; ++l) {
        int32_t i = c._listIndex[l];
        if (i < 0) continue;
        // Leaves a hole, because RunHookList may be walking this very list.
        _hookLists[l].items[static_cast<size_t>(i)] = nullptr;
        _hookLists[l].dirty = true;
        c._listIndex[l] = -1;
    }
    // Holes are squeezed out before the list next runs, so tearing down many objects stays linear.
}

void World::CompactHookList(HookList list) {
    HookListData& d = _hookLists[list];
    // While a pass is running, its loop index and the stored _listIndex values must not shift, so
    // the work is left to the call at the end of RunHookList.
    if (!d.dirty || d.iterating) return;
    size_t out = 0;
    for (size_t i = 0; i < d.items.size(); ++i) {
        Component* c = d.items[i];
        if (!c) continue;
        // The slot and the stored index move together. [A, null, C] becomes [A, C], and C's index
        // goes from 2 to 1.
        c->_listIndex[list] = static_cast<int32_t>(out);
        d.items[out++] = c;
    }
    d.items.resize(out);
    d.dirty = false;
}

void World::RunHookList(HookList list) {
    static constexpr uint8_t bits[3] = {Component::kHookUpdate, Component::kHookFixedUpdate,
                                        Component::kHookLateUpdate};
    HookListData& d = _hookLists[list];
    CompactHookList(list);
    ++d.iterating;
    const size_t n = d.items.size();  // components that join during the pass wait for the next
    for (size_t i = 0; i < n; ++i) {
        Component* c = d.items[i];
        // Skips holes and components whose Start has not run yet.
        if (!c || !c->_started) continue;
        FrameProbe::Enter(kHookPhase[list], &typeid(*c));
        switch (list) {
            case kUpdateList:
                c->Update();
                break;
            case kFixedList:
                c->FixedUpdate();
                break;
            case kLateList:
                c->LateUpdate();
                break;
        }
        // The default hook body clears its bit: that component never needs this list again.
        if (d.items[i] == c && !(c->_hooks & bits[list])) {
            // The slot was compared before _hooks was read because the hook may have removed its
            // own component, and c must not be touched then. Register tests the same bit, so the
            // component is not put back while the bit stays clear.
            d.items[i] = nullptr;
            c->_listIndex[list] = -1;
            d.dirty = true;
        }
    }
    --d.iterating;
    CompactHookList(list);
}

void World::ProcessStarts() {
    // Start hooks may enable more components: those wait in the other list for the next round.
    // The two lists trade places and keep their storage, so objects switched on and off (pooled
    // effects) do not allocate here.
    if (!_startBatch.empty()) return;  // called from inside a Start hook: the outer loop goes on
    while (!_pendingStart.empty()) {
        // _startBatch is empty at this point, so the swap leaves _pendingStart empty for
        // components that the hooks enable.
        _startBatch.swap(_pendingStart);
        for (size_t i = 0; i < _startBatch.size(); ++i) {
            Component* c = _startBatch[i].Get();
            // A component that is no longer live is dropped here; Register queues it again when it
            // comes back.
            if (!c || c->_started || !c->_live) continue;
            // Set before the call, so a second entry for the same component cannot start it twice.
            c->_started = true;
            FrameProbe::Enter("Start", &typeid(*c));
            c->Start();
        }
        // An empty batch also tells the check at the top that no Start round is running.
        _startBatch.clear();
    }
}

// ---------------------------------------------------------------- frame loop

void World::RunSystems(SystemPhase phase) {
    auto& list = _systems[static_cast<int>(phase)];
    FrameProbe::Enter(kSystemPhase[static_cast<int>(phase)]);
    // The size is read each round, so a system added during a Tick still runs in this pass.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->Tick(phase);
}

// The world keeps a bare pointer and does not own the system, so it must be removed before it is
// destroyed. Systems of a phase tick in the order they were added.
void World::AddSystem(SystemPhase phase, ISystem* system) {
    _systems[static_cast<int>(phase)].push_back(system);
}

void World::RemoveSystem(ISystem* system) {
    for (auto& list : _systems) std::erase(list, system);
}

void World::FixedStep() {
    auto& t = Time::Mutable();
    // Counted up first: TickRoutines resumes only waits whose stamp is below the current step.
    ++t.fixedStepCount;
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    RunHookList(kFixedList);
    RunSystems(SystemPhase::PhysicsStep);
    TickRoutines(RoutinePass::Fixed);
    t.inFixedStep = false;
}

void World::Step(float dt) {
    auto& t = Time::Mutable();
    if (dt < 0) dt = 0;
    ++t.frameCount;
    FrameProbe::Beat(t.frameCount);
    // Limits the work after a long hitch. With a maximum of 0.1, a fixed step of 0.02 and
    // timeScale 1, a 2 s frame runs 5 fixed steps and not 100, while realtime still grows by the
    // full 2 s.
    float unscaled = std::min(dt, t.maximumDeltaTime);
    t.unscaledDeltaTime = unscaled;
    t.deltaTime = unscaled * t.timeScale;
    t.realtime += dt;
    t.unscaledTime += unscaled;
    t.time += t.deltaTime;

    RunSystems(SystemPhase::FrameStart);
    ProcessStarts();

    // What is left over carries into the next frame. With a step of 0.02, a 0.05 s frame runs two
    // steps and keeps 0.01; the next one has 0.06 and runs three.
    _fixedAccumulator += t.deltaTime;
    // A tiny tolerance keeps 0.02 s frames at exactly one step despite rounding.
    while (_fixedAccumulator + 1e-7 >= t.fixedDeltaTime) {
        _fixedAccumulator -= t.fixedDeltaTime;
        // Components enabled by the previous step get their Start before their first FixedUpdate.
        ProcessStarts();
        FixedStep();
    }
    // The tolerance can take the remainder slightly below zero; that debt is dropped.
    if (_fixedAccumulator < 0) _fixedAccumulator = 0;

    RunSystems(SystemPhase::Input);
    // Starts whatever the fixed steps and the input hooks enabled. Components enabled during
    // Update wait for the next frame, for LateUpdate as well.
    ProcessStarts();
    RunHookList(kUpdateList);
    TickRoutines(RoutinePass::Frame);
    TickDelayedDestroys();
    RunSystems(SystemPhase::Tweens);
    RunHookList(kLateList);
    RunSystems(SystemPhase::Draw);
    // Comes after Draw, so objects destroyed during the frame exist until its work is done.
    FlushDestroyed();
    CompactRoutines();
}

void World::ForEachLiveComponent(const std::function<void(Component&)>& fn) {
    // A snapshot, because the hooks may create or destroy objects. Each entry is checked again
    // just before its call.
    std::vector<Ref<Component>> live;
    for (auto& go : _objects)
        if (go)
            for (auto& c : go->_components)
                if (c->_live) live.emplace_back(c.get());
    for (auto& ref : live)
        if (Component* c = ref.Get(); c && c->_live) fn(*c);
}

// Losing the focus, pausing and quitting may be the last the app hears before it is killed:
// after the components had their say (and saved), the preferences are written out and waited for.
void World::SendApplicationFocus(bool hasFocus) {
    ForEachLiveComponent([&](Component& c) { c.OnApplicationFocus(hasFocus); });
    if (!hasFocus) PlayerPrefs::Flush();
}

void World::SendApplicationPause(bool paused) {
    ForEachLiveComponent([&](Component& c) { c.OnApplicationPause(paused); });
    if (paused) PlayerPrefs::Flush();
}

void World::SendApplicationQuit() {
    if (_quitSent) return;
    // Set before the hooks, so a quit sent from inside OnApplicationQuit does not repeat them.
    _quitSent = true;
    ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
    PlayerPrefs::Flush();
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid() || _tearingDown) return {};
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = ++_nextRoutineId;
    entry->owner = &owner;
    entry->root = routine.Release();
    // The entry lives on the heap, so this pointer stays valid when _routines grows.
    entry->root.promise().state = &entry->state;
    entry->state.leaf = entry->root;
    RoutineEntry& e = *entry;
    _routines.push_back(std::move(entry));
    // Counted before the first resume, because the routine may finish there and FinishRoutine
    // takes the count down again.
    ++owner._routineCount;
    size_t index = _routines.size() - 1;
    RoutineHandle handle{e.id};
    // Runs the routine up to its first wait inside this call. One that never waits is finished
    // here, and the caller gets an empty handle.
    ResumeRoutine(e);
    // ResumeRoutine may have finished it; the slot index is still ours (compaction waits).
    if (!_routines[index]) return {};
    return handle;
}

void World::ResumeRoutine(RoutineEntry& e) {
    ++_routineIterating;
    e.running = true;
    // The old wait is cleared first, so a leftover condition cannot decide the routine's next one.
    e.state.kind = WaitKind::None;
    e.state.condition = nullptr;
    FrameProbe::Enter("Routines", e.owner ? &typeid(*e.owner) : nullptr);
    e.state.leaf.resume();
    e.running = false;
    --_routineIterating;
    // A stop asked for while the routine was running is carried out now that it has returned
    // control.
    if (e.state.done || e.stopRequested) {
        for (size_t i = 0; i < _routines.size(); ++i)
            if (_routines[i].get() == &e) {
                FinishRoutine(i);
                break;
            }
    }
}

void World::FinishRoutine(size_t index) {
    RoutineEntry& e = *_routines[index];
    // A coroutine may be destroyed only while it is suspended, so one that stops itself is only
    // flagged and ResumeRoutine finishes it.
    if (e.running) {
        e.stopRequested = true;
        return;
    }
    --e.owner->_routineCount;
    // The slot is emptied before the frame is destroyed, so a destructor that stops routines
    // cannot finish this one a second time.
    std::unique_ptr<RoutineEntry> owned = std::move(_routines[index]);
    _routinesDirty = true;
    // Destroying the frame runs destructors of the routine's locals; keep the entry until then.
    owned->root.destroy();
}

// Ids are not reused, so a handle to a finished routine matches nothing and cannot stop a newer
// one.
void World::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (size_t i = 0; i < _routines.size(); ++i)
        if (_routines[i] && _routines[i]->id == handle.id) {
            FinishRoutine(i);
            return;
        }
}

void World::StopAllRoutines(Component& owner) {
    // The loop ends early once the owner's count reaches zero. A routine that is running right now
    // is only flagged and keeps its count until it returns.
    for (size_t i = 0; i < _routines.size() && owner._routineCount > 0; ++i)
        if (_routines[i] && _routines[i]->owner == &owner) FinishRoutine(i);
}

size_t World::RoutineCount() const {
    size_t n = 0;
    for (auto& e : _routines) n += e && !e->stopRequested ? 1 : 0;
    return n;
}

void World::TickRoutines(RoutinePass pass) {
    const int64_t frame = Time::FrameCount();
    const int64_t step = Time::FixedStepCount();
    const double now = Time::Mutable().time;
    const double real = Time::RealtimeSinceStartup();
    // Fixed before the loop: routines started during the pass have already run their first part in
    // StartRoutine.
    const size_t n = _routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* e = _routines[i].get();
        if (!e || e->running || e->stopRequested) continue;
        const RoutineState& s = e->state;
        bool ready = false;
        if (pass == RoutinePass::Fixed) {
            // The fixed pass resumes only NextFixedStep waits, and the frame pass leaves those
            // alone.
            ready = s.kind == WaitKind::NextFixedStep && s.stamp < step;
        } else if (s.stamp < frame) {
            // A wait stamped in frame 12 is looked at from frame 13 on, so a routine cannot go
            // round twice in one frame.
            switch (s.kind) {
                case WaitKind::NextFrame:
                    ready = true;
                    break;
                case WaitKind::Seconds:
                    // Seconds follow scaled time and stand still at timeScale 0, while RealSeconds
                    // go on.
                    ready = now >= s.until;
                    break;
                case WaitKind::RealSeconds:
                    ready = real >= s.until;
                    break;
                case WaitKind::Until:
                    ready = s.condition && s.condition();
                    break;
                default:
                    break;
            }
        }
        if (ready) ResumeRoutine(*e);
    }
}

void World::CompactRoutines() {
    // StartRoutine and TickRoutines hold slot indices across a resume, so nothing may move while a
    // routine runs.
    if (!_routinesDirty || _routineIterating) return;
    std::erase_if(_routines, [](const std::unique_ptr<RoutineEntry>& e) { return !e; });
    _routinesDirty = false;
}

}  // namespace Engine
