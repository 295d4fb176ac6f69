#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/Event.h"

namespace Platform {

// Named settings of the simulated outside services ("network": false, "notifications.permission":
// "denied", "ads.fill_rate": 0.5, ...), set from tests, from the command line or from a
// scripted session. A knob may be set before its simulation exists: simulations read their
// knobs when they are created and follow later changes through Changed. Reset with the world.
class Knobs {
public:
    static void Set(const std::string& name, nlohmann::json value);
    static std::optional<nlohmann::json> Get(std::string_view name);
    // The value as T, or the fallback when the knob is unset or of another type.
    template <class T>
    static T GetOr(std::string_view name, T fallback) {
        auto v = Get(name);
        if (!v) return fallback;
        try {
            return v->get<T>();
        } catch (const nlohmann::json::exception&) {
            return fallback;
        }
    }
    // Raised with the knob's name after every Set.
    static Engine::Event<const std::string&>& Changed();
    // Parses "name=value" (value as JSON, or as a plain string when it is not JSON).
    static bool SetFromText(std::string_view assignment);
};

}  // namespace Platform
