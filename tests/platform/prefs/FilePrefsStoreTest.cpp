/*
 * Runs the file-backed preference store against real temporary folders, checking both what the
 * preference calls return and what ends up on disk. A typical test sets values through PlayerPrefs
 * or directly on a store, saves, then loads the folder with a new store, so a value that lived in
 * memory alone cannot pass for a stored one. Damage is staged by writing prefs.json by hand before
 * a store opens, since loading is when bad files are set aside and the backup is refreshed. The
 * later tests save in the background, where Flush, an application event or closing the store waits
 * for the write.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/prefs/FilePrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace Engine;
namespace fs = std::filesystem;
using TestSupport::TempDir;

namespace {

// Floats are compared by bit pattern because == treats -0.0f and 0.0f as equal, though their bits
// are 0x80000000 and 0. The copy through memcpy avoids reading a float through an integer pointer,
// which is undefined behaviour.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

class FilePrefsStoreTest : public ::testing::Test {
protected:
    // The argument is built first, so the new store opens while the current one is still
    // installed. If the current store may hold unsaved values, drop it beforehand, as Reopen does.
    void Open() { PlayerPrefs::SetBackend(std::make_unique<FilePrefsStore>(dir.Path())); }
    // Saves, drops the store and loads the file again.
    void Reopen() {
        // A failed ASSERT leaves this helper but not the test that called it: the failure is
        // recorded and the caller carries on with the old store still installed.
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::SetBackend(nullptr);
        Open();
    }
    // The cast to a reference throws std::bad_cast if the installed backend is of another type,
    // for example after SetBackend(nullptr), which puts a memory store in place.
    FilePrefsStore& Store() { return dynamic_cast<FilePrefsStore&>(PlayerPrefs::Backend()); }
    fs::path File() const { return dir.Path() / "prefs.json"; }

    // The world goes first: its teardown closes the store, which may still write to dir.
    TempDir dir;
    // Must stay declared after dir: members are destroyed in reverse order, so swapping the two
    // would delete the folder before the store had closed.
    TestSupport::TestWorld world;
};

TEST_F(FilePrefsStoreTest, ValuesSurviveAReload) {
    // Both ends of the int32_t range are here to catch a reader or writer that narrows or drops
    // the sign.
    const int32_t ints[] = {0, -1, 42, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()};
    // 7.038531e-26 is a float whose shortest decimal does not narrow back through a double.
    const float floats[] = {0.1f,         -0.0f,   1.0f / 3.0f,           FLT_MAX,
                            -FLT_MAX,     FLT_MIN, 1e-45f /* denormal */, 16777217.0f,
                            7.038531e-26f};
    // The explicit length of 10 (3 + 1 + 6) keeps the text after the NUL; without it the string
    // would end at "nul". The last entry looks like a preferences file itself and must come back
    // as plain text, not as structure.
    const std::string strings[] = {
        "",
        "plain",
        "quote \" and backslash \\ and slash /",
        "line\nbreak\ttab\r\n",
        "W\xC3\xBCrfel \xF0\x9F\x8E\xB2 \xE7\x8E\xA9\xE5\x85\xB7",
        std::string("nul\0inside", 10),
        "{\"version\":1,\"entries\":{}}",
    };
    Open();
    for (size_t i = 0; i < std::size(ints); ++i) PlayerPrefs::SetInt("int." + std::to_string(i), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i)
        PlayerPrefs::SetFloat("float." + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(strings); ++i)
        PlayerPrefs::SetString("str." + std::to_string(i), strings[i]);
    // Keys are text like any other; none of them names a file.
    PlayerPrefs::SetString("../../etc/passwd \"\n\xC3\xA4", "key text");

    Reopen();

    for (size_t i = 0; i < std::size(ints); ++i) {
        const std::string key = "int." + std::to_string(i);
        // The default 7 is not among the stored ints, so getting 7 back would mean the key was
        // lost. That check also gives the next one its meaning: the key exists, so a float read
        // that yields its default proves the type was kept.
        EXPECT_EQ(PlayerPrefs::GetInt(key, 7), ints[i]) << key;
        EXPECT_EQ(PlayerPrefs::GetFloat(key, 7.0f), 7.0f) << key << " must stay an int";
    }
    for (size_t i = 0; i < std::size(floats); ++i) {
        const std::string key = "float." + std::to_string(i);
        // Comparing bits makes a lost sign on -0.0f or a last-digit rounding error fail, where a
        // tolerance would hide both.
        EXPECT_EQ(Bits(PlayerPrefs::GetFloat(key, 7.0f)), Bits(floats[i])) << key;
        EXPECT_EQ(PlayerPrefs::GetInt(key, 7), 7) << key << " must stay a float";
    }
    for (size_t i = 0; i < std::size(strings); ++i) {
        EXPECT_EQ(PlayerPrefs::GetString("str." + std::to_string(i), "x"), strings[i]) << i;
    }
    EXPECT_EQ(PlayerPrefs::GetString("../../etc/passwd \"\n\xC3\xA4"), "key text");
    // The path-like key must not have produced a file of its own. The backup is present because
    // Reopen loaded a good file.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"prefs.json", "prefs.json.bak"}));
}

