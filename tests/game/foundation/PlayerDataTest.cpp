#include <gtest/gtest.h>

#include <memory>

#include "game/foundation/PlayerData.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TestWorld.h"

using namespace Game;

namespace {

constexpr const char* kNewRecord =
    R"({"PlayerName":"","IsAppInstanceSended":false,"GameInfo":{"CurrentLevelID":0},)"
    R"("PlayerInventory":{"PlayerItems":[],"UnlockedItems":[],"ItemsOnTable":[]},"SoftCurrencyAmount":0,"HardCurrencyAmount":0})";

constexpr const char* kFilledRecord =
    R"({"PlayerName":"Ann \"the trader\"","IsAppInstanceSended":true,"GameInfo":{"CurrentLevelID":12},)"
    R"("PlayerInventory":{"PlayerItems":[{"ShopItemName":"PopIt","Amount":3},{"ShopItemName":"Spinner","Amount":0}],)"
    R"("UnlockedItems":["PopIt","Spinner","Cube"],"ItemsOnTable":[]},"SoftCurrencyAmount":1500,"HardCurrencyAmount":-2})";

void Fill(PlayerData& p) {
    p.PlayerName = "Ann \"the trader\"";
    p.IsAppInstanceSended = true;
    p.GameInfo.CurrentLevelID = 12;
    p.PlayerInventory.PlayerItems = {{"PopIt", 3}, {"Spinner", 0}};
    p.PlayerInventory.UnlockedItems = {"PopIt", "Spinner", "Cube"};
    p.SetSoftCurrencyAmount_Property(1500);
    p.SetHardCurrencyAmount_Property(-2);
}

class PlayerDataTest : public ::testing::Test {
protected:
    TestSupport::TestWorld world;
    Engine::MemoryPrefsStore* store = world.UseMemoryPrefs();
};

TEST_F(PlayerDataTest, StoredFormIsExact) {
    PlayerData fresh;
    EXPECT_EQ(fresh.ToJson(), kNewRecord);
    PlayerData filled;
    Fill(filled);
    EXPECT_EQ(filled.ToJson(), kFilledRecord);
}

TEST_F(PlayerDataTest, ParseRestoresEveryStoredField) {
    PlayerData p;
    ASSERT_TRUE(PlayerData::TryParse(kFilledRecord, p));
    EXPECT_EQ(p.PlayerName, "Ann \"the trader\"");
    EXPECT_TRUE(p.IsAppInstanceSended);
    EXPECT_EQ(p.GameInfo.CurrentLevelID, 12);
    ASSERT_EQ(p.PlayerInventory.PlayerItems.size(), 2u);
    EXPECT_EQ(p.PlayerInventory.PlayerItems[1].ShopItemName, "Spinner");
    EXPECT_EQ(p.PlayerInventory.PlayerItems[0].Amount, 3);
    EXPECT_EQ(p.SoftCurrencyAmount_Property(), 1500);
    EXPECT_EQ(p.HardCurrencyAmount_Property(), -2);
    EXPECT_EQ(p.ToJson(), kFilledRecord);
}

TEST_F(PlayerDataTest, OlderAndNewerProfilesLoad) {
    PlayerData p;
    p.GameInfo.CurrentLevelID = 7;  // parsing starts from the defaults, not from this
    ASSERT_TRUE(PlayerData::TryParse(R"({"PlayerName":"Old","SoftCurrencyAmount":40})", p));
    EXPECT_EQ(p.PlayerName, "Old");
    EXPECT_EQ(p.GameInfo.CurrentLevelID, 0);
    EXPECT_EQ(p.SoftCurrencyAmount_Property(), 40);

    ASSERT_TRUE(PlayerData::TryParse(
        R"({"PlayerName":"New","Season":{"Pass":true},"GameInfo":{"CurrentLevelID":3,"Stars":9},)"
        R"("PlayerInventory":{"PlayerItems":[{"ShopItemName":"Cube","Amount":1,"Rarity":"gold"}]}})",
        p));
    EXPECT_EQ(p.GameInfo.CurrentLevelID, 3);
    ASSERT_EQ(p.PlayerInventory.PlayerItems.size(), 1u);
    EXPECT_EQ(p.PlayerInventory.PlayerItems[0].Amount, 1);
    EXPECT_TRUE(p.PlayerInventory.UnlockedItems.empty());
}

