/*
 * Checks that a game configuration is its built-in defaults overlaid with what a JSON asset
 * supplies, and which problems in the asset reach the log. The usual path is to write JSON into a
 * temporary content root, load it by asset name, then compare the record and the captured log
 * lines. Whole records and sections are compared through their JSON text. The defaults pinned in
 * the first test are the fallbacks that later tests expect. One test points the root at the
 * shipped content instead, and the last one draws random numbers without an asset.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/foundation/ContentAssets.h"
#include "game/foundation/GameConfig.h"
#include "platform/json/JsonUtility.h"
#include "support/ContentPath.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace Game;

namespace {

// googletest builds a new fixture for each test, so the files and log lines of one test do not
// reach the next.
class GameConfigTest : public ::testing::Test {
protected:
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    TestSupport::TempDir dir;

    // Runs before each test body, so a root changed inside a test is set back to that test's own
    // directory here.
    void SetUp() override { ContentAssets::SetRootDirectory(dir.Path().string()); }
    // Takes the name without its extension, the same form that Load is given: "Tuning" is written
    // as Tuning.json. The table tests write one name repeatedly and need the newest text to be the
    // one read.
    void WriteAsset(const std::string& name, const std::string& text) {
        TestSupport::TempDir::Write(dir.Path() / (name + ".json"), text);
    }
    // Comparing against the whole serialized record catches a change in any serialized field, not
    // just in the ones a test names.
    static std::string DefaultsJson() { return Engine::JsonUtility::ToJson(GameConfig{}); }
};

TEST_F(GameConfigTest, NewRecordCarriesTheDescribedDefaults) {
    const GameConfig c;
    EXPECT_EQ(c.VibrationConfig.LightImpactFeedbackVibrationTimeMiliseconds, 0);
    EXPECT_EQ(c.VibrationConfig.MediumImpactFeedbackVibrationTimeMiliseconds, 0);
    EXPECT_EQ(c.VibrationConfig.HeavyImpactFeedbackVibrationTimeMiliseconds, 0);
    EXPECT_TRUE(c.BaseLevels.Empty());
    EXPECT_TRUE(c.LoopLevels.Empty());
    EXPECT_FLOAT_EQ(c.AdsConfig.NoThanksDelay, 1.0f);
    EXPECT_TRUE(c.PopitSounds.empty());
    // A null pointer means that no debug level is set, so a caller has to test the result before
    // using it.
    EXPECT_EQ(c.GetDebugLevel(), nullptr);
    EXPECT_FLOAT_EQ(c.BotDealThreshold, 20.0f);
    EXPECT_EQ(c.LevelTimer, 60);
    EXPECT_EQ(c.MinLevelReward, 100);
    EXPECT_EQ(c.MaxProfitBarValue, 200);
    EXPECT_FLOAT_EQ(c.MinReletivelyProfit, -3.0f);
    EXPECT_FLOAT_EQ(c.MaxRelativelyProfit, 0.5f);
    EXPECT_EQ(c.TryToysSettings.MinNumClicksBeforeReward, 15);
    EXPECT_EQ(c.TryToysSettings.MaxNumClicksBeforeReward, 25);
    EXPECT_EQ(c.TryToysSettings.Reward, 50);
    EXPECT_TRUE(c.FXSettings.PushBubbleFX.empty());
    // The bot's and the hands' pacing as the game has always played it.
    EXPECT_FLOAT_EQ(c.BotSettings.DelayBeforePlaceItem, 1.0f);
    EXPECT_FLOAT_EQ(c.BotSettings.MinOpeningDelay, 0.3f);
    EXPECT_FLOAT_EQ(c.BotSettings.MaxAnswerDelay, 1.0f);
    EXPECT_FLOAT_EQ(c.BotSettings.TutorialPlaceDelay, 1.0f);
    EXPECT_FLOAT_EQ(c.BotSettings.TutorialPriceLimit, 1000.0f);
    EXPECT_FLOAT_EQ(c.BotSettings.MinPlusPriceLimit, 50.0f);
    EXPECT_EQ(c.BotSettings.MinRandomPrice, 10);
    EXPECT_EQ(c.BotSettings.MaxRandomPrice, 199);
    EXPECT_FLOAT_EQ(c.BotSettings.HandCarryDuration, 0.25f);
    EXPECT_FLOAT_EQ(c.HandSettings.PressJumpDuration, 0.15f);
    EXPECT_FLOAT_EQ(c.HandSettings.ButtonPressTime, 0.25f);
    EXPECT_FLOAT_EQ(c.HandSettings.PressHoldDuration, 0.25f);
    EXPECT_FLOAT_EQ(c.HandSettings.ReturnDuration, 0.15f);
    EXPECT_FLOAT_EQ(c.HandSettings.CarryOffsetRange, 0.5f);
}

TEST_F(GameConfigTest, AssetOverridesOnlyTheFieldsItCarries) {
    WriteAsset("Tuning",
               R"({"LevelTimer":30,"BaseLevels":{"Levels":[{"LevelTemplate":"A"},{"LevelTemplate":"B"}]},)"
               R"("TryToysSettings":{"Reward":75},"MinLevelReward":"lots","Season":{"Pass":1},)"
               R"("DebugLevel":{"LevelTemplate":"Debug_Table"},"PopitSounds":["pop_a"]})");
    const GameConfig c = GameConfig::Load("Tuning");
    EXPECT_EQ(c.LevelTimer, 30);
    ASSERT_EQ(c.BaseLevels.Count(), 2u);
    EXPECT_EQ(c.BaseLevels[1].LevelTemplate, "B");
    EXPECT_EQ(c.TryToysSettings.Reward, 75);
    EXPECT_EQ(c.TryToysSettings.MinNumClicksBeforeReward, 15);  // missing inside a nested record
    EXPECT_EQ(c.MinLevelReward, 100);                           // wrong type keeps the default
    // ASSERT rather than EXPECT, because the next line dereferences the pointer.
    ASSERT_NE(c.GetDebugLevel(), nullptr);
    EXPECT_EQ(c.GetDebugLevel()->LevelTemplate, "Debug_Table");
    EXPECT_EQ(c.PopitSounds, std::vector<std::string>{"pop_a"});
    // Only the checked tuning sections, absent here, are reported (as warnings).
    for (const auto& line : log.Lines()) {
        // This also shows that the mistyped MinLevelReward and the unknown Season key are passed
        // over silently: a line about either would name neither section and fail the check below.
        EXPECT_EQ(line.type, Engine::LogType::Warning) << line.text;
        EXPECT_TRUE(line.text.find("BotSettings") != std::string::npos ||
                    line.text.find("HandSettings") != std::string::npos)
            << line.text;
    }
}

// A tuning problem costs only the affected value, or the pair for reversed prices, while the rest
// of the section stays as read. Something absent gives a warning; something present but unusable
// gives an error.
TEST_F(GameConfigTest, TuningValuesOutsideTheirRangeOrMissingFallBackToTheirDefaultsAndSaySo) {
    struct Case {
        const char* what;
        const char* bot;    // the BotSettings object, or null for none
        const char* hands;  // the HandSettings object, or null for none
        const char* logged;  // a part of the one expected line, or null for no line
        // Not looked at when logged is null, so the first row's Log is only a filler.
        Engine::LogType type;
        BotSettings expectBot;
        HandSettings expectHands;
    };
    // Each number here and in fullHands is within its range and differs from its default, so a
    // value that was read cannot be mistaken for a fallback.
    const char* fullBot = R"({"DelayBeforePlaceItem":1.5,"MinOpeningDelay":0.5,"MaxAnswerDelay":2,)"
                          R"("TutorialPlaceDelay":0.5,"TutorialPriceLimit":500,"MinPlusPriceLimit":20,)"
                          R"("MinRandomPrice":5,"MaxRandomPrice":50,"HandCarryDuration":0.5})";
    const char* fullHands = R"({"PressJumpDuration":0.2,"ButtonPressTime":0.3,"PressHoldDuration":0.1,)"
                            R"("ReturnDuration":0.2,"CarryOffsetRange":0.25})";
    // Filled by position, so the numbers must follow the member order of the structs. Swapping two
    // members of the same type would still compile but put values in the wrong fields. They repeat
    // fullBot and fullHands and must change with them.
    const BotSettings readBot{1.5f, 0.5f, 2.0f, 0.5f, 500.0f, 20.0f, 5, 50, 0.5f};
    const HandSettings readHands{0.2f, 0.3f, 0.1f, 0.2f, 0.25f};
    // Builds an expectation from a copy of readBot, so a row states only the fields that fall
    // back.
    auto bot = [&](auto edit) {
        BotSettings b = readBot;
        edit(b);
        return b;
    };
    const Case cases[] = {
        {"everything given", fullBot, fullHands, nullptr, Engine::LogType::Log, readBot, readHands},
        {"no bot section", nullptr, fullHands, "no BotSettings", Engine::LogType::Warning, BotSettings{},
         readHands},
        {"no hand section", fullBot, nullptr, "no HandSettings", Engine::LogType::Warning, readBot,
         HandSettings{}},
        {"a key missing",
         R"({"DelayBeforePlaceItem":1.5,"MinOpeningDelay":0.5,"MaxAnswerDelay":2,"TutorialPlaceDelay":0.5,)"
         R"("TutorialPriceLimit":500,"MinPlusPriceLimit":20,"MinRandomPrice":5,"MaxRandomPrice":50})",
         fullHands, "BotSettings.HandCarryDuration is missing; using 0.25", Engine::LogType::Warning,
         bot([](BotSettings& b) { b.HandCarryDuration = 0.25f; }), readHands},
        {"above its range",
         R"({"DelayBeforePlaceItem":2.5,"MinOpeningDelay":0.5,"MaxAnswerDelay":2,"TutorialPlaceDelay":0.5,)"
         R"("TutorialPriceLimit":500,"MinPlusPriceLimit":20,"MinRandomPrice":5,"MaxRandomPrice":50,)"
         R"("HandCarryDuration":0.5})",
         fullHands, "BotSettings.DelayBeforePlaceItem = 2.5 is outside 0 to 2; using 1", Engine::LogType::Error,
         bot([](BotSettings& b) { b.DelayBeforePlaceItem = 1.0f; }), readHands},
        {"below its range", fullBot,
         R"({"PressJumpDuration":0.2,"ButtonPressTime":0.3,"PressHoldDuration":-0.1,"ReturnDuration":0.2,)"
         R"("CarryOffsetRange":0.25})",
         "HandSettings.PressHoldDuration = -0.1 is outside 0 to 5; using 0.25", Engine::LogType::Error, readBot,
         HandSettings{0.2f, 0.3f, 0.25f, 0.2f, 0.25f}},
        {"not a number", fullBot,
         R"({"PressJumpDuration":"fast","ButtonPressTime":0.3,"PressHoldDuration":0.1,"ReturnDuration":0.2,)"
         R"("CarryOffsetRange":0.25})",
         "HandSettings.PressJumpDuration is not a number; using 0.15", Engine::LogType::Error, readBot,
         HandSettings{0.15f, 0.3f, 0.1f, 0.2f, 0.25f}},
        {"a price range turned round",
         R"({"DelayBeforePlaceItem":1.5,"MinOpeningDelay":0.5,"MaxAnswerDelay":2,"TutorialPlaceDelay":0.5,)"
         R"("TutorialPriceLimit":500,"MinPlusPriceLimit":20,"MinRandomPrice":90,"MaxRandomPrice":50,)"
         R"("HandCarryDuration":0.5})",
         fullHands, "MinRandomPrice 90 is above MaxRandomPrice 50; using 10 to 199", Engine::LogType::Error,
         bot([](BotSettings& b) {
             // Both ends are replaced although only their order is wrong. Keeping one could leave
             // a range nobody chose: 90 with the default maximum would give 90 to 199. As one line
             // is expected per read, neither 90 nor 50 may draw a range message of its own.
             b.MinRandomPrice = 10;
             b.MaxRandomPrice = 199;
         }),
         readHands},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The line count below is exact, so lines from the previous row must go first.
        log.Clear();
        // LevelTimer comes first so that each optional section can be appended with a leading
        // comma. Its 30 differs from the default 60, which shows that a bad section does not
        // discard the rest of the asset.
        std::string text = R"({"LevelTimer":30)";
        if (c.bot) text += std::string(R"(,"BotSettings":)") + c.bot;
        if (c.hands) text += std::string(R"(,"HandSettings":)") + c.hands;
        text += "}";
        WriteAsset("GameConfig", text);
        // Both reads finish while the list is being built, before the loop body runs. The two
        // entry points must give the same record and the same log line.
        for (const GameConfig& config : {GameConfig::Load(), GameConfig::FromJson(text)}) {
            EXPECT_EQ(config.LevelTimer, 30);
            EXPECT_EQ(Engine::JsonUtility::ToJson(config.BotSettings), Engine::JsonUtility::ToJson(c.expectBot));
            EXPECT_EQ(Engine::JsonUtility::ToJson(config.HandSettings),
                      Engine::JsonUtility::ToJson(c.expectHands));
        }
        // With nothing to report, both reads must stay silent.
        if (!c.logged) {
            EXPECT_TRUE(log.Lines().empty());
            continue;
        }
        ASSERT_EQ(log.Lines().size(), 2u) << "one line from each read";
        for (const auto& line : log.Lines()) {
            EXPECT_EQ(line.type, c.type);
            EXPECT_NE(line.text.find(c.logged), std::string::npos) << line.text;
        }
    }
}

TEST_F(GameConfigTest, BadAssetLogsAnErrorAndGivesDefaults) {
    struct Case {
        const char* what;
        const char* assetName;
        const char* text;  // null: no file is written
    };
    // The missing-file row has to stay first: later rows write GameConfig.json into the same
    // directory and nothing removes it between rows.
    const Case cases[] = {
        {"missing file", "GameConfig", nullptr},
        {"not JSON", "GameConfig", R"({"LevelTimer": 30,)"},
        {"empty file", "GameConfig", ""},
        {"array at the top", "GameConfig", R"([{"LevelTimer":30}])"},
        {"a path instead of a name", "../GameConfig", R"({"LevelTimer":30})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        if (c.text) WriteAsset("GameConfig", c.text);
        const GameConfig config = GameConfig::Load(c.assetName);
        // Three of the bad rows carry LevelTimer 30, so a record that kept part of a refused asset
        // would differ from the defaults.
        EXPECT_EQ(Engine::JsonUtility::ToJson(config), DefaultsJson());
        // Exactly one line, and ASSERT because the checks below index it.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
        EXPECT_NE(log.Lines()[0].text.find("GameConfig"), std::string::npos);
    }
}

TEST_F(GameConfigTest, ShippedAssetLoadsWithItsLevels) {
    // Replaces the temporary root that SetUp chose, so Load reads the real content.
    ContentAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory());
    const GameConfig c = GameConfig::Load();
    // An absent tuning section logs a warning, so an empty log also means that the shipped asset
    // carries both sections with every value in range.
    EXPECT_TRUE(log.Lines().empty());
    // These minimums also protect the index 0 reads below.
    ASSERT_GE(c.BaseLevels.Count(), 4u);
    ASSERT_GE(c.LoopLevels.Count(), 3u);
    EXPECT_EQ(c.BaseLevels[0].LevelTemplate, "Level_1");
    EXPECT_EQ(c.LoopLevels[0].LevelTemplate, "LoopLevel_1");
    std::set<std::string> names;
    for (const auto& l : c.BaseLevels.Levels) names.insert(l.LevelTemplate);
    for (const auto& l : c.LoopLevels.Levels) names.insert(l.LevelTemplate);
    // A set drops repeats, so equal sizes mean that no template name occurs twice, within a list
    // or across both. With 4 base and 3 loop levels, 7 different names are needed.
    EXPECT_EQ(names.size(), c.BaseLevels.Count() + c.LoopLevels.Count());
    EXPECT_EQ(names.count(""), 0u);
    EXPECT_EQ(c.GetDebugLevel(), nullptr);  // a shipped build plays the progression
    EXPECT_LT(c.TryToysSettings.MinNumClicksBeforeReward, c.TryToysSettings.MaxNumClicksBeforeReward);
    EXPECT_LT(c.MinReletivelyProfit, c.MaxRelativelyProfit);
    EXPECT_GT(c.LevelTimer, 0);
    // The shipped tuning is the game as it plays without the sections.
    EXPECT_EQ(Engine::JsonUtility::ToJson(c.BotSettings), Engine::JsonUtility::ToJson(BotSettings{}));
    EXPECT_EQ(Engine::JsonUtility::ToJson(c.HandSettings), Engine::JsonUtility::ToJson(HandSettings{}));
}

TEST_F(GameConfigTest, RandomClickNumStaysInItsHalfOpenRange) {
    struct Case {
        int32_t min, max;
    };
    // The minimum is included and the maximum is not: 3..4 gives only 3, and 0..2 gives 0 or 1. An
    // empty range such as 7..7, or a reversed one such as 9..5, gives the minimum.
    const Case cases[] = {{15, 25}, {3, 4}, {0, 2}, {7, 7}, {9, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        TryToysSettings s;
        s.MinNumClicksBeforeReward = c.min;
        s.MaxNumClicksBeforeReward = c.max;
        std::set<int32_t> seen;
        // Enough draws to make a miss negligible: for the ten values of 15..25, an even draw
        // leaves out a given one with a chance of 0.9 to the power 2000, below 1e-90.
        for (int i = 0; i < 2000; ++i) {
            const int32_t n = s.GetRandomClickNum();
            if (c.max <= c.min) {
                ASSERT_EQ(n, c.min);
            } else {
                ASSERT_GE(n, c.min);
                ASSERT_LT(n, c.max);
            }
            seen.insert(n);
        }
        // Every value of the range comes up: the draw is spread over it, not stuck.
        EXPECT_EQ(static_cast<int32_t>(seen.size()), c.max > c.min ? c.max - c.min : 1);
    }
}

}  // namespace
