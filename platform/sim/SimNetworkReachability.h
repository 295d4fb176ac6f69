#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/World.h"
#include "platform/services/INetworkReachability.h"

namespace Platform {

// Simulated network: reachable over the local network until switched off. Per world, so every
// test starts online.
class SimNetworkReachability final : public Engine::WorldModule, public INetworkReachability {
public:
    // Follows the knob "network" (true or false) when it is set.
    explicit SimNetworkReachability(Engine::World&);
    // Declares the knob "network" in the knob registry.
    static void DeclareKnobs();

    NetworkReachability Reachability() const override { return _reachability; }
    // The knob: on = local-area network, off = not reachable.
    void SetOnline(bool online) {
        _reachability =
            online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
    }
    void SetReachability(NetworkReachability r) { _reachability = r; }
    bool IsOnline() const { return _reachability != NetworkReachability::NotReachable; }

private:
    Engine::Subscription _knob;
    NetworkReachability _reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace Platform