// Pins the exact bytes of the format. Entries come out as coins, name, volume although volume was
// set before name, and 0.8f is written as 0.8, not as its widened double value 0.800000011920929.
TEST_F(FilePrefsStoreTest, FileIsATypedJsonObject) {
    Open();
    PlayerPrefs::SetInt("coins", 5);
    PlayerPrefs::SetFloat("volume", 0.8f);
    PlayerPrefs::SetString("name", "Ann");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(TempDir::Read(File()),
              R"({"version":1,"entries":{"coins":{"t":"i","v":5},"name":{"t":"s","v":"Ann"},)"
              R"("volume":{"t":"f","v":0.8}}})");
}

TEST_F(FilePrefsStoreTest, LeftoverTempFileIsIgnoredAndReplaced) {
    Open();
    PlayerPrefs::SetInt("coins", 5);
    Reopen();
    // A write that crashed before its rename leaves a partial temp file behind (and a
    // backup refresh killed between link and rename leaves its own).
    TempDir::Write(dir.Path() / "prefs.json.tmp", R"({"version":1,"entries":{"coins":{"t":"i","v":99)");
    // The partial files carry 99 and 98 while the real file holds 5, so a store that picked up
    // either leftover would show it in the value read below.
    TempDir::Write(dir.Path() / "prefs.json.bak.tmp", R"({"version":1,"entries":{"coins":{"t":"i","v":98)");
    {
        TestSupport::LogCapture log;
        PlayerPrefs::SetBackend(nullptr);
        Open();
        EXPECT_TRUE(log.Lines().empty());
    }
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"prefs.json", "prefs.json.bak"})) << "cleaned at start";

    PlayerPrefs::SetInt("coins", 6);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"prefs.json", "prefs.json.bak"}));
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 6);
}

// Each text fails as a whole document, in syntax or in its outer shape. The store must then keep
// the bytes under another name, log one error naming that file, and start without entries.
TEST_F(FilePrefsStoreTest, UnreadableFileIsKeptAsideAndReported) {
    const char* texts[] = {
        "{\"version\":1,\"entries\":{\"coins\":{\"t\":\"i\",\"v\":5}",  // cut short
        "",
        "[1,2,3]",
        "{\"version\":1}",
        "{\"version\":1,\"entries\":[]}",
        "\xFF\xFE garbage",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // A folder per text keeps the kept file of one round out of the exact directory listing of
        // the next.
        TempDir d;
        TempDir::Write(d.Path() / "prefs.json", text);
        TestSupport::LogCapture log;
        auto store = std::make_unique<FilePrefsStore>(d.Path());
        const fs::path kept = store->KeptAsidePath();
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(kept.parent_path(), d.Path());
        // Searching backwards from position 0 can match at the very start alone, so this is a
        // "begins with" test; the rest of the name is left open.
        EXPECT_EQ(kept.filename().string().rfind("prefs.json.corrupt-", 0), 0u);
        EXPECT_EQ(TempDir::Read(kept), text);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].type, LogType::Error);
        EXPECT_NE(log.Lines()[0].text.find(kept.string()), std::string::npos) << log.Lines()[0].text;
        // The first text contains a complete coins entry before it is cut short. Nothing is
        // salvaged from it: a file that does not parse contributes no values.
        EXPECT_EQ(store->Find("coins"), nullptr);

        // New values go to a new file; the kept one stays as it was.
        store->Set("coins", int32_t{1});
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(TempDir::Read(kept), text);
        // No backup is listed, since this folder has not yet had a good file loaded. The listing
        // has to come before the next line, whose store loads the new file and would leave one.
        EXPECT_EQ(d.Names(), (std::set<std::string>{"prefs.json", kept.filename().string()}));
        EXPECT_EQ(std::get<int32_t>(*FilePrefsStore(d.Path()).Find("coins")), 1);
    }
}

