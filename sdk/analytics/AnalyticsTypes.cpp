/*
 * Holds the data side of analytics events: service masks, ordered property maps, pooled scratch
 * maps, per-service custom parameters and milestone rules. Custom parameters are collected with
 * masks and later resolved for one service name into a property map, which can be turned into text
 * or JSON. Property maps retire slots instead of freeing them, and the scratch pool builds on this
 * to reuse whole maps per thread. Scratch leases must end in the reverse order of their creation.
 */
#include "sdk/analytics/AnalyticsTypes.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "sdk/core/Logger.h"

namespace OrvixSDK::Module::Analytics {

namespace {
// Table order sets the order of ServiceNamesOf. Names are matched exactly, including case.
constexpr std::array<std::pair<AnalyticsServicesMask, std::string_view>, 6> kServiceNames{{
    {AnalyticsServicesMask::AppMetrica, "AppMetrica"},
    {AnalyticsServicesMask::AppsFlyer, "AppsFlyer"},
    {AnalyticsServicesMask::Firebase, "Firebase"},
    {AnalyticsServicesMask::WispAnalytics, "WispAnalytics"},
    {AnalyticsServicesMask::GameAnalytics, "GameAnalytics"},
    {AnalyticsServicesMask::Facebook, "Facebook"},
}};
}  // namespace

AnalyticsServicesMask ServiceMaskOf(std::string_view serviceName) {
    for (auto& [bit, name] : kServiceNames)
        if (name == serviceName) return bit;
    return AnalyticsServicesMask::None;
}

bool MaskIncludes(AnalyticsServicesMask mask, std::string_view serviceName) {
    const AnalyticsServicesMask bit = ServiceMaskOf(serviceName);
    // The None test is needed because (mask & None) == None holds for any mask, so an unknown name
    // would otherwise count as included.
    return bit != AnalyticsServicesMask::None && (mask & bit) == bit;
}

std::vector<std::string_view> ServiceNamesOf(AnalyticsServicesMask mask) {
    std::vector<std::string_view> out;
    // For example, Minimal is 9 = 1 + 8, which gives AppMetrica and WispAnalytics.
    for (auto& [bit, name] : kServiceNames)
        if ((mask & bit) == bit) out.push_back(name);
    return out;
}

bool IsBlank(std::string_view text) {
    // The unsigned char parameter matters: std::isspace is undefined for negative values, which
    // plain char can hold for non-ASCII bytes. Empty text counts as blank because all_of is true
    // on an empty range.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// ---------------------------------------------------------------- values

std::string ToText(const AnalyticsValue& value) {
    // An unset value becomes empty text, and a nested map becomes its JSON dump, with "{}" for a
    // null pointer.
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return fmt::format("{}", d); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const std::shared_ptr<const AnalyticsProperties>& m) const {
            return m ? m->ToJson().dump() : "{}";
        }
    };
    return std::visit(Visitor{}, value);
}

// Unlike ToText, this keeps the types: an unset value becomes JSON null and numbers stay numbers.
// A null map pointer still becomes an empty object.
nlohmann::ordered_json ToJson(const AnalyticsValue& value) {
    struct Visitor {
        nlohmann::ordered_json operator()(std::monostate) const { return nullptr; }
        nlohmann::ordered_json operator()(bool b) const { return b; }
        nlohmann::ordered_json operator()(int64_t i) const { return i; }
        nlohmann::ordered_json operator()(double d) const { return d; }
        nlohmann::ordered_json operator()(const std::string& s) const { return s; }
        nlohmann::ordered_json operator()(const std::shared_ptr<const AnalyticsProperties>& m) const {
            return m ? m->ToJson() : nlohmann::ordered_json::object();
        }
    };
    return std::visit(Visitor{}, value);
}

// ---------------------------------------------------------------- properties

AnalyticsProperties::AnalyticsProperties(std::initializer_list<Entry> entries) {
    // A repeated key keeps its first position and takes the last value.
    for (auto& e : entries) Set(e.first, e.second);
}

// Finds the live entry of a key or makes one, first from a retired slot behind _size, then by
// growing the vector. A reused slot still holds its old value, possibly from another key, so
// callers must overwrite it. The reference is good only until the vector next grows.
AnalyticsValue& AnalyticsProperties::Slot(std::string_view key) {
    for (size_t i = 0; i < _size; ++i)
        if (_entries[i].first == key) return _entries[i].second;
    if (_size < _entries.size()) {
        Entry& e = _entries[_size++];
        e.first.assign(key);
        return e.second;
    }
    _entries.emplace_back(std::string(key), AnalyticsValue{});
    ++_size;
    return _entries.back().second;
}

