/*
 * Carries the native checker's reports from whatever thread raises them to the main thread, where
 * they become events. A component on a hidden object publishes its queue and thread id in one
 * shared static, and a proxy copies both when it is made, so the dispatcher has to be awake before
 * the platform object is constructed. A report then passes from the native callback through a
 * proxy into the queue, is run by the component's Update and reaches the events if their owner
 * still exists. Control calls go the other way, straight to the native checker.
 */
#include "sdk/health/AnrCheckerPlatform.h"

#include <cstdio>

#include "platform/engine/FrameProbe.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/engine/World.h"
#include "platform/health/MainThreadStall.h"

namespace OrvixSDK::Module::Anr {
namespace {
struct DispatcherState {
    std::shared_ptr<MainThreadQueue> queue;
    std::thread::id mainThread;
    Engine::Ref<AnrCallbackDispatcher> live;
};
Engine::Static<DispatcherState> s_dispatcher;  // main thread only
}  // namespace

// ---------------------------------------------------------------- dispatcher

AnrCallbackDispatcher* AnrCallbackDispatcher::Create() {
    // The static is filled by Awake, not here, so a second call finds the first object once that
    // has run.
    if (AnrCallbackDispatcher* d = s_dispatcher->live.Get()) return d;
    Engine::World* world = Engine::World::CurrentOrNull();
    if (!world) return nullptr;
    Engine::GameObject* go = world->CreateGameObject(kObjectName);
    world->DontDestroyOnLoad(go);
    auto* d = go->AddComponent<AnrCallbackDispatcher>();
    // The stall knob and GenerateTestAnr are served on the same hidden object.
    go->AddComponent<Platform::MainThreadStall>();
    return d;
}

std::shared_ptr<MainThreadQueue> AnrCallbackDispatcher::CurrentQueue() {
    return s_dispatcher->queue;
}

std::thread::id AnrCallbackDispatcher::MainThread() {
    return s_dispatcher->mainThread;
}

void AnrCallbackDispatcher::Awake() {
    DispatcherState& s = s_dispatcher.Get();
    s.queue = _queue;
    s.mainThread = std::this_thread::get_id();
    s.live = this;
}

void AnrCallbackDispatcher::Update() {
    _queue->Drain();
}

void AnrCallbackDispatcher::OnDestroy() {
    _queue->Close();
    DispatcherState& s = s_dispatcher.Get();
    // Clear the shared state only while it still describes this dispatcher: one that woke later
    // has put its own queue there and must keep it.
    if (s.queue == _queue) s = DispatcherState{};
}

// ---------------------------------------------------------------- proxy

AnrCallbackProxy::AnrCallbackProxy(std::function<void(const std::string&)> delegate)
    : _delegate(std::make_shared<const std::function<void(const std::string&)>>(std::move(delegate))),
      _queue(AnrCallbackDispatcher::CurrentQueue()),
      _mainThread(_queue ? AnrCallbackDispatcher::MainThread() : std::thread::id{}) {}

void AnrCallbackProxy::Call(const std::string& text) const {
    // Calling an empty std::function would throw.
    if (!*_delegate) return;
    // Without a queue _mainThread is a default id, which matches no running thread, so the engine
    // is asked instead.
    const bool onMain = _queue ? std::this_thread::get_id() == _mainThread : Engine::FrameProbe::IsMainThread();
    if (onMain) {
        (*_delegate)(text);
        return;
    }
    if (!_queue) {
        std::fprintf(stderr, "warning: [Anr Checker] a report from another thread was dropped: no dispatcher\n");
        return;
    }
    // The task owns a copy of the text and a share of the delegate, since it runs after this call
    // has returned and perhaps after the proxy is gone.
    _queue->Enqueue([delegate = _delegate, text] { (*delegate)(text); });
}

// ---------------------------------------------------------------- platform object

AnrCheckerNative::AnrCheckerNative(const CheckerSettings& s) {
    // Held weakly, so a report still queued when this object is destroyed finds the pointer
    // expired and is discarded.
    std::weak_ptr<Events> events = _events;
    AnrCallbackProxy possible([events](const std::string& text) {
        if (auto e = events.lock()) e->possible.Invoke(text);
    });
    AnrCallbackProxy falseAnr([events](const std::string& text) {
        if (auto e = events.lock()) e->falseAnr.Invoke(text);
    });
    Platform::NativeAnrCheckerConfig config;
    config.checkInterval = s._checkInterval;
    config.checkTimeout = s._checkTimeout;
    config.healthCheckTimeout = s._healthCheckTimeout;
    config.logLevel = s.LogLevel;
    config.useAutoKilling = s._useAutoKilling;
    config.useAutoRestart = s._useAutoRestart;
    config.logAllThreads = s._logAllThreads;
    // Goes through MaxStackLines so that a negative setting arrives as 3, the same mapping the
    // setter below applies.
    config.maxStackLines = s.MaxStackLines();
    _native = Platform::NativeAnrCheckers::Create(
        config, [possible](const std::string& text) { possible.Call(text); },
        [falseAnr](const std::string& text) { falseAnr.Call(text); });
}

AnrCheckerNative::~AnrCheckerNative() {
    if (_native) _native->stop();
}

void AnrCheckerNative::StartChecking() {
    if (_native) _native->start();
}
void AnrCheckerNative::StopChecking() {
    if (_native) _native->stop();
}
void AnrCheckerNative::GenerateTestAnr() {
    if (_native) _native->generateTestAnr();
}
std::string AnrCheckerNative::GetCashedStackTrace() {
    return _native ? _native->getCashedStackTrace() : std::string();
}
void AnrCheckerNative::SetStackTraceMaxLinesNumber(int lines) {
    // A negative count such as -1 becomes 3, while 0 is passed on unchanged.
    if (_native) _native->setStackTraceMaxLinesNumber(lines < 0 ? 3 : lines);
}
void AnrCheckerNative::SetLogAllThreads(bool logAll) {
    if (_native) _native->setLogAllThreads(logAll);
}

}  // namespace OrvixSDK::Module::Anr
