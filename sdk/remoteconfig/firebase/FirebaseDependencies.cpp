/*
 * Runs the dependency check and hands its result to callers that may arrive before, during or
 * after it. EnsureReady queues the callback until a result exists, and the first caller also
 * starts the check. Finish stores the result and empties the queue. They share one CheckState
 * guarded by one mutex, and both the callbacks and the factory run with that mutex released.
 */
#include "sdk/remoteconfig/firebase/FirebaseDependencies.h"

#include <mutex>
#include <vector>

#include "platform/engine/Statics.h"
#include "sdk/core/Logger.h"

namespace OrvixSDK::Module::Firebase {

namespace {
struct CheckState {
    bool started = false, done = false;
    Platform::RemoteTaskEnd end = Platform::RemoteTaskEnd::Completed;
    Platform::RemoteDependencyStatus status = Platform::RemoteDependencyStatus::UnavailableOther;
    std::vector<FirebaseDependencies::Result> waiting;
    FirebaseDependencies::Factory factory;
    void Clear() { *this = CheckState{}; }
};
Engine::Static<CheckState>& State() {
    static Engine::Static<CheckState> state;
    return state;
}
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

void Finish(Platform::RemoteTaskEnd end, Platform::RemoteDependencyStatus status) {
    std::vector<FirebaseDependencies::Result> waiting;
    {
        std::lock_guard guard(Lock());
        State()->done = true;
        State()->end = end;
        State()->status = status;
        // Taken out under the lock and called after it, so a callback may call EnsureReady again
        // without deadlocking on the non-recursive mutex.
        waiting.swap(State()->waiting);
    }
    for (auto& w : waiting)
        if (w) w(end, status);
}
}  // namespace

void FirebaseDependencies::SetCheckDependenciesFactory(Factory factory) {
    std::lock_guard guard(Lock());
    State()->factory = std::move(factory);
}

void FirebaseDependencies::EnsureReady(Result done) {
    Factory start;
    bool known = false;
    Platform::RemoteTaskEnd end{};
    Platform::RemoteDependencyStatus status{};
    {
        std::lock_guard guard(Lock());
        CheckState& s = State();
        if (s.done) {
            known = true;
            end = s.end;
            status = s.status;
        } else {
            s.waiting.push_back(std::move(done));
            if (s.started) return;
            s.started = true;
            // Copied so that it can run unlocked: a check that answers synchronously enters
            // Finish, which takes the same lock.
            start = s.factory ? s.factory : Factory([](Result r) {
                Platform::CurrentRemoteConfigBackend().CheckDependencies(std::move(r));
            });
        }
    }
    if (known) {
        if (done) done(end, status);
        return;
    }
    try {
        start(&Finish);
    } catch (const std::exception& e) {
        SdkLog().LogError(std::string("FirebaseDependencies: CheckDependenciesAsync failed. ") + e.what());
        // A throw while starting still ends the check, so queued callers are answered; they see a
        // completed check with Firebase unavailable.
        Finish(Platform::RemoteTaskEnd::Completed, Platform::RemoteDependencyStatus::UnavailableOther);
    }
}

}  // namespace OrvixSDK::Module::Firebase
