/*
 * Loads a table of preferences from a JSON file when constructed, then writes the whole table back
 * on request, on the caller's thread or on a writer thread. Reading ends in one of four file
 * states, which decide between using the entries, falling back to the backup and moving the file
 * aside. Writing goes from table to JSON text to temp file to rename. The caller's thread owns the
 * table; the writer gets copies through a mutex-guarded slot that holds one pending copy. Loading
 * must finish before the writer starts, and destruction flushes before it stops and joins the
 * writer.
 */
#include "platform/prefs/FilePrefsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/engine/Trace.h"
#include "platform/json/JsonUtility.h"

namespace Engine {
namespace fs = std::filesystem;

namespace {

// Reads errno, so call it before another library call can change the value.
std::string Errno() {
    return std::strerror(errno);
}

// The tag follows the variant's alternative, not the look of the number: a float 5 is stored as
// "f" and an int 5 as "i", so each reads back in the type it was set with. The last branch needs
// no check, since a string is the one alternative left.
OrderedJson EncodeEntry(const PrefsValue& value) {
    OrderedJson e = OrderedJson::object();
    if (auto* i = std::get_if<int32_t>(&value)) {
        e["t"] = "i";
        e["v"] = *i;
    } else if (auto* f = std::get_if<float>(&value)) {
        e["t"] = "f";
        e["v"] = json_detail::FloatToJsonDouble(*f);
    } else {
        e["t"] = "s";
        e["v"] = std::get<std::string>(value);
    }
    return e;
}

// Inverse of EncodeEntry. `out` is assigned after the value has been read in its tagged type, so a
// false return leaves it unchanged. Members other than "t" and "v" are ignored.
bool DecodeEntry(const OrderedJson& e, PrefsValue& out) {
    if (!e.is_object()) return false;
    auto t = e.find("t");
    auto v = e.find("v");
    if (t == e.end() || v == e.end() || !t->is_string()) return false;
    const auto& type = t->get_ref<const std::string&>();
    if (type == "i") {
        int32_t i = 0;
        if (!json_detail::Read(*v, i)) return false;
        out = i;
    } else if (type == "f") {
        float f = 0;
        if (!json_detail::Read(*v, f)) return false;
        out = f;
    } else if (type == "s") {
        std::string s;
        if (!json_detail::Read(*v, s)) return false;
        out = std::move(s);
    } else {
        return false;
    }
    return true;
}

// Fifteen characters in UTC, so names made from it sort by time. It counts whole seconds: two
// calls within one second give the same text, and KeepAside has to resolve that clash.
std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Makes the rename of an entry in `dir` durable. Failure only weakens durability, the file
// itself is complete, so it is not reported.
void SyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// What one preference file holds, or why it cannot be used.
enum class FileState { Missing, Loaded, Unreadable, Newer };
// `text` keeps the file's raw bytes so that the backup repeats what was loaded instead of a fresh
// encoding of it, which would lack the skipped entries.
struct FileContents {
    FileState state = FileState::Missing;
    std::string why;  // for Unreadable and Newer: "it is nested deeper than 64 levels"
    PrefsTable::Map entries;
    int skipped = 0;  // entries of unknown type or range, left out
    std::string text;
};

FileContents ReadPrefsFile(const fs::path& file) {
    FileContents r;
    std::error_code ec;
    auto status = fs::status(file, ec);
    if (!fs::exists(status)) return r;
    // The file exists, so from here on an early return means unreadable unless it sets another
    // state; Loaded is set at the very end.
    r.state = FileState::Unreadable;
    if (!fs::is_regular_file(status)) {
        r.why = "it is not a regular file";
        return r;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    // A file that exists but cannot be opened, for instance for lack of permission, also ends
    // here, because the failed open leaves the stream in a failed state.
    if (!in || in.bad()) {
        r.why = "it could not be read";
        return r;
    }
    r.text = std::move(buffer).str();
    // Bounded: text nested tens of thousands deep is refused here instead of overflowing
    // the stack when the parsed value is destroyed.
    std::string why;
    OrderedJson doc = json_detail::Parse(r.text, &why);
    if (doc.is_discarded()) {
        r.why = "it is " + why;
        return r;
    }
    if (!doc.is_object()) {
        r.why = "it has no \"entries\" object";
        return r;
    }
    auto v = doc.find("version");
    int64_t version = 0;
    if (v == doc.end() || !json_detail::Read(*v, version)) {
        r.why = "its \"version\" is missing or not an integer";
        return r;
    }
    if (version < 1) {
        r.why = fmt::format("its version {} was never written", version);
        return r;
    }
    // Tested before "entries" is looked at: a newer format may lay out its data differently, and
    // must be reported as newer, not as corrupt. With a format version of 1, a file saying 2 stops
    // here.
    if (version > FilePrefsStore::kFormatVersion) {
        r.state = FileState::Newer;
        r.why = fmt::format("it has format version {}, newer than this build's {}", version,
                            FilePrefsStore::kFormatVersion);
        return r;
    }
    auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_object()) {
        r.why = "it has no \"entries\" object";
        return r;
    }
    // A bad entry costs itself, not the file: the others are kept and the loss is counted for the
    // warning.
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        PrefsValue value;
        if (DecodeEntry(it.value(), value)) {
            r.entries.insert_or_assign(it.key(), std::move(value));
        } else {
            ++r.skipped;
        }
    }
    r.state = FileState::Loaded;
    return r;
}

void WarnSkipped(const FileContents& r, const fs::path& file) {
    // Dropped entries disappear from the file with the next save; say so.
    if (r.skipped > 0)
        Debug::LogFormat(LogType::Warning, "PlayerPrefs: skipped {} unreadable entries in {}", r.skipped,
                         file.string());
}

}  // namespace

