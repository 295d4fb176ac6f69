/*
 * Checks which level the game manager creates next, when the level index is saved, and what
 * start-up does with modules, settings and the shop. The level tests build a FlowScene, whose
 * Build creates the first level, and then go through a cycle of starting a level, ending it and
 * creating the next. Ending a level moves the index in memory and creating the next one writes it
 * to the profile, so the order of these calls decides what a test sees. The module and settings
 * tests need no levels and run in a bare TestWorld.
 */
#include <gtest/gtest.h>

#include "platform/render/AudioSource.h"

#include <algorithm>
#include <optional>
#include <set>

#include "FlowScene.h"
#include "game/flow/MetaModule.h"

using namespace FlowTest;

namespace {

// Ends the current level as the game does (a fail here), then creates the next one.
void PlayThrough(FlowScene& s) {
    s.manager->StartGame();
    s.CurrentLevel()->FailLevel(false);
    // The end of the level has already moved the index, so this creates the next level rather than
    // the same one again.
    s.manager->CreateCurrentLevel();
    // A replaced level object goes at the end of a frame; without one, the old and the new level
    // would both exist when the next round starts.
    s.world.RunFrames(1);
}

// Records the template name before the level is played, so count names come back although one
// level more has been created by then. The scene lives for one call, so a later call starts from
// the first level again.
std::vector<std::string> PlaySequence(uint32_t seed, const GameConfig& config, int count) {
    FlowScene s(seed);
    s.Build({.config = config});
    std::vector<std::string> played;
    for (int i = 0; i < count; ++i) {
        played.push_back(s.CurrentTemplate());
        PlayThrough(s);
    }
    return played;
}

}  // namespace

// Seven levels are the three of the progression plus two full cycles of the two-level loop.
TEST(GameManagerLevelChoice, ProgressionInOrderThenEachLoopLevelOncePerCycle) {
    const GameConfig config = FlowScene::Levels({"P0", "P1", "P2"}, {"L0", "L1"});
    // Collects the order of the first loop cycle for the eight seeds. Two levels allow two orders,
    // so a final size of 2 means both were drawn, while a loop that kept the order of the config
    // would leave 1.
    std::set<std::vector<std::string>> loopOrders;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        auto played = PlaySequence(seed, config, 7);
        ASSERT_EQ(played.size(), 7u);
        EXPECT_EQ((std::vector<std::string>{played[0], played[1], played[2]}),
                  (std::vector<std::string>{"P0", "P1", "P2"}));
        // Indices 3 and 4 are one cycle of the loop, 5 and 6 the next.
        for (size_t cycle : {3u, 5u}) {
            // A set drops repeats: L0 played twice in one cycle would leave a single element and
            // fail the comparison, while either order passes.
            std::set<std::string> inCycle{played[cycle], played[cycle + 1]};
            EXPECT_EQ(inCycle, (std::set<std::string>{"L0", "L1"})) << "seed " << seed << " at " << cycle;
        }
        loopOrders.insert({played[3], played[4]});
    }
    EXPECT_EQ(loopOrders.size(), 2u) << "the loop order is drawn at random";
}

TEST(GameManagerLevelChoice, DebugLevelReplacesProgressionAndLoop) {
    GameConfig config = FlowScene::Levels({"P0", "P1"}, {"L0"});
    config.DebugLevel = LevelConfig{"Debug"};
    // Five levels reach past P0 and P1 into the loop, so the replacement is seen in both parts of
    // the choice.
    auto played = PlaySequence(3, config, 5);
    EXPECT_EQ(played, std::vector<std::string>(5, "Debug"));
}

TEST(GameManagerLevelChoice, LevelIndexAdvancesWhenALevelEndsAndIsSavedWhenTheNextIsCreated) {
    FlowScene s;
    s.Build({.config = FlowScene::Levels({"P0", "P1", "P2"}, {})});
    ASSERT_TRUE(s.manager->IsInitialized());
    EXPECT_EQ(s.manager->CurrentLevelID(), 0);
    s.manager->StartGame();
    // The win moves the manager's index from 0 to 1 in memory; the profile holds 0 until the next
    // level is created.
    s.CurrentLevel()->WinLevel();
    EXPECT_EQ(s.manager->CurrentLevelID(), 1);
    EXPECT_EQ(s.profile->PlayerProfile()->GameInfo.CurrentLevelID, 0) << "not saved before the next level";
    s.manager->CreateLevelAndStart();
    EXPECT_EQ(s.profile->PlayerProfile()->GameInfo.CurrentLevelID, 1);
    EXPECT_EQ(s.CurrentTemplate(), "P1");
    EXPECT_EQ(s.manager->CurrentGameMode(), GameModeType::TRADING);
    // The old level object goes at the end of the frame; one level remains in the container.
    s.world.RunFrames(1);
    EXPECT_EQ(s.manager->LevelContainer()->ChildCount(), 1);
}

