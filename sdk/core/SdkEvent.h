#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "platform/engine/Event.h"

namespace OrvixSDK {

namespace Detail {
// Logs a handler's exception through the SDK logger (what is null for a non-standard exception).
void ReportHandlerException(const char* what);
}  // namespace Detail

// A multicast event for SDK notifications. Each handler runs inside its own try block: a handler
// that throws is logged and the remaining handlers still run, so a faulty subscriber in game code
// cannot stop the SDK start-up. Otherwise it behaves like Engine::Event.
template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    SdkEvent() = default;
    SdkEvent(const SdkEvent&) = delete;
    SdkEvent& operator=(const SdkEvent&) = delete;

    [[nodiscard]] Engine::Subscription Subscribe(Handler fn) {
        if (!fn) return {};
        return _event.Subscribe(Guard(std::move(fn)));
    }
    void SubscribeForever(Handler fn) {
        if (fn) _event.SubscribeForever(Guard(std::move(fn)));
    }
    void Invoke(Args... args) const { _event.Invoke(args...); }
    void operator()(Args... args) const { Invoke(args...); }
    void Clear() { _event.Clear(); }
    size_t Count() const { return _event.Count(); }
    bool Empty() const { return _event.Empty(); }

private:
    static Handler Guard(Handler fn) {
        return [fn = std::move(fn)](Args... args) {
            try {
                fn(args...);
            } catch (const std::exception& e) {
                Detail::ReportHandlerException(e.what());
            } catch (...) {
                Detail::ReportHandlerException(nullptr);
            }
        };
    }
    Engine::Event<Args...> _event;
};

}  // namespace OrvixSDK
