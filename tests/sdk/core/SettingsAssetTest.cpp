/*
 * Checks how settings records are read from JSON files in one folder: defaults when a file is
 * broken, the fallback to an aggregate file, refusal of names that are paths, and the caching and
 * prefetching of reads. The fixture points SettingsAssets at a temporary folder; each test writes
 * files there, asks for records, and compares the results and the captured log. Kept reads last
 * until SetRootDirectory is called again, even for the same folder, so the order of writes, reads
 * and that call decides what a test sees.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sdk/core/OrvixCore.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;
namespace fs = std::filesystem;

namespace {

struct SettingsAssetTest : ::testing::Test {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    fs::path dir;
    SettingsAssetTest() {
        // The process id keeps test processes that run side by side out of each other's folder.
        // Tests within one process share the path, which is why it is emptied before use and
        // removed afterwards.
        dir = fs::temp_directory_path() / ("tb-sdk-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Also drops whatever was kept from an earlier root, so a test starts with nothing read.
        SettingsAssets::SetRootDirectory(dir.string());
    }
    ~SettingsAssetTest() override { fs::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the next call reads it. Opening it truncates, so a second Write of the same name
        // replaces the first.
        std::ofstream(dir / (name + ".json")) << text;
    }
};

TEST_F(SettingsAssetTest, BadAssetsGiveDefaultsWithAnError) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
        const char* logged;
    };
    // One bad field rejects the whole record: "wrong bool" carries a valid level of Info, yet the
    // level is expected to be the default Warning.
    const Case cases[] = {
        {"missing file", nullptr, nullptr},
        {"malformed", "{\"DebugBuildLogLevel\": \"Info\"", "'LoggingSettings' is invalid (not valid JSON)"},
        {"not an object", "[1, 2]", "'LoggingSettings' is invalid (the top level is not an object)"},
        {"unknown enum", "{\"DebugBuildLogLevel\": \"Loud\"}",
         "'LoggingSettings' is invalid (field 'DebugBuildLogLevel': unknown value 'Loud')"},
        {"wrong type", "{\"DebugBuildLogLevel\": 0}",
         "'LoggingSettings' is invalid (field 'DebugBuildLogLevel': expected an enumeration name)"},
        {"wrong bool", "{\"DebugBuildLogLevel\": \"Info\", \"IsIosDebugBuildLogsInConsoleEnabled\": \"yes\"}",
         "field 'IsIosDebugBuildLogsInConsoleEnabled': expected true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        // Takes away the last case's file; a null text then leaves the folder without the asset.
        fs::remove(dir / "LoggingSettings.json");
        if (c.text) Write("LoggingSettings", c.text);
        LoggingSettings s = SettingsAssets::Load<LoggingSettings>();
        EXPECT_EQ(s.DebugBuildLogLevel, LogLevel::Warning);  // the default, not the file's Info
        EXPECT_FALSE(s.IsIosDebugBuildLogsInConsoleEnabled);
        // A missing file is a normal state and must log nothing, while a broken one must log
        // exactly one error.
        if (c.logged) {
            // Fatal, because the lines below index the first entry.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
            EXPECT_NE(log.Lines()[0].text.find(c.logged), std::string::npos) << log.Lines()[0].text;
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

TEST_F(SettingsAssetTest, GoodAssetAndLegacyRecord) {
    Write("LoggingSettings", R"({"DebugBuildLogLevel": "Error", "ReleaseBuildLogLevel": "None"})");
    auto s = SettingsAssets::Load<LoggingSettings>();
    EXPECT_EQ(s.DebugBuildLogLevel, LogLevel::Error);
    EXPECT_EQ(s.ReleaseBuildLogLevel, LogLevel::None);
    // Without its own asset a record comes from the aggregate, unless it was migrated.
    fs::remove(dir / "LoggingSettings.json");
    // The aggregate holds one object per record, keyed by the record's name. LoggingSettings is
    // not migrated, so its Info is used; CoreSettings is migrated, so its false for IsAttEnabled
    // is ignored and the default true remains.
    Write("OrvixSDKSettings", R"({"LoggingSettings": {"IsMigrated": false, "DebugBuildLogLevel": "Info"},
                                  "CoreSettings": {"IsMigrated": true, "IsAttEnabled": false}})");
    SettingsAssets::SetRootDirectory(dir.string());  // drops the cache
    EXPECT_EQ(SettingsAssets::Load<LoggingSettings>().DebugBuildLogLevel, LogLevel::Info);
    EXPECT_TRUE(SettingsAssets::Load<CoreSettings>().IsAttEnabled);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsAssetTest, NamesThatLeaveTheFolderAreRefused) {
    // The file exists so that the last check can show the plain name "x" loading through the same
    // call that refuses "../x".
    Write("x", "{}");
    nlohmann::ordered_json json;
    // The backslash is refused as well as the slash, also on systems where it may be part of a
    // file name.
    for (const char* name : {"../x", "sub/x", "..", "a\\b", ""}) {
        log.Clear();
        EXPECT_EQ(SettingsAssets::ReadJson(name, json), SettingsAssets::ReadResult::Invalid) << name;
        EXPECT_TRUE(log.Contains("not a plain asset name")) << name;
    }
    EXPECT_EQ(SettingsAssets::ReadJson("x", json), SettingsAssets::ReadResult::Loaded);
}

TEST_F(SettingsAssetTest, CachedRecordIsLoadedOnce) {
    Write("LoggingSettings", R"({"DebugBuildLogLevel": "Error"})");
    auto first = SettingsAssets::Get<LoggingSettings>();
    Write("LoggingSettings", R"({"DebugBuildLogLevel": "Info"})");
    // The file now says Info, but the second Get must hand back the record of the first, still at
    // Error.
    EXPECT_EQ(SettingsAssets::Get<LoggingSettings>(), first);
    EXPECT_EQ(first->DebugBuildLogLevel, LogLevel::Error);
}

// A module asks whether its asset ships, then takes its record: one read of the file serves
// both, until the root folder is set again. A broken asset is said at every ask, and a plain
// Load still reads the file itself.
TEST_F(SettingsAssetTest, ProbeAndRecordShareOneRead) {
    Write("LoggingSettings", R"({"DebugBuildLogLevel": "Error"})");
    EXPECT_EQ(SettingsAssets::Probe("LoggingSettings"), SettingsAssets::ReadResult::Loaded);
    // A missing file is remembered just like a loaded one: the asset written two lines below stays
    // Missing until the root is set again.
    EXPECT_EQ(SettingsAssets::Probe("AnrCheckerSettings"), SettingsAssets::ReadResult::Missing);
    Write("LoggingSettings", R"({"DebugBuildLogLevel": "Info"})");
    Write("AnrCheckerSettings", "{}");
    // Get takes the text that Probe read, so it gives Error although the file has said Info since
    // the last Write.
    EXPECT_EQ(SettingsAssets::Get<LoggingSettings>()->DebugBuildLogLevel, LogLevel::Error);
    EXPECT_EQ(SettingsAssets::Probe("AnrCheckerSettings"), SettingsAssets::ReadResult::Missing);
    EXPECT_EQ(SettingsAssets::Load<LoggingSettings>().DebugBuildLogLevel, LogLevel::Info);

    SettingsAssets::SetRootDirectory(dir.string());  // drops what was read
    EXPECT_EQ(SettingsAssets::Get<LoggingSettings>()->DebugBuildLogLevel, LogLevel::Info);
    EXPECT_EQ(SettingsAssets::Probe("AnrCheckerSettings"), SettingsAssets::ReadResult::Loaded);

    Write("PrivacyPolicySettings", "{\"unclosed\": ");
    for (int ask = 1; ask <= 2; ++ask) {
        // Cleared for each ask, so that one line per pass proves the error is logged again and not
        // just left over from the first ask.
        log.Clear();
        EXPECT_EQ(SettingsAssets::Probe("PrivacyPolicySettings"), SettingsAssets::ReadResult::Invalid);
        ASSERT_EQ(log.Lines().size(), 1u) << "ask " << ask;
        EXPECT_NE(log.Lines()[0].text.find("'PrivacyPolicySettings' is invalid (not valid JSON)"), std::string::npos)
            << log.Lines()[0].text;
    }
    log.Clear();
    // The name check guards the probing path too, not only ReadJson.
    EXPECT_EQ(SettingsAssets::Probe("../LoggingSettings"), SettingsAssets::ReadResult::Invalid);
    EXPECT_TRUE(log.Contains("not a plain asset name"));
}

// The prefetch reads the whole folder ahead: the kept reads then answer from what it read, with
// the same results and the same error reports, and setting the folder again drops it.
TEST_F(SettingsAssetTest, PrefetchedReadsAnswerAsTheFilesWould) {
    Write("LoggingSettings", R"({"DebugBuildLogLevel": "Error"})");
    Write("PrivacyPolicySettings", "{\"unclosed\": ");
    // Valid JSON, but with an array at the top, so the prefetch has to keep two different reasons
    // for refusal apart.
    Write("AnrCheckerSettings", "[1]");
    // A file without the .json ending must not disturb the read of the whole folder.
    std::ofstream(dir / "notes.txt") << "not an asset";
    SettingsAssets::Prefetch();
    SettingsAssets::Prefetch();  // one prefetch per folder
    // The first kept read takes in the whole prefetch: a file changed after it is not read again.
    EXPECT_EQ(SettingsAssets::Probe("CoreSettings"), SettingsAssets::ReadResult::Missing);
    Write("LoggingSettings", R"({"DebugBuildLogLevel": "Info"})");
    // LoggingSettings has not been asked for by name until now, so Error can only come from the
    // prefetched text; the file already says Info.
    EXPECT_EQ(SettingsAssets::Get<LoggingSettings>()->DebugBuildLogLevel, LogLevel::Error);
    struct Case {
        const char* asset;
        const char* logged;
    } const invalid[] = {{"PrivacyPolicySettings", "'PrivacyPolicySettings' is invalid (not valid JSON)"},
                         {"AnrCheckerSettings", "'AnrCheckerSettings' is invalid (the top level is not an object)"}};
    for (const Case& c : invalid) {
        SCOPED_TRACE(c.asset);
        for (int ask = 1; ask <= 2; ++ask) {
            log.Clear();
            EXPECT_EQ(SettingsAssets::Probe(c.asset), SettingsAssets::ReadResult::Invalid);
            ASSERT_EQ(log.Lines().size(), 1u) << "ask " << ask;
            EXPECT_NE(log.Lines()[0].text.find(c.logged), std::string::npos) << log.Lines()[0].text;
        }
    }

    // No read comes between this prefetch and the reset, so the reset also has to cope with a
    // prefetch that nobody has used yet.
    SettingsAssets::Prefetch();
    SettingsAssets::SetRootDirectory(dir.string());  // drops the prefetch with the kept reads
    EXPECT_EQ(SettingsAssets::Get<LoggingSettings>()->DebugBuildLogLevel, LogLevel::Info);
}

}  // namespace
