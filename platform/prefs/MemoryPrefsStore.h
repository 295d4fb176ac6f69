#pragma once

#include "platform/prefs/IPrefsStore.h"

namespace Engine {

// A store that keeps its values only in memory: PlayerPrefs' default and the tests' store.
// It counts the saves asked of it so a test can check that a caller flushed.
class MemoryPrefsStore final : public IPrefsStore {
public:
    const PrefsValue* Find(std::string_view key) const override { return _table.Find(key); }
    void Set(std::string_view key, PrefsValue value) override { _table.Set(key, std::move(value)); }
    void Delete(std::string_view key) override { _table.Delete(key); }
    void DeleteAll() override { _table.DeleteAll(); }
    bool Save() override {
        ++_saveCount;
        _table.SetDirty(false);
        return true;
    }
    // Nothing to wait for: the values are as durable as this store makes them.
    bool Flush() override { return true; }

    // Calls of Save() so far.
    int SaveCount() const { return _saveCount; }
    // Whether a value changed since the last Save().
    bool IsDirty() const { return _table.IsDirty(); }
    size_t Count() const { return _table.Entries().size(); }

private:
    PrefsTable _table;
    int _saveCount = 0;
};

}  // namespace Engine