// The panel appears after the index has moved but before it is saved. Quitting there loses the
// step from 0 to 1, so the relaunch creates P0. Continuing first creates the next level and
// thereby saves 1, so the relaunch creates P1.
TEST(GameManagerLevelChoice, QuittingOnAResultPanelReplaysTheSameLevel) {
    const GameConfig config = FlowScene::Levels({"P0", "P1", "P2"}, {});
    struct Case {
        bool continueBeforeQuit;
        std::string expectedOnRelaunch;
    };
    for (const Case& c : {Case{false, "P0"}, Case{true, "P1"}}) {
        // Built in place inside an optional so that reset() can end the first run, world included,
        // before the second scene exists.
        std::optional<FlowScene> first(std::in_place);
        first->Build({.config = config});
        first->manager->StartGame();
        first->CurrentLevel()->WinLevel();
        EXPECT_EQ(first->ShownPanel(), UIPanelType::LEVEL_COMPLETE_PANEL);
        if (c.continueBeforeQuit) first->manager->CreateCurrentLevel();
        first->world.SendApplicationQuit();
        // The store outlives the process; the test store goes with its world, so carry over
        // what the first run saved.
        const std::string saved = Engine::PlayerPrefs::GetString("profile.data");
        first.reset();

        FlowScene relaunch;
        // The store has to be filled before Build, because Build creates the level from the saved
        // profile.
        Engine::PlayerPrefs::SetString("profile.data", saved);
        relaunch.Build({.config = config});
        EXPECT_EQ(relaunch.CurrentTemplate(), c.expectedOnRelaunch) << "continued: " << c.continueBeforeQuit;
    }
}

TEST(GameManagerLevelChoice, PlayerLevelAnalyticsParameterFollowsTheLevelIndex) {
    FlowScene s;
    s.Build({.config = FlowScene::Levels({"P0", "P1"}, {})});
    // Looks the value up afresh on each call. A missing service or parameter gives nullopt, which
    // fails the comparison instead of dereferencing null.
    auto playerLevel = [&]() -> std::optional<int64_t> {
        auto* params = s.globals->GetFor("AppMetrica");
        const auto* v = params ? params->Values().Find("player_level") : nullptr;
        if (!v) return std::nullopt;
        return std::get<int64_t>(*v);
    };
    // The parameter is the index plus one: index 0 reads as 1, and after the fail below index 1
    // reads as 2, before a next level is created.
    EXPECT_EQ(playerLevel(), 1);
    s.manager->StartGame();
    s.CurrentLevel()->FailLevel(false);
    EXPECT_EQ(playerLevel(), 2);
    // The minimal mask reaches WispAnalytics as well, but not the other services.
    ASSERT_NE(s.globals->GetFor("WispAnalytics"), nullptr);
    const auto* firebase = s.globals->GetFor("Firebase");
    // Passes when the service has no parameter set at all as well as when it has one without this
    // entry.
    EXPECT_TRUE(!firebase || !firebase->Values().Contains("player_level"));
}

TEST(GameManagerLevelChoice, UnknownTemplateCreatesNoLevelAndLogs) {
    TestSupport::LogCapture log;
    FlowScene s;
    GameConfig config;
    config.BaseLevels.Levels.push_back(LevelConfig{"NotRegistered"});
    Level::SetIsTutorialNeeded(0);
    {
        // The config is set while the build scope is open, and the results are read after it has
        // closed.
        Engine::World::BuildScope scope(s.world);
        Engine::GameObject* root = s.world.CreateGameObject("GameRoot");
        s.manager = root->AddComponent<GameManager>();
        s.manager->SetGameConfig(config);
    }
    EXPECT_EQ(s.manager->CurrentLevel(), nullptr);
    EXPECT_TRUE(log.Contains("NotRegistered"));
    s.manager->StartGame();  // nothing to start, nothing breaks
}

// ---- module registry ----

namespace {
// Counts the registration callback. The override keeps the base class's spelling; with any other
// spelling it would not compile.
class ReviewLikeModule : public MetaModule {
public:
    int registrations = 0;
    void OnRegistrationSucces() override { ++registrations; }
};
class OtherModule : public MetaModule {};
class ReviewLikeConfig : public ModuleConfig {
public:
    int minLevel = 3;
};
}  // namespace

