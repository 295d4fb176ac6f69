/*
 * Checks that root assets read ahead on a worker match a direct read and come from the right
 * folder. The preload tests point the shared root directory at a folder, call Start, sometimes
 * move the setting, then collect the result with Take; the number of texts tells which folder was
 * read. The folder setting and the started read outlive a single call, so a reset between tests
 * keeps them apart. The last test covers the per-thread override of the folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>

#include "content/GameSession.h"
#include "content/RootAssetsPreload.h"
#include "game/foundation/ContentAssets.h"
#include "platform/engine/Statics.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

using Content::RootAssets;
using Content::RootAssetsPreload;

std::string ShippedAssets() {
    return (Content::ContentDirectory() / "assets").string();
}

// A folder with only a one-line text table: its texts tell which folder a read came from.
void WriteOneTextTable(const std::filesystem::path& folder) {
    // The temporary stream closes at the end of this statement, so the table is complete on disk
    // before a test starts a read.
    std::ofstream(folder / "LocalizationConfig.json")
        << R"({"DefaultLanguage": 10, "SupportedLanguages": [10], "LocalizationStrings": [)"
        << R"({"Key": "only", "Localized": [{"LanguageCode": 10, "Localization": "ONLY"}]}]})";
}

class RootAssetsPreloadTest : public ::testing::Test {
protected:
    void TearDown() override { Engine::Statics::ResetAll(); }
    TestSupport::LogCapture log;
};

TEST_F(RootAssetsPreloadTest, TakesWhatTheWorkerReadOfEveryAsset) {
    Game::ContentAssets::SetRootDirectory(ShippedAssets());
    const RootAssets direct = RootAssets::Load();
    RootAssetsPreload::Start();
    RootAssetsPreload::Start();  // a second start for the same folder keeps the read under way
    const RootAssets taken = RootAssetsPreload::Take();

    // Equal sizes alone would also hold if both reads came back empty, so each comparison is
    // paired with a check that there is content.
    EXPECT_FALSE(direct.shop.ShopPages.empty());
    EXPECT_EQ(taken.shop.ShopPages.size(), direct.shop.ShopPages.size());
    // Asserts, not expects: the indexing below would be undefined on an empty list.
    ASSERT_FALSE(taken.shop.ShopPages.empty());
    ASSERT_FALSE(taken.shop.ShopPages[0].ShopItems.empty());
    EXPECT_TRUE(taken.shop.ShopPages[0].ShopItems[0]) << "the toys a page names are resolved too";
    EXPECT_EQ(taken.texts.LocalizationStrings.size(), direct.texts.LocalizationStrings.size());
    EXPECT_GT(taken.texts.LocalizationStrings.size(), 10u);
    EXPECT_EQ(taken.game.BaseLevels.Levels.size(), direct.game.BaseLevels.Levels.size());
    EXPECT_FALSE(taken.game.BaseLevels.Levels.empty());
    EXPECT_EQ(taken.home.HouseUnits.size(), direct.home.HouseUnits.size());
    EXPECT_FALSE(taken.home.HouseUnits.empty());
    EXPECT_FALSE(log.Contains("asset")) << "the shipped assets load without an error";
}

TEST_F(RootAssetsPreloadTest, AFolderChangedAfterTheStartIsReadAgain) {
    TestSupport::TempDir other;
    WriteOneTextTable(other.Path());
    Game::ContentAssets::SetRootDirectory(ShippedAssets());
    RootAssetsPreload::Start();
    // The started read now belongs to another folder. Handing it over would give the shipped
    // table's more than 10 texts instead of the single one expected below.
    Game::ContentAssets::SetRootDirectory(other.Path().string());
    const RootAssets taken = RootAssetsPreload::Take();
    ASSERT_EQ(taken.texts.LocalizationStrings.size(), 1u);
    EXPECT_EQ(taken.texts.LocalizationStrings[0].Key, "only");
    EXPECT_TRUE(taken.shop.ShopPages.empty()) << "that folder has no shop";
    EXPECT_TRUE(log.Contains("GameShopConfig")) << "its missing assets are logged as a direct read logs them";

    // Taken once: the next take reads the folder as it is now.
    Game::ContentAssets::SetRootDirectory(ShippedAssets());
    EXPECT_GT(RootAssetsPreload::Take().texts.LocalizationStrings.size(), 1u);
}

TEST_F(RootAssetsPreloadTest, TheWorkerKeepsTheFolderItStartedWith) {
    TestSupport::TempDir other;
    WriteOneTextTable(other.Path());
    Game::ContentAssets::SetRootDirectory(other.Path().string());
    RootAssetsPreload::Start();
    // The main thread moves the shared setting away and back while the worker reads.
    Game::ContentAssets::SetRootDirectory(ShippedAssets());
    // The setting is back to the starting folder before the take, so the read still matches; a
    // worker that looked up the shared setting midway could have picked up the shipped texts.
    Game::ContentAssets::SetRootDirectory(other.Path().string());
    const RootAssets taken = RootAssetsPreload::Take();
    ASSERT_EQ(taken.texts.LocalizationStrings.size(), 1u);
    EXPECT_EQ(taken.texts.LocalizationStrings[0].Key, "only");
}

TEST_F(RootAssetsPreloadTest, AWorldTeardownWaitsForTheWorkerAndDropsItsRead) {
    TestSupport::TempDir other;
    WriteOneTextTable(other.Path());
    Game::ContentAssets::SetRootDirectory(other.Path().string());
    RootAssetsPreload::Start();
    Engine::Statics::ResetAll();  // what a world's teardown does; the folder setting resets too
    Game::ContentAssets::SetRootDirectory(ShippedAssets());
    // The dropped read held exactly one text, so more than one proves a fresh read of the shipped
    // folder.
    EXPECT_GT(RootAssetsPreload::Take().texts.LocalizationStrings.size(), 1u);
}

TEST(ContentAssetsThreadRoot, ReadsOnItsThreadUseItsFolderUntilItEnds) {
    Game::ContentAssets::SetRootDirectory("shared");
    {
        Game::ContentAssets::ThreadRoot outer("outer");
        EXPECT_EQ(Game::ContentAssets::RootDirectory(), "outer");
        {
            Game::ContentAssets::ThreadRoot inner("inner");
            EXPECT_EQ(Game::ContentAssets::RootDirectory(), "inner");
            // The async policy forces a new thread; a deferred call would run inside get() on this
            // thread and see "inner".
            EXPECT_EQ(std::async(std::launch::async, [] { return Game::ContentAssets::RootDirectory(); }).get(),
                      "shared")
                << "another thread keeps the shared setting";
        }
        // Overrides nest: the end of the inner one brings back the outer folder, not the shared
        // one.
        EXPECT_EQ(Game::ContentAssets::RootDirectory(), "outer");
    }
    EXPECT_EQ(Game::ContentAssets::RootDirectory(), "shared");
    // This test has no fixture, so it clears the shared folder itself.
    Engine::Statics::ResetAll();
}

}  // namespace