// The writer starts last because it reads the text left by Load() without taking the mutex. When
// saving is blocked no thread is started, so Save() then behaves the same in both modes.
FilePrefsStore::FilePrefsStore(fs::path directory, SaveMode mode)
    : _directory(std::move(directory)), _file(_directory / kFileName), _mode(mode) {
    Load();
    if (_mode == SaveMode::Background && !_saveBlocked) _writer = std::thread([this] { WriterLoop(); });
}

FilePrefsStore::~FilePrefsStore() {
    Flush();
    if (_writer.joinable()) {
        {
            // Set under the mutex, so the change cannot fall between the writer's test of its
            // condition and its going to sleep, which would lose the wake-up and leave join()
            // waiting forever.
            std::lock_guard lock(_writerMutex);
            _stopWriter = true;
        }
        _writerWake.notify_all();
        _writer.join();
    }
}

void FilePrefsStore::Load() {
    RemoveLeftoverTempFiles();
    FileContents r = ReadPrefsFile(_file);
    switch (r.state) {
        case FileState::Missing:
            return;  // first launch: an empty store
        case FileState::Loaded:
            WarnSkipped(r, _file);
            _table.MutableEntries() = std::move(r.entries);
            // MutableEntries() bypasses the dirty flag, so it is set by hand; what was just read
            // matches the file and needs no save.
            _table.SetDirty(false);
            // In the background mode the writer takes the backup, before any save: the launch
            // does not wait for its fsync.
            if (_mode == SaveMode::Background)
                _backupText = std::move(r.text);
            else
                RefreshBackup(r.text);
            return;
        case FileState::Unreadable:
        case FileState::Newer:
            // The backup is tried first because KeepAside() words its message by
            // `_restoredFromBackup`. The order is harmless to the damaged file: restoring changes
            // memory and leaves the disk alone.
            RestoreFromBackup();
            KeepAside(r.why, r.state == FileState::Newer ? ".newer-" : ".corrupt-");
            return;
    }
}

void FilePrefsStore::RemoveLeftoverTempFiles() {
    // Left by a save that was killed before its rename; what it held was never committed.
    for (const char* name : {kTempFileName, kBackupTempFileName}) ::unlink((_directory / name).c_str());
}

void FilePrefsStore::RefreshBackup(const std::string& text) {
    // A copy, not a hard link: a file damaged in place (by a disk fault or an editor) must
    // not damage its backup with it.
    const fs::path backup = _directory / kBackupFileName;
    // Comparing first spares a write and its fsync on launches where nothing changed. A missing or
    // unopenable backup skips the comparison and is written anew.
    std::ifstream in(backup, std::ios::binary);
    if (in) {
        std::stringstream current;
        current << in.rdbuf();
        if (current.view() == text) return;  // no save since the backup was taken
    }
    std::string error;
    if (!WriteAtomically(_directory / kBackupTempFileName, backup, text, error))
        Debug::LogWarning("PlayerPrefs: could not keep a backup of " + _file.string() + ": " + error);
}

bool FilePrefsStore::RestoreFromBackup() {
    const fs::path backup = _directory / kBackupFileName;
    FileContents r = ReadPrefsFile(backup);
    // A backup that is missing, unreadable or newer leaves the table empty and the backup file
    // where it is.
    if (r.state != FileState::Loaded) return false;
    WarnSkipped(r, backup);
    _table.MutableEntries() = std::move(r.entries);
    // Written back as the file with the first save.
    _table.SetDirty(true);
    _restoredFromBackup = true;
    return true;
}

