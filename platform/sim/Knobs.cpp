/*
 * Keeps two tables: the current knob values, looked up by name, and the declarations that say
 * which values each name takes. Text from outside goes through SetFromText, which splits and
 * parses it, checks it against the declaration, stores it and raises Changed. Set skips the check,
 * so GetOr still has to cope with a value of the wrong type. Declared first makes every simulation
 * declare its knobs, and Find and Check go through it, so they work before any simulation exists.
 */
#include "platform/sim/Knobs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"
#include "platform/health/DesktopAnrWatchdog.h"
#include "platform/health/MainThreadStall.h"
#include "platform/json/JsonLimits.h"
#include "platform/sim/SimAnalytics.h"
#include "platform/sim/SimConsentPlatform.h"
#include "platform/sim/PrivacyKnobs.h"
#include "platform/sim/SimLocalNotifications.h"
#include "platform/sim/SimNetworkReachability.h"
#include "platform/sim/SimStoreReview.h"
#include "platform/sim/SimRemoteConfigBackend.h"
#include "platform/sim/SimAdMediation.h"

namespace Platform {
namespace {
// The std::less<> comparator lets Get search with a string_view without building a std::string.
struct KnobTable {
    std::map<std::string, nlohmann::json, std::less<>> values;
    void Clear() { values.clear(); }
};
Engine::Static<KnobTable>& Table() {
    static Engine::Static<KnobTable> table;
    return table;
}

// The declarations are process-wide (not reset with the world): the command line is checked
// before any world exists.
std::vector<KnobSpec>& Registry() {
    // Stays sorted by name, because Declare inserts at the place its binary search finds.
    static std::vector<KnobSpec> registry;
    return registry;
}

// Every simulation with knobs declares them here, once, before the first look-up.
void DeclareSimulationKnobs() {
    // The initializer of a local static runs once, at the first call. The DeclareKnobs functions
    // called here must not call Declared, Find or Check, which would enter this initializer again
    // while it runs; Declare itself only touches Registry.
    static const bool declared = [] {
        SimNetworkReachability::DeclareKnobs();
        SimStoreReview::DeclareKnobs();
        SimLocalNotifications::DeclareKnobs();
        DesktopAnrWatchdog::DeclareKnobs();
        MainThreadStall::DeclareKnobs();
        SimConsentPlatform::DeclareKnobs();
        PrivacyKnobs::DeclareKnobs();
        SimRemoteConfigBackend::DeclareKnobs();
        SimAdMediation::DeclareKnobs();
        SimAnalyticsSdks::DeclareKnobs();
        return true;
    }();
    (void)declared;
}

// Prints up to six significant digits and no trailing zeros, so 1.0 reads "1" and 600000.0 reads
// "600000" in messages.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

Engine::Event<const std::string&>& Knobs::Changed() {
    static Engine::Static<Engine::Event<const std::string&>> changed;
    return changed.Get();
}

// The value is stored before the event is raised, so a subscriber that calls Get sees the new one.
// The event is raised even when the value did not change.
void Knobs::Set(const std::string& name, nlohmann::json value) {
    Table()->values[name] = std::move(value);
    Changed().Invoke(name);
}

// Returns a copy, which stays valid when a later Set replaces the stored value.
std::optional<nlohmann::json> Knobs::Get(std::string_view name) {
    auto& values = Table()->values;
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

template <class T>
T Knobs::GetOr(std::string_view name, T fallback) {
    auto v = Get(name);
    if (!v) return fallback;
    try {
        // JSON numbers convert between kinds without an exception: 0.7 read as int gives 0. A
        // string read as int throws, and the caller gets the fallback.
        return v->get<T>();
    } catch (const nlohmann::json::exception&) {
        return fallback;
    }
}
// The template's body is only in this file, so a look-up with a type not listed here fails to
// link.
template bool Knobs::GetOr<bool>(std::string_view, bool);
template int Knobs::GetOr<int>(std::string_view, int);
template double Knobs::GetOr<double>(std::string_view, double);
template std::string Knobs::GetOr<std::string>(std::string_view, std::string);

void Knobs::Declare(KnobSpec spec) {
    auto& registry = Registry();
    auto it = std::lower_bound(registry.begin(), registry.end(), spec.name,
                               [](const KnobSpec& k, const std::string& n) { return k.name < n; });
    if (it != registry.end() && it->name == spec.name)
        *it = std::move(spec);
    else
        registry.insert(it, std::move(spec));
}

const std::vector<KnobSpec>& Knobs::Declared() {
    DeclareSimulationKnobs();
    return Registry();
}

// The pointer goes into the registry's vector and holds only until the next Declare, which may
// move the elements.
const KnobSpec* Knobs::Find(std::string_view name) {
    for (const KnobSpec& k : Declared())
        if (k.name == name) return &k;
    return nullptr;
}

std::string Knobs::Describe(const KnobSpec& spec) {
    switch (spec.kind) {
        case KnobKind::Boolean:
            return "true or false";
        case KnobKind::Number:
            return "a number from " + Number(spec.min) + " to " + Number(spec.max);
        case KnobKind::Choice: {
            std::string text = "one of";
            for (size_t i = 0; i < spec.choices.size(); ++i)
                text += (i == 0 ? " \"" : ", \"") + spec.choices[i] + "\"";
            return text;
        }
        case KnobKind::Text:
            return "a text";
        case KnobKind::Object:
            return "a JSON object";
    }
    // Reached only by a kind outside the enumerators.
    return {};
}

bool Knobs::Check(std::string_view name, const nlohmann::json& value, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    const KnobSpec* spec = Find(name);
    if (!spec) {
        std::string known;
        // Lists all declared names in the refusal, so a mistyped name can be corrected from the
        // message alone.
        for (const KnobSpec& k : Declared()) known += (known.empty() ? "" : ", ") + k.name;
        return fail("unknown knob '" + std::string(name) + "' (known: " + known + ")");
    }
    bool ok = false;
    switch (spec->kind) {
        case KnobKind::Boolean:
            ok = value.is_boolean();
            break;
        case KnobKind::Number:
            // The type test comes first because get<double> throws on a value that is not a
            // number. Both bounds are allowed: with 1 to 120, 1 and 120 pass and 0.5 is refused.
            ok = value.is_number() && std::isfinite(value.get<double>()) &&
                 value.get<double>() >= spec->min && value.get<double>() <= spec->max;
            break;
        case KnobKind::Choice:
            // get_ref throws on anything but a string, so is_string has to be tested before it.
            ok = value.is_string() && std::find(spec->choices.begin(), spec->choices.end(),
                                                value.get_ref<const std::string&>()) != spec->choices.end();
            break;
        case KnobKind::Text:
            ok = value.is_string();
            break;
        case KnobKind::Object:
            ok = value.is_object();
            break;
    }
    if (!ok) return fail("knob '" + spec->name + "' takes " + Describe(*spec) + ", not " + value.dump());
    return true;
}

bool Knobs::SetChecked(const std::string& name, nlohmann::json value, std::string* why) {
    if (!Check(name, value, why)) return false;
    Set(name, std::move(value));
    return true;
}

bool Knobs::ParseAssignment(std::string_view assignment, std::string& name, nlohmann::json& value,
                            std::string* why) {
    // Only the first '=' splits, so the value may contain more of them; an empty name is refused.
    size_t eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        if (why) *why = "a knob is set as name=value, not '" + std::string(assignment) + "'";
        return false;
    }
    name = std::string(assignment.substr(0, eq));
    std::string text(assignment.substr(eq + 1));
    value = Engine::ParseBoundedJson(text);
    // "network=false" gives a boolean, while "ads.close=tap" is no JSON and becomes the string
    // "tap". A text that reads as JSON needs its quotes: a bare 123 is a number, which a Text knob
    // refuses.
    if (value.is_discarded()) value = nlohmann::json(text);
    // The name and value stay written to the caller's variables even when the check refuses them.
    return Check(name, value, why);
}

bool Knobs::SetFromText(std::string_view assignment, std::string* why) {
    std::string name, reason;
    nlohmann::json value;
    // The reason goes to a local string first, so it can be logged when the caller passed no
    // `why`.
    if (!ParseAssignment(assignment, name, value, &reason)) {
        Engine::Debug::LogError("knob: " + reason);
        if (why) *why = std::move(reason);
        return false;
    }
    Set(name, std::move(value));
    return true;
}

}  // namespace Platform
