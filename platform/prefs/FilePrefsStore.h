#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/prefs/IPrefsStore.h"

namespace Engine {

// Keeps the preferences in `prefs.json` inside a data directory:
//
//     {"version":1,"entries":{"coins":{"t":"i","v":5},"volume":{"t":"f","v":0.8},...}}
//
// ("i" int, "f" float, "s" string). Saving writes `prefs.json.tmp` in the same directory,
// flushes it to disk and renames it over `prefs.json`, so a crash leaves either the old or
// the new file, never a torn one; a temp file left by such a crash is removed on load.
//
// A file that loads well is copied to `prefs.json.bak` (when the copy differs). A file that
// cannot be read or parsed, breaks the JSON limits or has a missing or non-integer version is
// moved aside to `prefs.json.corrupt-<time>`; one written by a newer format is moved to
// `prefs.json.newer-<time>`, so this build never overwrites it. Either way it is reported and
// the store starts from the backup when that loads, else empty.
//
// A failing save is logged once per streak of failures, and once more when saving works again.
//
// With SaveMode::Background a save costs the caller a copy of the table: a writer thread turns
// the copy into JSON and does the temp file, fsync and rename. Saves that come while the writer
// is busy are coalesced: it writes only the newest copy next. Flush() (on quit, pause and focus
// loss) and the destructor wait for the writer. A process killed meanwhile loses at most the
// copies handed over since the write in progress began, that is the last write's duration
// (under a millisecond on tmpfs, a few milliseconds of fsync on ext4); what is on disk is
// always a whole, earlier save. A failed background write is logged by the writer, reported by
// the next Save() or Flush() (false, SavesFailing()), and retried by the next Save().
class FilePrefsStore final : public IPrefsStore {
public:
    enum class SaveMode { Immediate, Background };

    static constexpr const char* kFileName = "prefs.json";
    static constexpr const char* kTempFileName = "prefs.json.tmp";
    static constexpr const char* kBackupFileName = "prefs.json.bak";
    static constexpr const char* kBackupTempFileName = "prefs.json.bak.tmp";
    // The format this build writes; files with a higher version are left for the newer build.
    static constexpr int kFormatVersion = 1;

    // Loads the file at once (a missing file or directory is an empty store). The directory
    // is created on the first save.
    explicit FilePrefsStore(std::filesystem::path directory, SaveMode mode = SaveMode::Immediate);
    // Saves what is still unsaved and waits for the writer.
    ~FilePrefsStore() override;
    FilePrefsStore(const FilePrefsStore&) = delete;
    FilePrefsStore& operator=(const FilePrefsStore&) = delete;

    const PrefsValue* Find(std::string_view key) const override { return _table.Find(key); }
    void Set(std::string_view key, PrefsValue value) override { _table.Set(key, std::move(value)); }
    void Delete(std::string_view key) override { _table.Delete(key); }
    void DeleteAll() override { _table.DeleteAll(); }
    // Writes the file when something changed since the last successful save.
    bool Save() override;
    // Saves and, in the background mode, waits until the writer has written the newest copy;
    // returns whether it was written.
    bool Flush() override;
    // Background mode: waits until the copies already handed to the writer are written (saves
    // nothing new); returns at once in the immediate mode.
    void WaitForWrites();

    const std::filesystem::path& FilePath() const { return _file; }
    bool IsDirty() const { return _table.IsDirty(); }
    // Where an unreadable file was moved on load; empty when none was.
    const std::filesystem::path& KeptAsidePath() const { return _keptAside; }
    // Whether the values came from the backup because the file was unreadable.
    bool RestoredFromBackup() const { return _restoredFromBackup; }

    // The data directory the app uses when none is given: $XDG_DATA_HOME/toybarter/ when
    // that is set to an absolute path, else $HOME/.local/share/toybarter/.
    static std::filesystem::path DefaultDataDirectory();
    // The same from given variable values (null = unset).
    static std::filesystem::path DefaultDataDirectory(const char* xdgDataHome, const char* home);

private:
    void Load();
    void RemoveLeftoverTempFiles();
    void RefreshBackup(const std::string& text);
    bool RestoreFromBackup();
    void KeepAside(const std::string& reason, const char* suffix);
    bool WriteFile(const std::string& text, std::string& error);
    // Writes `temp`, flushes it to disk and renames it over `target`.
    bool WriteAtomically(const std::filesystem::path& temp, const std::filesystem::path& target,
                         const std::string& text, std::string& error);
    bool SaveFailed(const std::string& why);
    void SaveSucceeded();
    static std::string Serialize(const PrefsTable::Map& entries);
    // Background mode: the writer thread's loop.
    void WriterLoop();

    std::filesystem::path _directory;
    std::filesystem::path _file;
    std::filesystem::path _keptAside;
    PrefsTable _table;
    // Set when an unreadable file could not be moved aside: saving would overwrite it.
    bool _saveBlocked = false;
    bool _restoredFromBackup = false;
    // Saves that failed in a row; only the first of a streak is logged.
    int _failedSaves = 0;

    // Background mode. The mutex guards everything below it; _failedSaves belongs to the
    // writer thread while it runs.
    SaveMode _mode = SaveMode::Immediate;
    std::mutex _writerMutex;
    std::condition_variable _writerWake;  // a copy to write, or stop
    std::condition_variable _writerIdle;  // a write ended
    std::optional<PrefsTable::Map> _pending;
    uint64_t _pendingSeq = 0;
    // The copy whose write failed, kept for the retry when nothing newer was handed over.
    std::optional<PrefsTable::Map> _failedCopy;
    uint64_t _failedSeq = 0;
    uint64_t _nextSeq = 0;
    bool _writing = false;
    bool _lastWriteFailed = false;
    bool _stopWriter = false;
    // The loaded file's text, for the writer to copy to the backup first (set before it starts).
    std::optional<std::string> _backupText;
    std::thread _writer;
};

}  // namespace Engine