void FilePrefsStore::KeepAside(const std::string& reason, const char* suffix) {
    const std::string base = _file.string() + suffix + UtcStamp();
    fs::path target = base;
    std::error_code ec;
    // rename() would silently replace an existing target, so a free name is sought: the plain
    // stamp, then the same with "-1", "-2" and so on. symlink_status does not follow links, so a
    // dangling link counts as taken too.
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)); ++n) target = base + "-" + std::to_string(n);
    const std::string startedWith = _restoredFromBackup
                                        ? "started from the backup " + (_directory / kBackupFileName).string()
                                        : std::string("started with empty preferences");
    const char* what = std::strcmp(suffix, ".newer-") == 0 ? "is from a newer build" : "is unreadable";
    if (::rename(_file.c_str(), target.c_str()) != 0) {
        _saveBlocked = true;
        Debug::LogError("PlayerPrefs: " + _file.string() + " " + what + " (" + reason +
                        ") and could not be moved aside (" + Errno() + "); " + startedWith +
                        " and not saving, so the file is kept");
        return;
    }
    _keptAside = target;
    Debug::LogError("PlayerPrefs: " + _file.string() + " " + what + " (" + reason + "); kept it as " +
                    target.string() + " and " + startedWith);
}

// Always encodes the complete table, so each written file stands alone and a newer copy can
// replace an older one without merging.
std::string FilePrefsStore::Serialize(const PrefsTable::Map& table) {
    OrderedJson entries = OrderedJson::object();
    for (const auto& [key, value] : table) entries[key] = EncodeEntry(value);
    OrderedJson doc = OrderedJson::object();
    doc["version"] = kFormatVersion;
    doc["entries"] = std::move(entries);
    return json_detail::Dump(doc, false);
}

bool FilePrefsStore::Save() {
    if (_saveBlocked) {
        // A clean table has nothing to lose, so it counts as saved even while blocked; a changed
        // one is refused.
        if (!_table.IsDirty()) return true;
        return SaveFailed(_file.string() + " is unreadable and still in place");
    }
    if (_writer.joinable()) {
        uint64_t seq = 0;
        bool failed = false, wake = false;
        {
            std::lock_guard lock(_writerMutex);
            failed = _lastWriteFailed;
            if (_table.IsDirty()) {
                // A newer copy replaces one the writer has not picked up yet.
                _pending = _table.Entries();
                // Numbers start at 1, so a `seq` still 0 after the lock means that no new copy was
                // handed over.
                _pendingSeq = seq = ++_nextSeq;
                // The new copy holds the whole table, so the one that failed earlier has nothing
                // left to add.
                _failedCopy.reset();
                // Traced before the writer can see the copy: a kill right after its rename
                // finds this line already written.
                if (Trace::Enabled()) Trace::Write("prefs", {{"op", "save"}, {"seq", seq}});
            } else if (failed && _failedCopy && !_pending && !_writing) {
                // Nothing changed since the failed write, so the same copy goes back under its old
                // number. A pending copy or a write in progress would rule this out.
                _pending = std::move(_failedCopy);
                _pendingSeq = _failedSeq;
                _failedCopy.reset();
                wake = true;
            }
        }
        if (seq != 0) {
            // Cleared at the handover, not when the write ends: a change made while the writer is
            // busy sets the flag again and goes out with the next save. A failed write is
            // remembered by `_failedCopy` instead.
            _table.SetDirty(false);
            _writerWake.notify_one();
        } else if (wake) {
            _writerWake.notify_one();
        }
        // Reports the last finished write, not the copy just handed over. If copy 7 fails on disk,
        // the Save() that handed it over may have returned true and the next one returns false,
        // even while it starts the retry.
        return !failed;
    }
    if (!_table.IsDirty()) return true;
    std::string error;
    if (!WriteFile(Serialize(_table.Entries()), error)) return SaveFailed(error);
    _table.SetDirty(false);
    SaveSucceeded();
    return true;
}

bool FilePrefsStore::Flush() {
    const bool saved = Save();
    if (!_writer.joinable()) return saved;
    std::unique_lock lock(_writerMutex);
    // Both conditions are needed: `_pending` is empty as soon as the writer takes the copy, while
    // the write itself is still running.
    _writerIdle.wait(lock, [this] { return !_pending && !_writing; });
    return !_lastWriteFailed;
}

void FilePrefsStore::WaitForWrites() {
    if (!_writer.joinable()) return;
    std::unique_lock lock(_writerMutex);
    _writerIdle.wait(lock, [this] { return !_pending && !_writing; });
}

