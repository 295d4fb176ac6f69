/*
 * Applies the "network" knob at construction and again whenever that knob changes. An unset or
 * non-boolean value leaves the current reachability alone.
 */
#include "platform/sim/SimNetworkReachability.h"

#include <nlohmann/json.hpp>

#include "platform/sim/Knobs.h"

namespace Platform {

void SimNetworkReachability::DeclareKnobs() {
    Knobs::Declare({.name = "network",
                    .kind = KnobKind::Boolean,
                    .choices = {},
                    .help = "the simulated network is reachable (true, the default) or not"});
}

SimNetworkReachability::SimNetworkReachability(Engine::World&) {
    auto apply = [this] {
        if (auto v = Platform::Knobs::Get("network"); v && v->is_boolean()) SetOnline(v->get<bool>());
    };
    apply();
    // The lambda is captured by value because the local one ends with the constructor, while the
    // subscription goes on calling it.
    _knob = Platform::Knobs::Changed().Subscribe([apply](const std::string& name) {
        if (name == "network") apply();
    });
}

INetworkReachability& CurrentNetworkReachability() {
    return Engine::World::Current().Module<SimNetworkReachability>();
}

}  // namespace Platform
