#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Event.h"

namespace Platform {

// What values a knob takes.
enum class KnobKind {
    Boolean,  // true or false
    Number,   // a finite number within [min, max]
    Choice,   // one of a list of strings
    Text,     // any string (a file path)
    Object,   // a JSON object
};

// One knob as the simulation that reads it declares it: the command line, scripted sessions
// and the knob table in docs/SCRIPTING.md all come from these declarations.
struct KnobSpec {
    std::string name;
    KnobKind kind = KnobKind::Boolean;
    double min = 0;                    // Number
    double max = 0;                    // Number
    std::vector<std::string> choices;  // Choice; the first is the default
    std::string help;
};

// Named settings of the simulated outside services ("network": false, "notifications.permission":
// "denied", "ads.fill_rate": 0.5, ...), set from tests, from the command line or from a
// scripted session. A knob may be set before its simulation exists: simulations read their
// knobs when they are created and follow later changes through Changed. Values reset with the
// world; declarations last for the process.
class Knobs {
public:
    // Sets a value without checking it (tests, and callers that checked it with Check).
    static void Set(const std::string& name, nlohmann::json value);
    static std::optional<nlohmann::json> Get(std::string_view name);
    // The value as T, or the fallback when the knob is unset or of another type. Built for
    // bool, int, double and std::string (Knobs.cpp).
    template <class T>
    static T GetOr(std::string_view name, T fallback);
    // Raised with the knob's name after every Set.
    static Engine::Event<const std::string&>& Changed();

    // Adds a knob to the registry (a later declaration of the same name replaces it).
    static void Declare(KnobSpec spec);
    // Every declared knob, by name.
    static const std::vector<KnobSpec>& Declared();
    static const KnobSpec* Find(std::string_view name);
    // Whether `value` is one the knob takes; false, with a readable reason, for an unknown
    // name or a value of the wrong kind or out of range.
    static bool Check(std::string_view name, const nlohmann::json& value, std::string* why);
    // Checks and sets; nothing is set when the value is refused.
    static bool SetChecked(const std::string& name, nlohmann::json value, std::string* why);
    // Parses "name=value" (value as JSON, or as a plain string when it is not JSON) into a
    // checked name and value; false, with the reason, when it is malformed or refused.
    static bool ParseAssignment(std::string_view assignment, std::string& name, nlohmann::json& value,
                                std::string* why);
    // ParseAssignment, then Set. Refusals are logged.
    static bool SetFromText(std::string_view assignment, std::string* why = nullptr);
    // The kind and range of a knob as the docs and error messages say it ("a number from 0 to 1").
    static std::string Describe(const KnobSpec& spec);
};

}  // namespace Platform
