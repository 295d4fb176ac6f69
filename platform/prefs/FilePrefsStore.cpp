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

#include "platform/engine/Log.h"
#include "platform/json/JsonUtility.h"

namespace Engine {
namespace fs = std::filesystem;

namespace {

constexpr int kFormatVersion = 1;

std::string Errno() {
    return std::strerror(errno);
}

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

}  // namespace

FilePrefsStore::FilePrefsStore(fs::path directory)
    : _directory(std::move(directory)), _file(_directory / kFileName) {
    Load();
}

FilePrefsStore::~FilePrefsStore() {
    Save();
}

void FilePrefsStore::Load() {
    std::error_code ec;
    auto status = fs::status(_file, ec);
    if (!fs::exists(status)) return;  // first launch: an empty store
    if (!fs::is_regular_file(status)) {
        KeepAside("it is not a regular file");
        return;
    }
    std::ifstream in(_file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!in || in.bad()) {
        KeepAside("it could not be read");
        return;
    }
    std::string why;
    OrderedJson doc = json_detail::Parse(buffer.view(), &why);
    if (doc.is_discarded()) {
        KeepAside("it is " + why);
        return;
    }
    auto entries = doc.is_object() ? doc.find("entries") : doc.end();
    if (!doc.is_object() || entries == doc.end() || !entries->is_object()) {
        KeepAside("it has no \"entries\" object");
        return;
    }
    int skipped = 0;
    auto& map = _table.MutableEntries();
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        PrefsValue value;
        if (DecodeEntry(it.value(), value)) {
            map.insert_or_assign(it.key(), std::move(value));
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) {
        // Dropped entries disappear from the file with the next save; say so.
        Debug::LogFormat(LogType::Warning, "PlayerPrefs: skipped {} unreadable entries in {}", skipped,
                         _file.string());
    }
    _table.SetDirty(false);
}

void FilePrefsStore::KeepAside(const std::string& reason) {
    const std::string base = _file.string() + ".corrupt-" + UtcStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)); ++n) target = base + "-" + std::to_string(n);
    if (::rename(_file.c_str(), target.c_str()) != 0) {
        _saveBlocked = true;
        Debug::LogError("PlayerPrefs: " + _file.string() + " is unreadable (" + reason +
                        ") and could not be moved aside (" + Errno() +
                        "); starting empty and not saving, so the file is kept");
        return;
    }
    _keptAside = target;
    Debug::LogError("PlayerPrefs: " + _file.string() + " is unreadable (" + reason + "); kept it as " +
                    target.string() + " and started with empty preferences");
}

bool FilePrefsStore::Save() {
    if (!_table.IsDirty()) return true;
    if (_saveBlocked) {
        Debug::LogError("PlayerPrefs: not saving, " + _file.string() + " is unreadable and still in place");
        return false;
    }
    OrderedJson entries = OrderedJson::object();
    for (const auto& [key, value] : _table.Entries()) entries[key] = EncodeEntry(value);
    OrderedJson doc = OrderedJson::object();
    doc["version"] = kFormatVersion;
    doc["entries"] = std::move(entries);
    if (!WriteFile(json_detail::Dump(doc, false))) return false;
    _table.SetDirty(false);
    return true;
}

bool FilePrefsStore::WriteFile(const std::string& text) {
    std::error_code ec;
    fs::create_directories(_directory, ec);
    if (ec) {
        Debug::LogError("PlayerPrefs: cannot create " + _directory.string() + ": " + ec.message());
        return false;
    }
    const fs::path temp = _directory / kTempFileName;
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        Debug::LogError("PlayerPrefs: cannot write " + temp.string() + ": " + Errno());
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = ok && std::fflush(f) == 0;
    ok = ok && ::fsync(::fileno(f)) == 0;
    std::string error = ok ? "" : Errno();
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = Errno();
    }
    if (ok && ::rename(temp.c_str(), _file.c_str()) != 0) {
        ok = false;
        error = Errno();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Debug::LogError("PlayerPrefs: saving " + _file.string() + " failed: " + error);
        return false;
    }
    SyncDirectory(_directory);
    return true;
}

fs::path FilePrefsStore::DefaultDataDirectory(const char* xdgDataHome, const char* home) {
    // Relative values of XDG_DATA_HOME are invalid and ignored.
    if (xdgDataHome && xdgDataHome[0] == '/') return fs::path(xdgDataHome) / "toybarter" / "";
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
        if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_dir) {
            passwdHome = result->pw_dir;
            home = passwdHome.c_str();
        }
    }
    return DefaultDataDirectory(std::getenv("XDG_DATA_HOME"), home);
}

}  // namespace Engine