void AnalyticsProperties::Set(std::string_view key, const AnalyticsValue& value) {
    AnalyticsValue& slot = Slot(key);
    auto* dst = std::get_if<std::string>(&slot);
    auto* src = std::get_if<std::string>(&value);
    // When both are text, assign copies into the slot's existing string and can reuse its buffer.
    if (dst && src)
        dst->assign(*src);
    else
        slot = value;
}

void AnalyticsProperties::Set(std::string_view key, AnalyticsValue&& value) {
    Slot(key) = std::move(value);
}

void AnalyticsProperties::Set(std::string_view key, std::string_view value) {
    AnalyticsValue& slot = Slot(key);
    // Reuses the string already in the slot, even one left from a retired entry; any other kind of
    // value is replaced by a new string.
    if (auto* s = std::get_if<std::string>(&slot))
        s->assign(value);
    else
        slot.emplace<std::string>(value);
}

void AnalyticsProperties::Set(std::string_view key, int64_t value) {
    Slot(key) = value;
}
void AnalyticsProperties::Set(std::string_view key, double value) {
    Slot(key) = value;
}
// Flags have their own overload so they are stored as bool and print as "true" or "false", not as
// 1 or 0.
void AnalyticsProperties::Set(std::string_view key, bool value) {
    Slot(key) = value;
}

// Searches only the live entries, so removed or cleared keys are not found. The pointer can dangle
// once a later Set grows the vector.
const AnalyticsValue* AnalyticsProperties::Find(std::string_view key) const {
    for (size_t i = 0; i < _size; ++i)
        if (_entries[i].first == key) return &_entries[i].second;
    return nullptr;
}

// An absent key and an unset value both give empty text; Contains tells them apart.
std::string AnalyticsProperties::Text(std::string_view key) const {
    const AnalyticsValue* v = Find(key);
    return v ? ToText(*v) : std::string();
}

bool AnalyticsProperties::Remove(std::string_view key) {
    for (size_t i = 0; i < _size; ++i) {
        if (_entries[i].first != key) continue;
        // Keep the order of the others; the removed slot moves behind the live ones for reuse.
        std::rotate(_entries.begin() + static_cast<std::ptrdiff_t>(i),
                    _entries.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    _entries.begin() + static_cast<std::ptrdiff_t>(_size));
        --_size;
        return true;
    }
    return false;
}

void AnalyticsProperties::CopyFrom(const AnalyticsProperties& other) {
    // Clearing comes first, so passing the map itself would empty it; the copy assignment checks
    // for that before calling.
    Clear();
    for (const Entry& e : other) Set(e.first, e.second);
}

nlohmann::ordered_json AnalyticsProperties::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // The namespace prefix is required because the member ToJson hides the free function of the
    // same name.
    for (const Entry& e : *this) out[e.first] = Analytics::ToJson(e.second);
    return out;
}