TEST_F(FilePrefsStoreTest, TwoUnreadableFilesInOneSecondKeepBoth) {
    TempDir::Write(File(), "first");
    TestSupport::LogCapture log;
    // The path is held by value because the temporary store is gone at the end of the statement.
    // By then "first" has been moved aside, so writing "second" does not overwrite it.
    fs::path first = FilePrefsStore(dir.Path()).KeptAsidePath();
    TempDir::Write(File(), "second");
    fs::path second = FilePrefsStore(dir.Path()).KeptAsidePath();
    ASSERT_NE(first, second);
    EXPECT_EQ(TempDir::Read(first), "first");
    EXPECT_EQ(TempDir::Read(second), "second");
}

TEST_F(FilePrefsStoreTest, SaveWritesOnlyWhenSomethingChanged) {
    Open();
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(fs::exists(File())) << "nothing to save yet";
    PlayerPrefs::SetInt("coins", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(fs::exists(File()));

    // With the file gone, a save that rewrote it would bring it back.
    fs::remove(File());
    ASSERT_TRUE(PlayerPrefs::Save());
    // Setting the value already stored leaves the store unchanged, so the following save has
    // nothing to write and the deleted file stays away.
    PlayerPrefs::SetInt("coins", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(fs::exists(File()));

    // Deleting a key counts as a change. The save writes a file with an empty entries object; it
    // does not leave the old content or remove the file.
    PlayerPrefs::DeleteKey("coins");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(TempDir::Read(File()), R"({"version":1,"entries":{}})");
}

TEST_F(FilePrefsStoreTest, WriteErrorIsLoggedAndRetried) {
    // The data directory's place is taken by a file, so nothing can be written there.
    const fs::path dataDir = dir.Path() / "data";
    TempDir::Write(dataDir, "not a directory");
    auto owned = std::make_unique<FilePrefsStore>(dataDir);
    // Moving the unique_ptr hands over ownership but leaves the object where it is, so this
    // reference stays valid until the backend is replaced.
    FilePrefsStore& store = *owned;
    PlayerPrefs::SetBackend(std::move(owned));
    PlayerPrefs::SetString("name", "Ann");
    {
        TestSupport::LogCapture log;
        EXPECT_FALSE(PlayerPrefs::Save());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].type, LogType::Error);
    }
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ann");
    // The store stays dirty after the failed write. That is what lets the later Save try again
    // although no value was set in between.
    EXPECT_TRUE(store.IsDirty());

    fs::remove(dataDir);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(std::get<std::string>(*FilePrefsStore(dataDir).Find("name")), "Ann");
}

TEST_F(FilePrefsStoreTest, UnsavedValuesAreSavedWhenTheStoreCloses) {
    {
        // The inner scope ends the store's life without a Save call, so the value can reach the
        // disk through the destructor alone.
        FilePrefsStore store(dir.Path());
        store.Set("coins", int32_t{9});
    }
    EXPECT_EQ(std::get<int32_t>(*FilePrefsStore(dir.Path()).Find("coins")), 9);
}

// Bad entries do not condemn the file: b has an unknown type, c has text for an int, and d is
// 2^32, one past what 32 bits hold, which a plain cast would turn into 0. The three share one
// warning, and a and e still load.
TEST_F(FilePrefsStoreTest, UnknownEntriesAreSkippedWithAWarning) {
    TempDir::Write(File(),
                   R"({"version":1,"entries":{"a":{"t":"i","v":1},"b":{"t":"x","v":1},)"
                   R"("c":{"t":"i","v":"text"},"d":{"t":"i","v":4294967296},"e":{"t":"s","v":"ok"}}})");
    TestSupport::LogCapture log;
    FilePrefsStore store(dir.Path());
    EXPECT_TRUE(store.KeptAsidePath().empty());
    EXPECT_EQ(std::get<int32_t>(*store.Find("a")), 1);
    EXPECT_EQ(store.Find("b"), nullptr);
    EXPECT_EQ(store.Find("c"), nullptr);
    EXPECT_EQ(store.Find("d"), nullptr);
    EXPECT_EQ(std::get<std::string>(*store.Find("e")), "ok");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].type, LogType::Warning);
    EXPECT_TRUE(log.Contains("skipped 3"));
}

