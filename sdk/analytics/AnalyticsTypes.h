#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace OrvixSDK::Module::Analytics {

// ---------------------------------------------------------------- masks

// One bit per analytics service: which services an event or a setting applies to.
enum class AnalyticsServicesMask : uint32_t {
    None = 0,
    AppMetrica = 1,
    AppsFlyer = 2,
    Firebase = 4,
    WispAnalytics = 8,
    GameAnalytics = 16,
    Facebook = 32,
    All = 63,
    Minimal = 9,
};
// Bitwise union and intersection of service masks.
constexpr AnalyticsServicesMask operator|(AnalyticsServicesMask a, AnalyticsServicesMask b) {
    return static_cast<AnalyticsServicesMask>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr AnalyticsServicesMask operator&(AnalyticsServicesMask a, AnalyticsServicesMask b) {
    return static_cast<AnalyticsServicesMask>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
// The bit of a service name; None for a name outside the table (never selected by a mask).
AnalyticsServicesMask ServiceMaskOf(std::string_view serviceName);
bool MaskIncludes(AnalyticsServicesMask mask, std::string_view serviceName);
// The service names a mask selects, in bit order.
std::vector<std::string_view> ServiceNamesOf(AnalyticsServicesMask mask);

// One bit per game event: which game events a service sends.
enum class GameEventsMask : uint32_t {
    None = 0,
    GameReady = 1,
    LevelStart = 2,
    LevelContinue = 4,
    LevelComplete = 8,
    LevelFail = 16,
    LevelLeave = 32,
    LevelPrefail = 64,
    StageStart = 128,
    StageFinish = 256,
    StagePrefail = 512,
    StageContinue = 1024,
    ScreenShow = 2048,
    ScreenAction = 4096,
    All = 8191,
};
// Union of game-event masks; HasFlag: every bit of flag is set in mask.
constexpr GameEventsMask operator|(GameEventsMask a, GameEventsMask b) {
    return static_cast<GameEventsMask>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(GameEventsMask mask, GameEventsMask flag) {
    return (static_cast<uint32_t>(mask) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// ---------------------------------------------------------------- event properties

class AnalyticsProperties;
// An event property: flag, whole number, number, text or a nested map (balances, buckets).
using AnalyticsValue = std::variant<std::monostate, bool, int64_t, double, std::string,
                                    std::shared_ptr<const AnalyticsProperties>>;

// Text of a value as outside services print it (numbers invariant, flags "true"/"false").
std::string ToText(const AnalyticsValue& value);
nlohmann::ordered_json ToJson(const AnalyticsValue& value);

// An event's properties in insertion order. Removing or clearing keeps the slots, so a map that is
// refilled with the same keys every event allocates nothing once it has grown.
class AnalyticsProperties {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsProperties() = default;
    AnalyticsProperties(std::initializer_list<Entry> entries);
    AnalyticsProperties(const AnalyticsProperties& other) { CopyFrom(other); }
    AnalyticsProperties& operator=(const AnalyticsProperties& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    AnalyticsProperties(AnalyticsProperties&& other) noexcept
        : _entries(std::move(other._entries)), _size(std::exchange(other._size, 0)) {}
    AnalyticsProperties& operator=(AnalyticsProperties&& other) noexcept {
        _entries = std::move(other._entries);
        _size = std::exchange(other._size, 0);
        return *this;
    }

    void Set(std::string_view key, const AnalyticsValue& value);
    void Set(std::string_view key, AnalyticsValue&& value);
    void Set(std::string_view key, std::string_view value);
    void Set(std::string_view key, const char* value) { Set(key, std::string_view(value)); }
    void Set(std::string_view key, const std::string& value) { Set(key, std::string_view(value)); }
    void Set(std::string_view key, int value) { Set(key, static_cast<int64_t>(value)); }
    void Set(std::string_view key, int64_t value);
    void Set(std::string_view key, double value);
    void Set(std::string_view key, bool value);

    const AnalyticsValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // The value as text; empty when absent.
    std::string Text(std::string_view key) const;
    bool Remove(std::string_view key);
    // Keeps the slots (their keys' storage), but lets go of nested maps, so a map shared with
    // this one is not held by a cleared slot.
    void Clear() {
        for (size_t i = 0; i < _size; ++i)
            if (std::holds_alternative<std::shared_ptr<const AnalyticsProperties>>(_entries[i].second))
                _entries[i].second = std::monostate{};
        _size = 0;
    }
    // Replaces the content with that of another map, reusing the slots.
    void CopyFrom(const AnalyticsProperties& other);

    size_t Size() const { return _size; }
    bool Empty() const { return _size == 0; }
    const Entry* begin() const { return _entries.data(); }
    const Entry* end() const { return _entries.data() + _size; }
    nlohmann::ordered_json ToJson() const;

    friend bool operator==(const AnalyticsProperties& a, const AnalyticsProperties& b);

private:
    AnalyticsValue& Slot(std::string_view key);

    std::vector<Entry> _entries;  // the first _size are live, the rest are kept for reuse
    size_t _size = 0;
};

// Borrowed maps for building events without allocating: each lease takes the next map of a
// per-thread pool (nested sends take deeper maps) and gives it back cleared.
class ScratchProperties {
public:
    ScratchProperties();
    ~ScratchProperties();
    ScratchProperties(const ScratchProperties&) = delete;
    ScratchProperties& operator=(const ScratchProperties&) = delete;
    AnalyticsProperties& operator*() { return *_map; }
    AnalyticsProperties* operator->() { return _map; }
    AnalyticsProperties& Get() { return *_map; }

private:
    AnalyticsProperties* _map;
};

// ---------------------------------------------------------------- custom parameters

// Caller-supplied parameters, each for the services of its mask.
class AnalyticsEventCustomParameters {
public:
    struct Entry {
        std::string Key;
        AnalyticsValue Value;
        AnalyticsServicesMask Mask = AnalyticsServicesMask::All;
    };

    // Appends an entry; an empty key is ignored.
    AnalyticsEventCustomParameters& Set(std::string key, AnalyticsValue value,
                                        AnalyticsServicesMask mask = AnalyticsServicesMask::All);
    AnalyticsEventCustomParameters& Add(const AnalyticsProperties& values,
                                        AnalyticsServicesMask mask = AnalyticsServicesMask::All);
    AnalyticsEventCustomParameters& Add(const std::map<std::string, std::string>& values,
                                        AnalyticsServicesMask mask = AnalyticsServicesMask::All);
    // The entries whose mask selects that service; a later entry of a key overwrites an earlier one.
    AnalyticsProperties ResolveFor(std::string_view serviceName) const;
    void ResolveInto(std::string_view serviceName, AnalyticsProperties& out) const;
    const std::vector<Entry>& Entries() const { return _entries; }
    bool Empty() const { return _entries.empty(); }

private:
    std::vector<Entry> _entries;
};

// ---------------------------------------------------------------- milestones

// How a milestone sequence is given: every N-th number up to a maximum, or a list.
enum class ESequenceType : int32_t { Formula = 0, List = 1 };

// Decides on which numbers (levels, show counts) an event is sent.
struct EventsSequenceLogicSettings {
    static constexpr int MaxSequenceLength = 20;

    ESequenceType LogicType = ESequenceType::Formula;
    int NotifyEveryNEvent = 1;
    int MaxNotifyLevel = 0;
    std::vector<int> Sequence;
    bool IsCustomized = false;

    // Formula with every N up to M; the list holds N, 2N, ... with min(M / N, 20) entries (none
    // when N is not positive).
    static EventsSequenceLogicSettings Create(int n, int m);
    // Formula: a multiple of N not above M (N = -1 passes every number up to M, N = 0 none).
    // List: contained in Sequence. Another logic type logs an error and fails.
    bool IsShouldNotify(int number) const;
};
// Without settings every number passes.
bool IsShouldNotify(const EventsSequenceLogicSettings* settings, int number);
std::optional<ESequenceType> ParseSequenceType(std::string_view name);

// ---------------------------------------------------------------- parameter records

// The parameters of a level event: number, id, and when known the time and the progress.
struct LevelAnalyticsParams {
    int LevelNumber = 0;
    std::string LevelId;
    std::optional<int> TimeSeconds;
    std::optional<int> Progress;

    LevelAnalyticsParams() = default;
    explicit LevelAnalyticsParams(int levelNumber, std::string levelId = {})
        : LevelNumber(levelNumber), LevelId(std::move(levelId)) {}
    LevelAnalyticsParams& WithTime(int seconds) {
        TimeSeconds = seconds;
        return *this;
    }
    LevelAnalyticsParams& WithProgress(int progress) {
        Progress = progress;
        return *this;
    }
    // LevelId unless blank, else the level number as text.
    std::string ResolvedLevelId() const;
};

// The parameters of a stage event: its level, its number among the level's stages, and the
// optional id, time, progress, continue count and result.
struct StageAnalyticsParams {
    int LevelNumber = 0;
    std::string LevelId;
    int StageNumber = 0;
    int StageCount = 0;
    std::optional<std::string> StageId;
    std::optional<int> TimeSeconds;
    std::optional<int> Progress;
    std::optional<int> ContinueCount;
    std::optional<std::string> Result;

    StageAnalyticsParams() = default;
    StageAnalyticsParams(int levelNumber, std::string levelId, int stageNumber, int stageCount)
        : LevelNumber(levelNumber),
          LevelId(std::move(levelId)),
          StageNumber(stageNumber),
          StageCount(stageCount) {}
    StageAnalyticsParams& WithStageId(std::string id) {
        StageId = std::move(id);
        return *this;
    }
    StageAnalyticsParams& WithTime(int seconds) {
        TimeSeconds = seconds;
        return *this;
    }
    StageAnalyticsParams& WithProgress(int progress) {
        Progress = progress;
        return *this;
    }
    StageAnalyticsParams& WithContinue(int count) {
        ContinueCount = count;
        return *this;
    }
    StageAnalyticsParams& WithResult(std::string result) {
        Result = std::move(result);
        return *this;
    }
    std::string ResolvedLevelId() const;
};

// One change of a currency: its name, category, placement, the balance and the amount.
struct VirtualCurrencyAnalyticsParams {
    std::string Name;
    std::string Category;
    std::string Placement;
    int64_t CurrentValue = 0;
    uint64_t Value = 0;
    std::string Type;
};

// True when the text is empty or only white space.
bool IsBlank(std::string_view text);

}  // namespace OrvixSDK::Module::Analytics
