#pragma once

#include <filesystem>
#include <string>

#include "platform/prefs/IPrefsStore.h"

namespace Engine {

// Keeps the preferences in `prefs.json` inside a data directory:
//
//     {"version":1,"entries":{"coins":{"t":"i","v":5},"volume":{"t":"f","v":0.8},...}}
//
// ("i" int, "f" float, "s" string). Saving writes `prefs.json.tmp` in the same directory,
// flushes it to disk and renames it over `prefs.json`, so a crash leaves either the old or
// the new file, never a torn one. A file that cannot be read or parsed is moved aside to
// `prefs.json.corrupt-<time>` (and reported) before the store starts empty; it is never
// overwritten.
class FilePrefsStore final : public IPrefsStore {
public:
    static constexpr const char* kFileName = "prefs.json";
    static constexpr const char* kTempFileName = "prefs.json.tmp";

    // Loads the file at once (a missing file or directory is an empty store). The directory
    // is created on the first save.
    explicit FilePrefsStore(std::filesystem::path directory);
    // Saves what is still unsaved.
    ~FilePrefsStore() override;
    FilePrefsStore(const FilePrefsStore&) = delete;
    FilePrefsStore& operator=(const FilePrefsStore&) = delete;

    const PrefsValue* Find(std::string_view key) const override { return _table.Find(key); }
    void Set(std::string_view key, PrefsValue value) override { _table.Set(key, std::move(value)); }
    void Delete(std::string_view key) override { _table.Delete(key); }
    void DeleteAll() override { _table.DeleteAll(); }
    // Writes the file when something changed since the last successful save.
    bool Save() override;

    const std::filesystem::path& FilePath() const { return _file; }
    bool IsDirty() const { return _table.IsDirty(); }
    // Where an unreadable file was moved on load; empty when none was.
    const std::filesystem::path& KeptAsidePath() const { return _keptAside; }

    // The data directory the app uses when none is given: $XDG_DATA_HOME/toybarter/ when
    // that is set to an absolute path, else $HOME/.local/share/toybarter/.
    static std::filesystem::path DefaultDataDirectory();
    // The same from given variable values (null = unset).
    static std::filesystem::path DefaultDataDirectory(const char* xdgDataHome, const char* home);

private:
    void Load();
    void KeepAside(const std::string& reason);
    bool WriteFile(const std::string& text);

    std::filesystem::path _directory;
    std::filesystem::path _file;
    std::filesystem::path _keptAside;
    PrefsTable _table;
    // Set when an unreadable file could not be moved aside: saving would overwrite it.
    bool _saveBlocked = false;
};

}  // namespace Engine