TEST_F(FilePrefsStoreTest, HostileFilesAreKeptAsideAndTheBackupTakesOver) {
    struct Case {
        const char* name;
        std::string text;
        const char* keptAs;  // prefix of the kept file's name
        const char* logged;
    };
    // Brackets are balanced, so the text is well-formed JSON and depth is the sole ground for
    // refusing it. A parser recursing once per level would need 90,000 nested calls here.
    const std::string deep = std::string(90000, '[') + std::string(90000, ']');
    const Case cases[] = {
        {"an entry nested 90,000 deep", R"({"version":1,"entries":{"x":{"t":"s","v":)" + deep + "}}}",
         "prefs.json.corrupt-", "nested deeper than"},
        {"no version", R"({"entries":{"coins":{"t":"i","v":1}}})", "prefs.json.corrupt-", "\"version\""},
        {"a version in quotes", R"({"version":"1","entries":{}})", "prefs.json.corrupt-", "\"version\""},
        {"a fractional version", R"({"version":1.5,"entries":{}})", "prefs.json.corrupt-", "\"version\""},
        {"version 0", R"({"version":0,"entries":{}})", "prefs.json.corrupt-", "version 0"},
        {"a newer format", R"({"version":2,"entries":{"coins":{"t":"i","v":1}},"more":[]})",
         "prefs.json.newer-", "format version 2"},
    };
    // Every case runs twice, since the file is kept aside either way and just the starting values
    // differ: coins is 5 with a backup and absent without one.
    for (const bool withBackup : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (withBackup ? ", with a backup" : ", no backup"));
            TempDir d;
            if (withBackup) {
                // A good file, loaded once, leaves its backup behind.
                { FilePrefsStore(d.Path()).Set("coins", int32_t{5}); }
                // The store on the line above found no file and wrote coins as it closed. It takes
                // this second opening, which loads that file, to produce the backup.
                FilePrefsStore{d.Path()};
                ASSERT_TRUE(fs::exists(d.Path() / "prefs.json.bak"));
            }
            TempDir::Write(d.Path() / "prefs.json", c.text);
            TestSupport::LogCapture log;
            auto store = std::make_unique<FilePrefsStore>(d.Path());

            const fs::path kept = store->KeptAsidePath();
            ASSERT_FALSE(kept.empty());
            EXPECT_EQ(kept.filename().string().rfind(c.keptAs, 0), 0u) << kept;
            EXPECT_EQ(TempDir::Read(kept), c.text);
            // Reason and outcome share a single error line, so the checks below look for both the
            // cause and the backup or empty start in the same text.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].type, LogType::Error);
            EXPECT_TRUE(log.Contains(c.logged)) << log.Lines()[0].text;
            EXPECT_EQ(store->RestoredFromBackup(), withBackup);
            EXPECT_TRUE(log.Contains(withBackup ? "started from the backup" : "started with empty")) << log.Lines()[0].text;
            const PrefsValue* coins = store->Find("coins");
            if (withBackup) {
                ASSERT_NE(coins, nullptr);
                EXPECT_EQ(std::get<int32_t>(*coins), 5);
            } else {
                EXPECT_EQ(coins, nullptr);
            }

            // The game goes on: the first save writes a fresh file, the kept one stays as it was.
            store->Set("level", int32_t{2});
            ASSERT_TRUE(store->Save());
            // Closing the store before the folder is opened again makes the following checks
            // depend on what it left on disk.
            store.reset();
            EXPECT_EQ(TempDir::Read(kept), c.text);
            FilePrefsStore again(d.Path());
            EXPECT_TRUE(again.KeptAsidePath().empty());
            EXPECT_EQ(std::get<int32_t>(*again.Find("level")), 2);
            // Values restored from the backup are written along with level, so coins is in the new
            // file exactly when there was a backup.
            EXPECT_EQ(again.Find("coins") != nullptr, withBackup);
        }
    }
}

