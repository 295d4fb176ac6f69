#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/prefs/PlayerPrefs.h"
#include "sdk/core/OrvixCore.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;
using Engine::LogType;

namespace {

struct LoggerTest : ::testing::Test {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    LoggerTest() { SettingsAssets::SetRootDirectory("/nonexistent/tb-sdk-tests"); }
};

TEST_F(LoggerTest, LinesAndGating) {
    struct Case {
        LogLevel loggerLevel;
        LogLevel messageLevel;
        std::string_view color;
        std::optional<LogType> type;  // none: dropped
        const char* line;
    };
    const Case cases[] = {
        {LogLevel::Info, LogLevel::Info, {}, LogType::Log, "Orvix:I: hello"},
        {LogLevel::Info, LogLevel::Warning, {}, LogType::Warning, "Orvix:W: hello"},
        {LogLevel::Info, LogLevel::Error, {}, LogType::Error, "Orvix:E: hello"},
        {LogLevel::Info, LogLevel::Error, LogColor::Red, LogType::Error,
         "<color=#FF0000>Orvix:E: hello</color>"},
        {LogLevel::Warning, LogLevel::Info, {}, std::nullopt, ""},
        {LogLevel::Warning, LogLevel::Warning, LogColor::Yellow, LogType::Warning,
         "<color=#FFEB04>Orvix:W: hello</color>"},
        {LogLevel::Error, LogLevel::Warning, {}, std::nullopt, ""},
        {LogLevel::Info, LogLevel::None, {}, std::nullopt, ""},
        {LogLevel::None, LogLevel::Error, {}, std::nullopt, ""},
        {LogLevel::Info, static_cast<LogLevel>(7), {}, LogType::Error, "Orvix:E: Unsupported LogLevel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "logger " << LogLevelName(c.loggerLevel) << ", message "
                                        << static_cast<int>(c.messageLevel));
        log.Clear();
        Logger logger;
        logger.SetLogLevel(c.loggerLevel);
        logger.Log(c.messageLevel, "hello", c.color);
        if (!c.type) {
            EXPECT_TRUE(log.Lines().empty());
            continue;
        }
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].type, *c.type);
        EXPECT_EQ(log.Lines()[0].text, c.line);
    }
}

TEST_F(LoggerTest, FactoryRunsOnlyWhenTheLevelPasses) {
    Logger logger;
    logger.SetLogLevel(LogLevel::Warning);
    int calls = 0;
    logger.LogInfo([&] {
        ++calls;
        return std::string("x");
    });
    EXPECT_EQ(calls, 0);
    logger.LogError([&] {
        ++calls;
        return std::string("built");
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains("Orvix:E: built"));
}

TEST_F(LoggerTest, EventsPrintOnlyAtInfo) {
    Logger logger;
    logger.SetLogLevel(LogLevel::Warning);
    logger.LogEvent("Wisp", "level_start", "{\"level\":1}");
    EXPECT_TRUE(log.Lines().empty());
    logger.SetLogLevel(LogLevel::Info);
    logger.LogEvent("Wisp", "level_start", "{\"level\":1}");
    logger.LogEventData("Wisp", "game_ready", nlohmann::ordered_json::object());
    logger.LogEventData("Wisp", "typed", std::map<std::string, std::string>{{"a", "b"}});
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].text, "Orvix:I: Wisp: level_start: {\"level\":1}");
    EXPECT_EQ(log.Lines()[1].text, "Orvix:I: Wisp: game_ready");
    EXPECT_EQ(log.Lines()[2].text, "Orvix:I: Wisp: typed: {\"a\":\"b\"}");
}

TEST_F(LoggerTest, StoredOverrideDecidesTheLevel) {
    struct Case {
        std::optional<std::string> stored;
        LogLevel expected;
    };
    // The build's level stays the default Warning (no settings asset in the test folder).
    const Case cases[] = {
        {std::nullopt, LogLevel::Warning}, {"Error", LogLevel::Error}, {"Info", LogLevel::Info},
        {"Loud", LogLevel::Warning},       {"", LogLevel::Warning},
    };
    for (const Case& c : cases) {
        Engine::PlayerPrefs::DeleteAll();
        if (c.stored) Engine::PlayerPrefs::SetString("OrvixSDK.Logging.LogLevel", *c.stored);
        LoggingSettings settings;
        EXPECT_EQ(settings.CurrentLogLevel(), c.expected) << (c.stored ? *c.stored : "<missing>");
        EXPECT_EQ(settings.IsExternalSdkInfoLogEnabled(), c.expected == LogLevel::Info);
    }
    LoggingSettings settings;
    settings.SetOverridenLogLevel(LogLevel::Error);
    EXPECT_EQ(Engine::PlayerPrefs::GetString("OrvixSDK.Logging.LogLevel", "?"), "Error");
    settings.SetOverridenLogLevel(std::nullopt);
    EXPECT_EQ(Engine::PlayerPrefs::GetString("OrvixSDK.Logging.LogLevel", "?"), "");
}

TEST_F(LoggerTest, ErrorOverrideSilencesTheSdkExceptErrors) {
    Engine::PlayerPrefs::SetString("OrvixSDK.Logging.LogLevel", "Error");
    Orvix::Logger().LogWarning("quiet");
    Orvix::Logger().LogError("loud");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Orvix:E: loud");
}

}  // namespace
