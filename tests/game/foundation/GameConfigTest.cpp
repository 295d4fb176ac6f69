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

class GameConfigTest : public ::testing::Test {
protected:
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    TestSupport::TempDir dir;

    void SetUp() override { ContentAssets::SetRootDirectory(dir.Path().string()); }
    void WriteAsset(const std::string& name, const std::string& text) {
        TestSupport::TempDir::Write(dir.Path() / (name + ".json"), text);
    }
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
    ASSERT_NE(c.GetDebugLevel(), nullptr);
    EXPECT_EQ(c.GetDebugLevel()->LevelTemplate, "Debug_Table");
    EXPECT_EQ(c.PopitSounds, std::vector<std::string>{"pop_a"});
    EXPECT_EQ(log.Count("GameConfig"), 0);
}

TEST_F(GameConfigTest, BadAssetLogsAnErrorAndGivesDefaults) {
    struct Case {
        const char* what;
        const char* assetName;
        const char* text;  // null: no file is written
    };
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
        EXPECT_EQ(Engine::JsonUtility::ToJson(config), DefaultsJson());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
        EXPECT_NE(log.Lines()[0].text.find("GameConfig"), std::string::npos);
    }
}

TEST_F(GameConfigTest, ShippedAssetLoadsWithItsLevels) {
    ContentAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory());
    const GameConfig c = GameConfig::Load();
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_GE(c.BaseLevels.Count(), 4u);
    ASSERT_GE(c.LoopLevels.Count(), 3u);
    EXPECT_EQ(c.BaseLevels[0].LevelTemplate, "Level_1");
    EXPECT_EQ(c.LoopLevels[0].LevelTemplate, "LoopLevel_1");
    std::set<std::string> names;
    for (const auto& l : c.BaseLevels.Levels) names.insert(l.LevelTemplate);
    for (const auto& l : c.LoopLevels.Levels) names.insert(l.LevelTemplate);
    EXPECT_EQ(names.size(), c.BaseLevels.Count() + c.LoopLevels.Count());
    EXPECT_EQ(names.count(""), 0u);
    EXPECT_EQ(c.GetDebugLevel(), nullptr);  // a shipped build plays the progression
    EXPECT_LT(c.TryToysSettings.MinNumClicksBeforeReward, c.TryToysSettings.MaxNumClicksBeforeReward);
    EXPECT_LT(c.MinReletivelyProfit, c.MaxRelativelyProfit);
    EXPECT_GT(c.LevelTimer, 0);
}

TEST_F(GameConfigTest, RandomClickNumStaysInItsHalfOpenRange) {
    struct Case {
        int32_t min, max;
    };
    const Case cases[] = {{15, 25}, {3, 4}, {0, 2}, {7, 7}, {9, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        TryToysSettings s;
        s.MinNumClicksBeforeReward = c.min;
        s.MaxNumClicksBeforeReward = c.max;
        std::set<int32_t> seen;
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