TEST(GameManagerModules, FirstRegistrationWinsAndUnknownTypesGiveNothing) {
    TestSupport::TestWorld world;
    auto first = std::make_shared<ReviewLikeModule>();
    auto second = std::make_shared<ReviewLikeModule>();
    auto config = std::make_shared<ReviewLikeConfig>();
    first->Register<ReviewLikeModule>(config);
    // The same type is registered again with a plain ModuleConfig. The lookup below must still
    // give the first module, and the second module must not hand its config out as a
    // ReviewLikeConfig.
    second->Register<ReviewLikeModule>(std::make_shared<ModuleConfig>());

    EXPECT_EQ(BaseGameManager::GetModule<ReviewLikeModule>(), first.get());
    EXPECT_EQ(first->registrations, 1);
    EXPECT_EQ(first->GetConfig<ReviewLikeConfig>(), config.get());
    EXPECT_EQ(second->GetConfig<ReviewLikeConfig>(), nullptr) << "a config of another type reads as none";
    EXPECT_EQ(BaseGameManager::GetModule<OtherModule>(), nullptr);

    // A module filed under a type it is not reads as nothing.
    BaseGameManager::RegisterModule<OtherModule>(std::make_shared<ReviewLikeModule>());
    EXPECT_EQ(BaseGameManager::GetModule<OtherModule>(), nullptr);
}

TEST(GameManagerModules, RegistryStartsEmptyInEveryWorld) {
    {
        TestSupport::TestWorld world;
        BaseGameManager::RegisterModule<OtherModule>(std::make_shared<OtherModule>());
        // Proves that the registration took effect; otherwise the null in the second world would
        // show nothing.
        ASSERT_NE(BaseGameManager::GetModule<OtherModule>(), nullptr);
    }
    TestSupport::TestWorld world;
    EXPECT_EQ(BaseGameManager::GetModule<OtherModule>(), nullptr);
}

TEST(GameManagerStartUp, SignedEulaDoesNotCreateASecondLevel) {
    FlowScene s;
    Engine::PlayerPrefs::SetInt("IsEulaSigned", 1);
    int created = 0;
    // Subscribed before Build, since the first level is created during Build and its event would
    // be missed afterwards.
    auto sub = BaseGameManager::OnLevelCreated().Subscribe([&](BaseLevel&) { ++created; });
    s.Build({.config = FlowScene::Levels({"P0"}, {})});
    EXPECT_EQ(created, 1);
    EXPECT_EQ(s.manager->LevelContainer()->ChildCount(), 1);
}

TEST(GameSettings, FlagsReadTheStoreWithDefaultsAndFlushOnWrite) {
    TestSupport::TestWorld world;
    Engine::MemoryPrefsStore* prefs = world.UseMemoryPrefs();
    EXPECT_FALSE(GameSettingsManager::IsEulaSigned());
    EXPECT_TRUE(GameSettingsManager::IsVibroEnabled());
    EXPECT_TRUE(GameSettingsManager::IsSoundEnabled());
    GameSettingsManager::SetIsVibroEnabled(false);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("IsVibroEnabled", -1), 0);
    EXPECT_FALSE(prefs->IsDirty());
    // Written past the settings class, so the getter passes only if it reads the store and not a
    // remembered value.
    Engine::PlayerPrefs::SetInt("IsSoundEnabled", 0);
    EXPECT_FALSE(GameSettingsManager::IsSoundEnabled());
    // 5 shows that a nonzero value other than 1 also counts as signed.
    Engine::PlayerPrefs::SetInt("IsEulaSigned", 5);
    EXPECT_TRUE(GameSettingsManager::IsEulaSigned());
}

TEST(GameSettings, TheSoundSettingIsTheListenersVolume) {
    TestSupport::TestWorld world;
    world.UseMemoryPrefs();
    GameSettingsManager::SetIsSoundEnabled(false);
    EXPECT_EQ(Engine::AudioListener::Volume(), 0.0f);
    GameSettingsManager::SetIsSoundEnabled(true);
    EXPECT_EQ(Engine::AudioListener::Volume(), 1.0f);
    // A stored "off" silences the game from its start.
    Engine::PlayerPrefs::SetInt("IsSoundEnabled", 0);
    // The volume is 1 from the step before and the store now says 0; applying the setting brings
    // the two together.
    GameSettingsManager::ApplySoundSetting();
    EXPECT_EQ(Engine::AudioListener::Volume(), 0.0f);
}

TEST(GameManagerShopTest, InitializationPreparesTheShopWithTheProfile) {
    auto toy = std::make_shared<ShopItemConfig>();
    toy->Name = "Freebie";
    // Nothing in this test buys the toy: with a price of 0 it is owned once the shop is
    // initialized, and the profile's inventory records it too.
    toy->Price = 0;
    GameShopConfig shop;
    shop.ShopPages.push_back({});
    shop.ShopPages[0].ShopItems = {toy};
    FlowScene s;
    s.Build({.config = FlowScene::Levels({"P0"}, {}), .shop = shop});

    ASSERT_NE(s.shop, nullptr);
    EXPECT_TRUE(s.shop->IsInitialized());
    EXPECT_EQ(s.shop->ProfileSystem(), s.profile);
    EXPECT_EQ(s.shop->OwnedCount("Freebie"), 1);
    EXPECT_TRUE(s.profile->PlayerProfile()->PlayerInventory.PlayerOnceOned("Freebie"));
}
