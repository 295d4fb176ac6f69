#include "platform/sim/SimNetworkReachability.h"

#include "platform/sim/Knobs.h"

namespace Platform {

SimNetworkReachability::SimNetworkReachability(Engine::World&) {
    auto apply = [this] {
        if (auto v = Platform::Knobs::Get("network"); v && v->is_boolean()) SetOnline(v->get<bool>());
    };
    apply();
    _knob = Platform::Knobs::Changed().Subscribe([apply](const std::string& name) {
        if (name == "network") apply();
    });
}

INetworkReachability& CurrentNetworkReachability() {
    return Engine::World::Current().Module<SimNetworkReachability>();
}

}  // namespace Platform