TEST_F(FilePrefsStoreTest, BackupFollowsTheLastFileThatLoaded) {
    Open();
    PlayerPrefs::SetInt("coins", 1);
    Reopen();
    const std::string first = TempDir::Read(File());
    EXPECT_EQ(TempDir::Read(dir.Path() / "prefs.json.bak"), first);

    // Saves replace the file and leave the backup alone until the next load.
    PlayerPrefs::SetInt("coins", 2);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_NE(TempDir::Read(File()), first);
    EXPECT_EQ(TempDir::Read(dir.Path() / "prefs.json.bak"), first);
    Reopen();
    // Loading the file with coins at 2 moves the backup forward; until this point it still held 1.
    EXPECT_EQ(TempDir::Read(dir.Path() / "prefs.json.bak"), TempDir::Read(File()));

    // An unreadable backup does not stand in: the store starts empty.
    TempDir::Write(dir.Path() / "prefs.json.bak", "{broken");
    TempDir::Write(File(), "{broken too");
    TestSupport::LogCapture log;
    // The old store has no unsaved values, so closing it leaves the broken text in place for Open
    // to find.
    PlayerPrefs::SetBackend(nullptr);
    Open();
    EXPECT_FALSE(Store().RestoredFromBackup());
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    EXPECT_TRUE(log.Contains("started with empty preferences"));
}

TEST_F(FilePrefsStoreTest, AFailingStreakIsLoggedOnceAndItsEnd) {
    const fs::path dataDir = dir.Path() / "data";
    TempDir::Write(dataDir, "not a directory");
    PlayerPrefs::SetBackend(std::make_unique<FilePrefsStore>(dataDir));
    EXPECT_FALSE(PlayerPrefs::SavesFailing());
    TestSupport::LogCapture log;
    // Five changed values give five failed saves but one log line. SavesFailing carries the state
    // in between, and the count of 5 reappears in the recovery message.
    for (int i = 0; i < 5; ++i) {
        PlayerPrefs::SetInt("coins", i);
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_TRUE(PlayerPrefs::SavesFailing());
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].type, LogType::Error);
    EXPECT_TRUE(log.Contains(dataDir.string()));

    fs::remove(dataDir);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::SavesFailing());
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("works again, after 5 failed attempts"));

    // A new streak is reported again.
    fs::remove_all(dataDir);
    TempDir::Write(dataDir, "in the way again");
    PlayerPrefs::SetInt("coins", 9);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(PlayerPrefs::SavesFailing());
    // The value 9 is still unsaved here. With the obstacle removed, the store can write it when
    // the fixture closes it.
    fs::remove(dataDir);
}

// ---------------------------------------------------------------- the background writer

fs::path OpenInBackground(const fs::path& dir) {
    // In this mode Save hands the values to the writer and may return before they are on disk, so
    // a test has to Flush or close the store before it reads the file.
    PlayerPrefs::SetBackend(std::make_unique<FilePrefsStore>(dir, FilePrefsStore::SaveMode::Background));
    return dir / FilePrefsStore::kFileName;
}

// Reads through a second store, so the answer comes from disk and not from the live store's
// memory. A missing key gives -1, which the callers do not store; a value of another type makes
// std::get throw.
int32_t StoredInt(const fs::path& dir, const char* key) {
    FilePrefsStore store(dir);
    const PrefsValue* v = store.Find(key);
    return v ? std::get<int32_t>(*v) : -1;
}

TEST_F(FilePrefsStoreTest, BackgroundSavesLandWithTheNewestValues) {
    OpenInBackground(dir.Path());
    // A burst: each save hands over a copy; the writer may skip to the newest one.
    for (int32_t i = 0; i <= 200; ++i) {
        PlayerPrefs::SetInt("coins", i);
        PlayerPrefs::SetString("name", "player " + std::to_string(i));
        ASSERT_TRUE(PlayerPrefs::Save());
    }
    // Flush waits for the writer, which makes the checks below independent of timing. However many
    // of the 201 copies were skipped, the file must hold coins 200 and the name from the same
    // save.
    ASSERT_TRUE(PlayerPrefs::Flush());
    EXPECT_FALSE(Store().IsDirty());
    EXPECT_EQ(StoredInt(dir.Path(), "coins"), 200);
    FilePrefsStore stored(dir.Path());
    ASSERT_NE(stored.Find("name"), nullptr);
    EXPECT_EQ(std::get<std::string>(*stored.Find("name")), "player 200");
    EXPECT_FALSE(fs::exists(dir.Path() / FilePrefsStore::kTempFileName));
}

