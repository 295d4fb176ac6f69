#pragma once

#include <cstdint>

namespace Platform {

enum class NetworkReachability : int32_t {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

// Whether the device can reach the internet right now, and how.
class INetworkReachability {
public:
    virtual ~INetworkReachability() = default;
    virtual NetworkReachability Reachability() const = 0;
};

// The current world's backend (the simulation in this build).
INetworkReachability& CurrentNetworkReachability();

}  // namespace Platform
