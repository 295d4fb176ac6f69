#include "platform/sim/Knobs.h"

#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"
#include "platform/json/JsonLimits.h"

namespace Platform {
namespace {
struct KnobTable {
    std::map<std::string, nlohmann::json, std::less<>> values;
    void Clear() { values.clear(); }
};
Engine::Static<KnobTable>& Table() {
    static Engine::Static<KnobTable> table;
    return table;
}
}  // namespace

Engine::Event<const std::string&>& Knobs::Changed() {
    static Engine::Static<Engine::Event<const std::string&>> changed;
    return changed.Get();
}

void Knobs::Set(const std::string& name, nlohmann::json value) {
    Table()->values[name] = std::move(value);
    Changed().Invoke(name);
}

std::optional<nlohmann::json> Knobs::Get(std::string_view name) {
    auto& values = Table()->values;
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

bool Knobs::SetFromText(std::string_view assignment) {
    size_t eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        Engine::Debug::LogError("knob: expected name=value, got '" + std::string(assignment) + "'");
        return false;
    }
    std::string name(assignment.substr(0, eq));
    std::string text(assignment.substr(eq + 1));
    nlohmann::json value = Engine::ParseBoundedJson(text);
    Set(name, value.is_discarded() ? nlohmann::json(text) : value);
    return true;
}

}  // namespace Platform