// Insertion order does not matter. Keys are unique within a map, so with equal sizes it is enough
// to look up a's keys in b.
bool operator==(const AnalyticsProperties& a, const AnalyticsProperties& b) {
    if (a.Size() != b.Size()) return false;
    for (const auto& e : a) {
        const AnalyticsValue* v = b.Find(e.first);
        if (!v) return false;
        auto* ma = std::get_if<std::shared_ptr<const AnalyticsProperties>>(&e.second);
        auto* mb = std::get_if<std::shared_ptr<const AnalyticsProperties>>(v);
        if (ma && mb) {
            // Nested maps are compared by content, since shared_ptr equality would compare
            // addresses. If either pointer is null, they are equal only when both are. Other
            // values must match in type too: whole number 1 differs from 1.0.
            if (!*ma || !*mb ? *ma != *mb : !(**ma == **mb)) return false;
        } else if (!(*v == e.second)) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- scratch maps

namespace {
// depth counts the active leases, and maps below it are in use. The maps are held by pointer so
// their addresses survive growth of the vector while outer leases still refer to them.
struct ScratchPool {
    std::vector<std::unique_ptr<AnalyticsProperties>> maps;
    size_t depth = 0;
};
// One pool per thread needs no lock, but a lease must be destroyed on the thread that created it.
thread_local ScratchPool t_scratch;
}  // namespace

ScratchProperties::ScratchProperties() {
    ScratchPool& pool = t_scratch;
    // Grows only when nesting goes deeper than before: a first lease creates map 0, one nested in
    // it map 1, and later leases reuse them.
    if (pool.depth == pool.maps.size()) pool.maps.push_back(std::make_unique<AnalyticsProperties>());
    _map = pool.maps[pool.depth++].get();
    _map->Clear();
}

ScratchProperties::~ScratchProperties() {
    _map->Clear();
    // Only the depth is lowered, so release order matters: if the outer of two leases ended first,
    // the next lease would receive the map the inner one still uses.
    --t_scratch.depth;
}

// ---------------------------------------------------------------- custom parameters

AnalyticsEventCustomParameters& AnalyticsEventCustomParameters::Set(std::string key, AnalyticsValue value,
                                                                    AnalyticsServicesMask mask) {
    // Repeated keys are kept as separate entries because their masks may differ; duplicates are
    // settled when resolving for a service.
    if (!key.empty()) _entries.push_back({std::move(key), std::move(value), mask});
    return *this;
}

AnalyticsEventCustomParameters& AnalyticsEventCustomParameters::Add(const AnalyticsProperties& values,
                                                                    AnalyticsServicesMask mask) {
    for (auto& [k, v] : values) Set(k, v, mask);
    return *this;
}

AnalyticsEventCustomParameters& AnalyticsEventCustomParameters::Add(
    const std::map<std::string, std::string>& values, AnalyticsServicesMask mask) {
    for (auto& [k, v] : values) Set(k, v, mask);
    return *this;
}

void AnalyticsEventCustomParameters::ResolveInto(std::string_view serviceName,
                                                 AnalyticsProperties& out) const {
    // Adds to out without clearing it, overwriting keys already there. With k = 1 for All followed
    // by k = 2 for Firebase, Firebase gets 2 and AppsFlyer gets 1. An unknown service name gets
    // nothing, even from entries masked All.
    for (const Entry& e : _entries)
        if (MaskIncludes(e.Mask, serviceName)) out.Set(e.Key, e.Value);
}

AnalyticsProperties AnalyticsEventCustomParameters::ResolveFor(std::string_view serviceName) const {
    AnalyticsProperties out;
    ResolveInto(serviceName, out);
    return out;
}

// ---------------------------------------------------------------- milestones

EventsSequenceLogicSettings EventsSequenceLogicSettings::Create(int n, int m) {
    EventsSequenceLogicSettings s;
    s.LogicType = ESequenceType::Formula;
    s.NotifyEveryNEvent = n;
    s.MaxNotifyLevel = m;
    // Testing n first avoids dividing by zero. n = 3 and m = 10 give 10 / 3 = 3 entries: 3, 6, 9.
    // A negative m gives none. The cap limits only the list; the Formula check does not read it,
    // so with n = 1 and m = 100 number 21 still passes.
    const int count = n > 0 ? std::min(m / n, MaxSequenceLength) : 0;
    for (int i = 1; i <= count; ++i) s.Sequence.push_back(n * i);
    return s;
}

bool EventsSequenceLogicSettings::IsShouldNotify(int number) const {
    switch (LogicType) {
        case ESequenceType::Formula:
            // The zero test must precede the remainder below. With N = 5 and M = 20, numbers 5 and
            // 20 pass and 25 does not; 0 passes as well, being a multiple of N.
            if (NotifyEveryNEvent == 0 || number > MaxNotifyLevel) return false;
            // -1 divides every number (and INT_MIN % -1 must not be computed).
            return NotifyEveryNEvent == -1 || number % NotifyEveryNEvent == 0;
        case ESequenceType::List:
            return std::find(Sequence.begin(), Sequence.end(), number) != Sequence.end();
    }
    // Reached only when LogicType holds a value outside the enum's names, as both named cases
    // return.
    SdkLog().LogError(fmt::format("[AbstractMediationAdsAnalytics] Unsupported Logic type {} in settings.",
                                  static_cast<int>(LogicType)));
    return false;
}

bool IsShouldNotify(const EventsSequenceLogicSettings* settings, int number) {
    return !settings || settings->IsShouldNotify(number);
}

// The match is exact and case-sensitive; the empty result lets the caller tell an unknown name
// from a valid type.
std::optional<ESequenceType> ParseSequenceType(std::string_view name) {
    if (name == "Formula") return ESequenceType::Formula;
    if (name == "List") return ESequenceType::List;
    return std::nullopt;
}

// ---------------------------------------------------------------- records

std::string LevelAnalyticsParams::ResolvedLevelId() const {
    // An id of spaces with level number 7 gives "7". An id with other characters is returned as it
    // is, without trimming.
    return IsBlank(LevelId) ? std::to_string(LevelNumber) : LevelId;
}

std::string StageAnalyticsParams::ResolvedLevelId() const {
    return IsBlank(LevelId) ? std::to_string(LevelNumber) : LevelId;
}

}  // namespace OrvixSDK::Module::Analytics