void FilePrefsStore::WriterLoop() {
    // Done before the first wait, while the loaded file is still in place. Copies handed over
    // meanwhile stay in `_pending`, and the wait below tests for them before sleeping, so none is
    // missed.
    if (_backupText) {
        RefreshBackup(*_backupText);
        _backupText.reset();
    }
    std::unique_lock lock(_writerMutex);
    for (;;) {
        _writerWake.wait(lock, [this] { return _pending || _stopWriter; });
        // A pending copy is written even after the stop request; the loop ends when none is left.
        if (!_pending) return;  // stopping, and nothing left to write
        PrefsTable::Map copy = std::move(*_pending);
        const uint64_t seq = _pendingSeq;
        _pending.reset();
        // Set under the same lock that empties `_pending`, so a waiting Flush() cannot see both
        // clear while a write is due.
        _writing = true;
        // The slow part runs unlocked, so Save() can hand over a newer copy without waiting for
        // the disk.
        lock.unlock();

        std::string error;
        const bool ok = WriteFile(Serialize(copy), error);
        if (ok) {
            SaveSucceeded();
            if (Trace::Enabled()) Trace::Write("prefs", {{"op", "written"}, {"seq", seq}});
        } else {
            SaveFailed(error);
        }

        lock.lock();
        _writing = false;
        _lastWriteFailed = !ok;
        // With a newer copy already pending, the failed one is dropped: writing it later would put
        // older values over newer ones.
        if (!ok && !_pending) {
            _failedCopy = std::move(copy);
            _failedSeq = seq;
        }
        _writerIdle.notify_all();
    }
}

void FilePrefsStore::SaveSucceeded() {
    if (_failedSaves > 0) {
        Debug::LogFormat(LogType::Log, "PlayerPrefs: saving {} works again, after {} failed attempts",
                         _file.string(), _failedSaves);
        _failedSaves = 0;
    }
}

bool FilePrefsStore::SaveFailed(const std::string& why) {
    // A data folder that stays unwritable fails every save: say it once, not every time.
    if (_failedSaves++ == 0)
        Debug::LogError("PlayerPrefs: cannot save " + _file.string() + ": " + why +
                        "; the preferences stay in memory and every later save retries (not logged again "
                        "until one works)");
    return false;
}

bool FilePrefsStore::WriteFile(const std::string& text, std::string& error) {
    std::error_code ec;
    // Repeated for each save, so a folder removed during the run is created again.
    fs::create_directories(_directory, ec);
    if (ec) {
        error = "cannot create " + _directory.string() + ": " + ec.message();
        return false;
    }
    return WriteAtomically(_directory / kTempFileName, _file, text, error);
}

bool FilePrefsStore::WriteAtomically(const fs::path& temp, const fs::path& target, const std::string& text,
                                     std::string& error) {
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + temp.string() + ": " + Errno();
        return false;
    }
    // Each step needs the one before: fwrite may leave bytes in the stream's buffer, fflush passes
    // them to the system and fsync to the disk. The chain stops at the first failure, so errno
    // still tells its cause.
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = ok && std::fflush(f) == 0;
    ok = ok && ::fsync(::fileno(f)) == 0;
    error = ok ? "" : Errno();
    // Closing can fail as well, but its error is recorded only when no earlier step failed, to
    // keep the first cause.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = Errno();
    }
    // Comes after the fsync: renaming first could leave the final name on incomplete data after a
    // power loss.
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = Errno();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncDirectory(_directory);
    return true;
}

fs::path FilePrefsStore::DefaultDataDirectory(const char* xdgDataHome, const char* home) {
    // Relative values of XDG_DATA_HOME are invalid and ignored.
    if (xdgDataHome && xdgDataHome[0] == '/') return fs::path(xdgDataHome) / "toybarter" / "";
    // Joining an empty last part ends the path in a slash: "/home/u" gives
    // "/home/u/.local/share/toybarter/". With neither variable usable, the result is relative to
    // the working directory.
    if (home && home[0] != '\0') return fs::path(home) / ".local" / "share" / "toybarter" / "";
    return fs::path("toybarter") / "";
}

fs::path FilePrefsStore::DefaultDataDirectory() {
    const char* home = std::getenv("HOME");
    std::string passwdHome;
    if (!home || home[0] == '\0') {
        // No HOME (started by a service manager): the account's home directory.
        struct passwd pw {};
        struct passwd* result = nullptr;
        char buf[4096];
        // getpwuid_r returns 0 with a null `result` when the account has no entry, so both are
        // tested. The name it yields points into `buf`, which ends with this block; the copy in
        // `passwdHome` keeps `home` valid for the call below.
        if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_dir) {
            passwdHome = result->pw_dir;
            home = passwdHome.c_str();
        }
    }
    return DefaultDataDirectory(std::getenv("XDG_DATA_HOME"), home);
}

}  // namespace Engine
