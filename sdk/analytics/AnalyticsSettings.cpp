/*
 * Fills the analytics settings structs from JSON through a SettingsReader, starting from values
 * already in the fields, so what an asset leaves out keeps its default. Problems are recorded on
 * the reader, and nested objects get a reader of their own whose error is passed up under the
 * parent key. Milestone constants need SetDefaults before ReadSequences; their getters then choose
 * between the running platform's entry and the untouched default.
 */
#include "sdk/analytics/AnalyticsSettings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"

namespace OrvixSDK::Module::Analytics {

namespace {
bool IsIos() {
    return Engine::Application::Platform() == Engine::RuntimePlatform::IPhonePlayer;
}

// Reads a value of one platform with the reader's own field rules.
template <class T, class ReadOne>
void ReadPerPlatform(SettingsReader& r, std::string_view key, PerPlatform<T>& out, ReadOne readOne) {
    // An absent key or an earlier failure leaves both platforms as they were. An object is read by
    // platform name, while a bare value such as true is read twice, once into each platform.
    auto it = r.Raw().find(key);
    if (it == r.Raw().end() || !r.Ok()) return;
    if (it->is_object()) {
        SettingsReader inner(*it);
        readOne(inner, "Android", out.Android);
        readOne(inner, "IPhone", out.IPhone);
        if (!inner.Ok()) r.Fail(key, inner.Error());
        return;
    }
    readOne(r, key, out.Android);
    if (r.Ok()) readOne(r, key, out.IPhone);
}
}  // namespace

template <class T>
const T& PerPlatform<T>::Current() const {
    return IsIos() ? IPhone : Android;
}
template <class T>
T& PerPlatform<T>::Current() {
    return IsIos() ? IPhone : Android;
}
// The bodies of Current are in this source file, so each T used elsewhere needs an explicit
// instantiation here or the program fails to link.
template struct PerPlatform<bool>;
template struct PerPlatform<EventsSequenceLogicSettings>;

void AnalyticsSettings::Read(SettingsReader& r) {
    r.Bool("UseLegacyEventSystem", UseLegacyEventSystem);
    ReadPerPlatform(r, "SendRewardEventsToFirebaseAndAppsflyer", SendRewardEventsToFirebaseAndAppsflyer,
                    [](SettingsReader& rr, std::string_view k, bool& v) { rr.Bool(k, v); });
}

void ReadIntList(SettingsReader& r, std::string_view key, std::vector<int>& out) {
    if (!r.Ok()) return;
    auto it = r.Raw().find(key);
    if (it == r.Raw().end()) return;
    if (!it->is_array()) return r.Fail(key, "expected a list of integers");
    // Values gather in a local list first, so [20, "x"] fails without touching out. An empty array
    // is accepted and empties out.
    std::vector<int> values;
    for (auto& v : *it) {
        if (!v.is_number_integer()) return r.Fail(key, "expected a list of integers");
        values.push_back(v.get<int>());
    }
    out = std::move(values);
}

void ReadSequenceSettings(SettingsReader& r, std::string_view key, EventsSequenceLogicSettings& out) {
    const nlohmann::ordered_json* object = r.Object(key);
    if (!object) return;
    SettingsReader inner(*object);
    // Work happens on a copy of out: fields left out keep their present values, and a failure in
    // any field leaves out unchanged.
    EventsSequenceLogicSettings s = out;
    inner.Enum("LogicType", s.LogicType, ParseSequenceType);
    inner.Int("NotifyEveryNEvent", s.NotifyEveryNEvent);
    inner.Int("MaxNotifyLevel", s.MaxNotifyLevel);
    inner.Bool("IsCustomized", s.IsCustomized);
    // Without a list, the old one is replaced by one built from the N and M just read: N = 5 and M
    // = 20 give 5, 10, 15, 20. Only Sequence is taken from Create, so LogicType and IsCustomized
    // stay as read.
    if (object->contains("Sequence"))
        ReadIntList(inner, "Sequence", s.Sequence);
    else
        s.Sequence = EventsSequenceLogicSettings::Create(s.NotifyEveryNEvent, s.MaxNotifyLevel).Sequence;
    if (!inner.Ok()) return r.Fail(key, inner.Error());
    out = std::move(s);
}

void ReadSequenceSettings(SettingsReader& r, std::string_view key,
                          PerPlatform<EventsSequenceLogicSettings>& out) {
    const nlohmann::ordered_json* object = r.Object(key);
    if (!object) return;
    // One platform name is enough to treat the object as a per-platform pair; other fields beside
    // it are then ignored. With neither name, the object is one setting applied to both platforms.
    if (object->contains("Android") || object->contains("IPhone")) {
        SettingsReader inner(*object);
        ReadSequenceSettings(inner, "Android", out.Android);
        ReadSequenceSettings(inner, "IPhone", out.IPhone);
        if (!inner.Ok()) r.Fail(key, inner.Error());
        return;
    }
    ReadSequenceSettings(r, key, out.Android);
    ReadSequenceSettings(r, key, out.IPhone);
}

void AnalyticsConstantsSettings::SetDefaults(bool hasGame, EventsSequenceLogicSettings game, bool hasInter,
                                             EventsSequenceLogicSettings inter, bool hasRewarded,
                                             EventsSequenceLogicSettings rewarded) {
    _hasGameEvents = hasGame;
    _hasInterEvents = hasInter;
    _hasRewardedEvents = hasRewarded;
    // The copies for both platforms must be made before the parameters are moved into _defaults.
    // The separate defaults are needed because ReadSequences overwrites the entries, while Pick
    // still falls back to the default when an entry is not customized.
    _gameEvents = {game, game};
    _interEvents = {inter, inter};
    _rewardedEvents = {rewarded, rewarded};
    _defaults[0] = std::move(game);
    _defaults[1] = std::move(inter);
    _defaults[2] = std::move(rewarded);
}

void AnalyticsConstantsSettings::ReadSequences(SettingsReader& r) {
    ReadSequenceSettings(r, "GameEventsSettings", _gameEvents);
    ReadSequenceSettings(r, "InterstitialEventsSettings", _interEvents);
    ReadSequenceSettings(r, "RewardedEventsSettings", _rewardedEvents);
}

void PerformanceAnalyticsSettings::Read(SettingsReader& r) {
    ReadIntList(r, "FPSBuckets", FPSBuckets);
    r.Float("RAMCheckFrequency", RAMCheckFrequency);
    r.Int("FPSDropThreshold", FPSDropThreshold);
    r.Bool("FPSAnalyticsOn", FPSAnalyticsOn);
    r.Bool("RAMAnalyticsOn", RAMAnalyticsOn);
    if (!r.Ok()) return;
    // The empty test comes first because front() needs an element. is_sorted accepts equal
    // neighbours, so adjacent_find rejects lists like 30, 30, 60; once sorted, checking the first
    // bound covers the rest.
    if (FPSBuckets.empty() || !std::is_sorted(FPSBuckets.begin(), FPSBuckets.end()) ||
        std::adjacent_find(FPSBuckets.begin(), FPSBuckets.end()) != FPSBuckets.end() ||
        FPSBuckets.front() <= 0)
        return r.Fail("FPSBuckets", "expected positive bounds in ascending order");
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    if (!(RAMCheckFrequency > 0)) return r.Fail("RAMCheckFrequency", "expected a positive number of seconds");
    if (FPSDropThreshold < 0) return r.Fail("FPSDropThreshold", "expected a non-negative number");
}

}  // namespace OrvixSDK::Module::Analytics