TEST_F(FilePrefsStoreTest, BackgroundStoreWritesWhatIsLeftWhenItCloses) {
    {
        FilePrefsStore store(dir.Path(), FilePrefsStore::SaveMode::Background);
        store.Set("coins", int32_t{7});
        ASSERT_TRUE(store.Save());
        store.Set("coins", int32_t{9});  // never saved: the destructor does it and waits
    }
    EXPECT_EQ(StoredInt(dir.Path(), "coins"), 9);
}

TEST_F(FilePrefsStoreTest, BackgroundWriteErrorIsReportedLoggedOnceAndRetried) {
    const fs::path dataDir = dir.Path() / "data";
    TempDir::Write(dataDir, "not a directory");
    OpenInBackground(dataDir);
    TestSupport::LogCapture log;
    PlayerPrefs::SetInt("coins", 3);
    // The result is not checked because it depends on timing: the write may or may not have failed
    // by the time Save returns.
    PlayerPrefs::Save();  // handed over; the writer finds out
    EXPECT_FALSE(PlayerPrefs::Flush());
    EXPECT_TRUE(PlayerPrefs::SavesFailing());
    EXPECT_FALSE(PlayerPrefs::Save()) << "the next save reports the failed write";
    EXPECT_FALSE(PlayerPrefs::Flush());
    // Both Flush calls failed, yet the streak counts as one event in the log.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].type, LogType::Error);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 3);

    // Nothing changed since, yet the failed copy is written once the folder can be written.
    fs::remove(dataDir);
    // This result is ignored too, as Save can still report the earlier failure while handing over
    // the retry. Flush gives the outcome of the write itself.
    PlayerPrefs::Save();
    EXPECT_TRUE(PlayerPrefs::Flush());
    EXPECT_FALSE(PlayerPrefs::SavesFailing());
    EXPECT_EQ(StoredInt(dataDir, "coins"), 3);
    EXPECT_TRUE(log.Contains("works again"));
}

// Losing focus, pausing and quitting may be the last chance to write, so they must finish the
// write before returning. Regaining focus and resuming leave unsaved values alone.
TEST_F(FilePrefsStoreTest, QuitPauseAndFocusLossWriteOutAndWait) {
    struct Row {
        const char* name;
        void (*send)(World&);
        bool writes;
    };
    const Row rows[] = {
        {"focus lost", [](World& w) { w.SendApplicationFocus(false); }, true},
        {"paused", [](World& w) { w.SendApplicationPause(true); }, true},
        {"quit", [](World& w) { w.SendApplicationQuit(); }, true},
        {"focus back", [](World& w) { w.SendApplicationFocus(true); }, false},
        {"resumed", [](World& w) { w.SendApplicationPause(false); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir folder;
        OpenInBackground(folder.Path());
        PlayerPrefs::SetInt("coins", 11);  // set, but nobody called Save
        row.send(world);
        // There is no Flush before this read, so finding 11 proves that the event itself waited.
        // For the two rows that do not write, the folder has no coins and the result is -1.
        EXPECT_EQ(StoredInt(folder.Path(), "coins"), row.writes ? 11 : -1);
        // Closes the store while its folder still exists. In the rows without a write this is when
        // the pending 11 gets saved, and folder is removed at the end of the round.
        PlayerPrefs::SetBackend(nullptr);
    }
}

// An absolute first path wins; null, empty or relative ones fall back to .local/share under the
// home path. The values are passed as arguments, so the process environment is not touched. A
// trailing slash makes no difference: "/x/data" and "/x/data/" both give "/x/data/toybarter/".
TEST(FilePrefsStoreDataDirectory, FollowsTheEnvironment) {
    struct Row {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Row rows[] = {
        {"/x/data", "/home/ann", "/x/data/toybarter/"},
        {nullptr, "/home/ann", "/home/ann/.local/share/toybarter/"},
        {"", "/home/ann", "/home/ann/.local/share/toybarter/"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/toybarter/"},
        {"/x/data/", nullptr, "/x/data/toybarter/"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(FilePrefsStore::DefaultDataDirectory(r.xdg, r.home).string(), r.expected)
            << (r.xdg ? r.xdg : "(unset)") << " " << (r.home ? r.home : "(unset)");
    }
}

}  // namespace
