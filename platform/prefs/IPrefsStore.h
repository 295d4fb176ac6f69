#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

// One stored preference: an int, a float or a string. The type is part of the value, so a
// key written as an int does not read back as a float.
using PrefsValue = std::variant<int32_t, float, std::string>;

// Where PlayerPrefs keeps its values. Implementations hold everything in memory; Save()
// makes the current values durable (and may do nothing when nothing changed).
class IPrefsStore {
public:
    virtual ~IPrefsStore() = default;

    // Null when the key is absent.
    virtual const PrefsValue* Find(std::string_view key) const = 0;
    virtual void Set(std::string_view key, PrefsValue value) = 0;
    virtual void Delete(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Returns false when the values could not be made durable (the cause is logged); the
    // values stay in memory so a later Save retries.
    virtual bool Save() = 0;
    // Like Save(), and returns only when the values are durable: a store that writes in the
    // background waits for its writer. Called when the app quits, pauses or loses the focus.
    virtual bool Flush() { return Save(); }
};

// The key-value table shared by the stores, with a flag telling whether it changed since the
// last successful save.
class PrefsTable {
public:
    using Map = std::map<std::string, PrefsValue, std::less<>>;

    const PrefsValue* Find(std::string_view key) const {
        auto it = _entries.find(key);
        return it == _entries.end() ? nullptr : &it->second;
    }
    void Set(std::string_view key, PrefsValue value) {
        auto it = _entries.find(key);
        if (it == _entries.end()) {
            _entries.emplace(std::string(key), std::move(value));
        } else if (it->second != value) {
            it->second = std::move(value);
        } else {
            return;
        }
        _dirty = true;
    }
    void Delete(std::string_view key) {
        auto it = _entries.find(key);
        if (it == _entries.end()) return;
        _entries.erase(it);
        _dirty = true;
    }
    void DeleteAll() {
        if (_entries.empty()) return;
        _entries.clear();
        _dirty = true;
    }
    const Map& Entries() const { return _entries; }
    Map& MutableEntries() { return _entries; }
    bool IsDirty() const { return _dirty; }
    void SetDirty(bool dirty) { _dirty = dirty; }

private:
    Map _entries;
    bool _dirty = false;
};

}  // namespace Engine
