#pragma once

#include <functional>

#include "platform/services/IRemoteConfigBackend.h"

namespace OrvixSDK::Module::Firebase {

// The one Firebase dependency check of the process, shared by the analytics adapter and the
// remote-config provider: the first caller starts it, every caller gets its one result.
class FirebaseDependencies {
public:
    using Result = std::function<void(Platform::RemoteTaskEnd, Platform::RemoteDependencyStatus)>;
    using Factory = std::function<void(Result)>;

    // Calls `done` with the check's result: at once when it is known, else when it arrives.
    static void EnsureReady(Result done);
    // The function that starts the check (Firebase's own by default); tests replace it.
    static void SetCheckDependenciesFactory(Factory factory);
};

}  // namespace OrvixSDK::Module::Firebase
