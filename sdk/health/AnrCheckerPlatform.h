#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/Component.h"
#include "platform/services/INativeAnrChecker.h"
#include "sdk/core/MainThreadDispatcher.h"
#include "sdk/core/SdkEvent.h"
#include "sdk/health/AnrCheckerSettings.h"

namespace OrvixSDK::Module::Anr {

// The native checker as the engine side sees it: its operations, and its two reports as raw
// text. The events are raised on the main thread.
class IAnrCheckerPlatform {
public:
    virtual ~IAnrCheckerPlatform() = default;
    virtual SdkEvent<const std::string&>& OnPossibleAnrDetected() = 0;
    virtual SdkEvent<const std::string&>& OnFalseAnrDetected() = 0;
    virtual void StartChecking() = 0;
    virtual void StopChecking() = 0;
    virtual void GenerateTestAnr() = 0;
    virtual std::string GetCashedStackTrace() = 0;
    virtual void SetStackTraceMaxLinesNumber(int lines) = 0;
    virtual void SetLogAllThreads(bool logAll) = 0;
};

// The hidden persistent object "ANRChecker - AndroidCallbackDispatcher", created at load. It
// records the main thread when it wakes and runs, in its Update, the reports the checker's
// thread handed over, so that logging, parsing, the events and the analytics behind them only
// ever run on the main thread.
class AnrCallbackDispatcher final : public Engine::Component {
public:
    static constexpr const char* kObjectName = "ANRChecker - AndroidCallbackDispatcher";
    // Creates the object once per world; later calls return the existing one.
    static AnrCallbackDispatcher* Create();
    // The live dispatcher's queue and main thread; null and empty when there is none.
    static std::shared_ptr<MainThreadQueue> CurrentQueue();
    static std::thread::id MainThread();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::shared_ptr<MainThreadQueue> _queue = std::make_shared<MainThreadQueue>();
};

// Wraps a delegate for the native checker's callback interface. A call on the main thread runs
// the delegate at once; a call on any other thread is handed to the dispatcher recorded when the
// proxy was made and runs in a later frame. Without a dispatcher only main-thread calls run: a
// call from another thread is dropped rather than run against main-thread state.
class AnrCallbackProxy {
public:
    explicit AnrCallbackProxy(std::function<void(const std::string&)> delegate);
    void Call(const std::string& text) const;

private:
    std::shared_ptr<const std::function<void(const std::string&)>> _delegate;
    std::shared_ptr<MainThreadQueue> _queue;
    std::thread::id _mainThread;
};

// The platform object over Platform::INativeAnrChecker (on the desktop, the watchdog thread).
// Every operation does nothing when this platform has no native checker.
class AnrCheckerNative final : public IAnrCheckerPlatform {
public:
    explicit AnrCheckerNative(const CheckerSettings& settings);
    ~AnrCheckerNative() override;

    bool HasNativeObject() const { return static_cast<bool>(_native); }
    SdkEvent<const std::string&>& OnPossibleAnrDetected() override { return _events->possible; }
    SdkEvent<const std::string&>& OnFalseAnrDetected() override { return _events->falseAnr; }
    void StartChecking() override;
    void StopChecking() override;
    void GenerateTestAnr() override;
    std::string GetCashedStackTrace() override;
    void SetStackTraceMaxLinesNumber(int lines) override;
    void SetLogAllThreads(bool logAll) override;

private:
    struct Events {
        SdkEvent<const std::string&> possible, falseAnr;
    };
    // Shared with the proxies' delegates, which may run after this object is gone.
    std::shared_ptr<Events> _events = std::make_shared<Events>();
    std::unique_ptr<Platform::INativeAnrChecker> _native;
};

}  // namespace OrvixSDK::Module::Anr