TEST_F(PlayerDataTest, FailedParseLeavesTheRecordUntouched) {
    for (const char* text : {"", "{\"PlayerName\":", "[]", "\"PlayerName\"", "not json"}) {
        PlayerData p;
        Fill(p);
        EXPECT_FALSE(PlayerData::TryParse(text, p)) << text;
        EXPECT_EQ(p.ToJson(), kFilledRecord) << text;
    }
}

TEST_F(PlayerDataTest, EveryCurrencyAssignmentRaisesOnDirty) {
    PlayerData p;
    int raised = 0;
    auto sub = p.OnDirty.Subscribe([&] { ++raised; });
    p.SetSoftCurrencyAmount_Property(100);
    p.SetSoftCurrencyAmount_Property(100);
    EXPECT_EQ(raised, 2);
    p.SetHardCurrencyAmount_Property(-5);  // stored as given
    EXPECT_EQ(raised, 3);
    EXPECT_EQ(p.SoftCurrencyAmount_Property(), 100);
    EXPECT_EQ(p.HardCurrencyAmount_Property(), -5);

    // Parsing is not an assignment through the accessors.
    ASSERT_TRUE(PlayerData::TryParse(kFilledRecord, p));
    EXPECT_EQ(raised, 3);
    p.SetHardCurrencyAmount_Property(1);
    EXPECT_EQ(raised, 4) << "subscribers survive a parse";
}

TEST_F(PlayerDataTest, PlayerOnceOnedReadsTheUnlockedNames) {
    PlayerData p;
    p.PlayerInventory.PlayerItems = {{"PopIt", 2}, {"Cube", 1}};
    p.PlayerInventory.UnlockedItems = {"PopIt"};
    EXPECT_TRUE(p.PlayerInventory.PlayerOnceOned("PopIt"));
    p.PlayerInventory.PlayerItems[0].Amount = 0;  // traded away
    EXPECT_TRUE(p.PlayerInventory.PlayerOnceOned("PopIt"));
    EXPECT_FALSE(p.PlayerInventory.PlayerOnceOned("popit")) << "exact, case-sensitive";
    EXPECT_FALSE(p.PlayerInventory.PlayerOnceOned("PopIt "));
    EXPECT_FALSE(p.PlayerInventory.PlayerOnceOned("Cube")) << "only names in the unlocked list count";
    EXPECT_FALSE(p.PlayerInventory.PlayerOnceOned(""));
}

TEST_F(PlayerDataTest, FirstLaunchGivesAFreshRecord) {
    PlayerData p;
    Fill(p);
    TestSupport::LogCapture log;
    EXPECT_EQ(PlayerData::LoadOrRecover("", p), PlayerData::LoadOutcome::New);
    EXPECT_EQ(p.ToJson(), kNewRecord);
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(PlayerData::kUnreadableBackupKey));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PlayerDataTest, ReadableProfileLoads) {
    PlayerData p;
    EXPECT_EQ(PlayerData::LoadOrRecover(kFilledRecord, p), PlayerData::LoadOutcome::Loaded);
    EXPECT_EQ(p.ToJson(), kFilledRecord);
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(PlayerData::kUnreadableBackupKey));
}

TEST_F(PlayerDataTest, UnreadableProfileIsKeptAndAFreshRecordStarts) {
    const std::string broken = R"({"PlayerName":"Ann","SoftCurrencyAmount":15)";  // cut short
    PlayerData p;
    Fill(p);
    TestSupport::LogCapture log;
    EXPECT_EQ(PlayerData::LoadOrRecover(broken, p), PlayerData::LoadOutcome::Recovered);
    EXPECT_EQ(p.ToJson(), kNewRecord);
    EXPECT_EQ(Engine::PlayerPrefs::GetString(PlayerData::kUnreadableBackupKey), broken);
    EXPECT_EQ(store->SaveCount(), 1);
    EXPECT_FALSE(store->IsDirty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
    EXPECT_TRUE(log.Contains(PlayerData::kUnreadableBackupKey));
}

}  // namespace
