/*
 * Checks how the player's saved record is written to JSON, read back and repaired. TryParse only
 * reads: it fills the record with the values as stored, or returns false and leaves it alone.
 * LoadOrRecover builds a usable record from stored text: it clamps numbers, limits texts, and on
 * unreadable text starts afresh, setting the old text aside in the preferences if it is not too
 * large. An in-memory preferences store lets the tests see what was kept and whether it was saved.
 * Two fixed JSON texts, for a new and a filled record, are the common yardstick.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "game/foundation/PlayerData.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TestWorld.h"

using namespace Game;

namespace {

// Compared character for character, so key order and the lack of spaces count as part of the
// stored form.
constexpr const char* kNewRecord =
    R"({"PlayerName":"","IsAppInstanceSended":false,"GameInfo":{"CurrentLevelID":0},)"
    R"("PlayerInventory":{"PlayerItems":[],"UnlockedItems":[],"ItemsOnTable":[]},"SoftCurrencyAmount":0,"HardCurrencyAmount":0})";

// The text of a record set up by Fill; the two must change together. It covers escaped quotes, an
// item with amount 0 and a negative currency, all of which have to survive a round trip.
constexpr const char* kFilledRecord =
    R"({"PlayerName":"Ann \"the trader\"","IsAppInstanceSended":true,"GameInfo":{"CurrentLevelID":12},)"
    R"("PlayerInventory":{"PlayerItems":[{"ShopItemName":"PopIt","Amount":3},{"ShopItemName":"Spinner","Amount":0}],)"
    R"("UnlockedItems":["PopIt","Spinner","Cube"],"ItemsOnTable":[]},"SoftCurrencyAmount":1500,"HardCurrencyAmount":-2})";

// Leaves ItemsOnTable alone, so the result matches kFilledRecord only for a record whose table
// list is empty. Some tests also use it to put old content into a record that a load must replace.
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
    // Initialized from world, which therefore has to be declared first. The raw pointer is kept to
    // ask about saves, while the keys are read through Engine::PlayerPrefs.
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
    // The negative amount comes through unchanged: TryParse does not clamp, only LoadOrRecover
    // does.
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

    // Unknown keys sit at three depths here, Season at the top, Stars in GameInfo and Rarity in an
    // item, and none of them stops the known fields around it from loading.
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
    // Well-formed JSON is refused too when its top level is an array or a string instead of an
    // object.
    for (const char* text : {"", "{\"PlayerName\":", "[]", "\"PlayerName\"", "not json"}) {
        PlayerData p;
        Fill(p);
        EXPECT_FALSE(PlayerData::TryParse(text, p)) << text;
        // A text can fail after some fields were readable, so comparing the whole record shows
        // that nothing was written to it before the failure.
        EXPECT_EQ(p.ToJson(), kFilledRecord) << text;
    }
}

TEST_F(PlayerDataTest, EveryCurrencyAssignmentRaisesOnDirty) {
    PlayerData p;
    int raised = 0;
    auto sub = p.OnDirty.Subscribe([&] { ++raised; });
    p.SetSoftCurrencyAmount_Property(100);
    // Assigning the value already held raises the event again; the setter does not compare old and
    // new.
    p.SetSoftCurrencyAmount_Property(100);
    EXPECT_EQ(raised, 2);
    p.SetHardCurrencyAmount_Property(-5);  // stored as given
    EXPECT_EQ(raised, 3);
    EXPECT_EQ(p.SoftCurrencyAmount_Property(), 100);
    EXPECT_EQ(p.HardCurrencyAmount_Property(), -5);

    // Parsing is not an assignment through the accessors.
    ASSERT_TRUE(PlayerData::TryParse(kFilledRecord, p));
    EXPECT_EQ(raised, 3);
    // The parse above replaced the stored fields of p, yet its subscriber list must remain, so
    // this assignment takes the count from 3 to 4.
    p.SetHardCurrencyAmount_Property(1);
    EXPECT_EQ(raised, 4) << "subscribers survive a parse";
}

// The answer comes from UnlockedItems alone. PlayerItems holds current amounts, so a toy traded
// down to 0 still counts as once owned, and a toy added only to PlayerItems does not.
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
    // Old content goes in first, so the check below shows that the New outcome resets the record.
    Fill(p);
    TestSupport::LogCapture log;
    EXPECT_EQ(PlayerData::LoadOrRecover("", p), PlayerData::LoadOutcome::New);
    EXPECT_EQ(p.ToJson(), kNewRecord);
    // Unlike Recovered, New keeps nothing aside and logs nothing.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(PlayerData::kUnreadableBackupKey));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PlayerDataTest, ReadableProfileLoads) {
    PlayerData p;
    TestSupport::LogCapture log;
    EXPECT_EQ(PlayerData::LoadOrRecover(kFilledRecord, p), PlayerData::LoadOutcome::Loaded);
    // Everything as stored but the negative hard currency, which loads as 0 with a warning.
    PlayerData expected;
    Fill(expected);
    // Fill sets -2, so only this field has to be corrected before the whole records are compared.
    expected.SetHardCurrencyAmount_Property(0);
    EXPECT_EQ(p.ToJson(), expected.ToJson());
    EXPECT_EQ(log.Count("HardCurrencyAmount -2"), 1);
    // Clamping a value is not a recovery: the profile was readable, so no copy is kept.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(PlayerData::kUnreadableBackupKey));
}

TEST_F(PlayerDataTest, UnreadableProfileIsKeptAndAFreshRecordStarts) {
    const std::string broken = R"({"PlayerName":"Ann","SoftCurrencyAmount":15)";  // cut short
    PlayerData p;
    Fill(p);
    TestSupport::LogCapture log;
    EXPECT_EQ(PlayerData::LoadOrRecover(broken, p), PlayerData::LoadOutcome::Recovered);
    // PlayerName was complete before the cut, yet it is not salvaged: an unreadable profile gives
    // a wholly new record.
    EXPECT_EQ(p.ToJson(), kNewRecord);
    EXPECT_EQ(Engine::PlayerPrefs::GetString(PlayerData::kUnreadableBackupKey), broken);
    // The kept text is saved at once and leaves the store clean. If it waited for a later save, a
    // crash before then would lose the only copy.
    EXPECT_EQ(store->SaveCount(), 1);
    EXPECT_FALSE(store->IsDirty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
    EXPECT_TRUE(log.Contains(PlayerData::kUnreadableBackupKey));
}

// A profile text with `depth` arrays nested inside the named field.
std::string DeepProfile(const char* key, int depth) {
    // DeepProfile("GameInfo", 2) gives {"PlayerName":"Ann","GameInfo":[[]]}. The brackets balance,
    // so the text is well-formed at any depth.
    return std::string(R"({"PlayerName":"Ann",")") + key + "\":" + std::string(depth, '[') +
           std::string(depth, ']') + "}";
}

TEST_F(PlayerDataTest, TamperedProfilesAreRefusedOrClamped) {
    using Outcome = PlayerData::LoadOutcome;
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        std::string text;
        Outcome outcome;
        const char* logged;  // the field (or cause) the log line names
        // The zeros are those of a new record, so Recovered rows can leave both fields out. The
        // first row stores level 9 and still expects 0, because one bad field refuses the whole
        // profile.
        int32_t soft = 0;
        int32_t level = 0;
    };
    // The int32 limit separates two of the rows: 2147483648 does not fit and is refused, while
    // 2147483647 loads unchanged as soft currency. As a level the same number fits the type but is
    // clamped to kMaxLevelID. In the logged names, list elements carry their index, as in
    // PlayerItems[0].
    const Case cases[] = {
        // A value of the wrong type in a known field: the profile is kept aside, never guessed at.
        {R"({"SoftCurrencyAmount":"6335","GameInfo":{"CurrentLevelID":9}})", Outcome::Recovered,
         "\"SoftCurrencyAmount\""},
        {R"({"SoftCurrencyAmount":500,"GameInfo":null})", Outcome::Recovered, "\"GameInfo\""},
        {R"({"GameInfo":{"CurrentLevelID":"3"}})", Outcome::Recovered, "\"GameInfo.CurrentLevelID\""},
        {R"({"PlayerInventory":{"PlayerItems":[{"ShopItemName":"PopIt","Amount":"2"}]}})", Outcome::Recovered,
         "\"PlayerInventory.PlayerItems[0].Amount\""},
        {R"({"PlayerInventory":{"UnlockedItems":["PopIt",null]}})", Outcome::Recovered,
         "\"PlayerInventory.UnlockedItems[1]\""},
        {R"({"IsAppInstanceSended":1})", Outcome::Recovered, "\"IsAppInstanceSended\""},
        {R"({"PlayerName":null})", Outcome::Recovered, "\"PlayerName\""},
        {R"({"SoftCurrencyAmount":1e30})", Outcome::Recovered, "\"SoftCurrencyAmount\""},
        {R"({"HardCurrencyAmount":2147483648})", Outcome::Recovered, "\"HardCurrencyAmount\""},
        // Nested ~90,000 deep, in a known field or an unknown one: refused before parsing.
        {DeepProfile("GameInfo", 90000), Outcome::Recovered, "nested deeper than"},
        {DeepProfile("FutureField", 90000), Outcome::Recovered, "nested deeper than"},
        // In range for the field but not for the game: clamped, with a warning.
        {R"({"SoftCurrencyAmount":-50,"GameInfo":{"CurrentLevelID":4}})", Outcome::Loaded,
         "SoftCurrencyAmount -50", 0, 4},
        {R"({"SoftCurrencyAmount":7,"GameInfo":{"CurrentLevelID":2147483647}})", Outcome::Loaded,
         "GameInfo.CurrentLevelID 2147483647", 7, PlayerData::kMaxLevelID},
        {R"({"GameInfo":{"CurrentLevelID":-4}})", Outcome::Loaded, "GameInfo.CurrentLevelID -4", 0, 0},
        {R"({"SoftCurrencyAmount":2147483647})", Outcome::Loaded, nullptr, kMax, 0},
        // An integral number written as a float is that number.
        {R"({"SoftCurrencyAmount":6335.0,"GameInfo":{"CurrentLevelID":2.0}})", Outcome::Loaded, nullptr, 6335, 2},
    };
    for (const Case& c : cases) {
        // The deep rows are about 180,000 characters long, so the trace shows only the start.
        SCOPED_TRACE(c.text.substr(0, 80));
        // A copy kept by an earlier Recovered row would otherwise still be there and fail the
        // HasKey check of a Loaded row.
        Engine::PlayerPrefs::DeleteAll();
        PlayerData p;
        TestSupport::LogCapture log;
        EXPECT_EQ(PlayerData::LoadOrRecover(c.text, p), c.outcome);
        EXPECT_EQ(p.SoftCurrencyAmount_Property(), c.soft);
        EXPECT_EQ(p.GameInfo.CurrentLevelID, c.level);
        if (c.outcome == Outcome::Recovered) {
            EXPECT_EQ(p.ToJson(), kNewRecord);
            // The kept copy is the complete text, including the deep rows, so kMaxKeptAsideBytes
            // has to leave room for those.
            EXPECT_EQ(Engine::PlayerPrefs::GetString(PlayerData::kUnreadableBackupKey), c.text);
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
        } else {
            EXPECT_FALSE(Engine::PlayerPrefs::HasKey(PlayerData::kUnreadableBackupKey));
            // A Loaded row without an expected text must log nothing. ASSERT protects the index
            // below.
            ASSERT_EQ(log.Lines().size(), c.logged ? 1u : 0u);
            if (c.logged) {
                EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Warning);
            }
        }
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        }
    }
}

TEST_F(PlayerDataTest, OverlongTextsAreCutOrDropped) {
    // 10 MB of a two-byte character: the cut must not split one.
    const std::string hugeName = std::string("Ann ") + [] {
        std::string s;
        // Five million pairs make 10,000,000 bytes; with the 4 bytes of "Ann " that is 10,000,004,
        // the size the log line must report.
        for (int i = 0; i < 5'000'000; ++i) s += "\xC3\xA9";
        return s;
    }();
    // One byte over the limit here, exactly on it in okToy: the limit itself is still allowed. An
    // overlong toy name is dropped rather than cut, as a shortened name would no longer match the
    // exact comparison used for toy names.
    const std::string longToy(PlayerData::kMaxShopItemNameBytes + 1, 'T');
    const std::string okToy(PlayerData::kMaxShopItemNameBytes, 'K');
    PlayerData stored;
    stored.PlayerName = hugeName;
    stored.PlayerInventory.PlayerItems = {{"PopIt", 2}, {longToy, 1}, {okToy, 3}};
    stored.PlayerInventory.UnlockedItems = {longToy, "PopIt", okToy};
    stored.SetSoftCurrencyAmount_Property(40);

    PlayerData p;
    TestSupport::LogCapture log;
    ASSERT_EQ(PlayerData::LoadOrRecover(stored.ToJson(), p), PlayerData::LoadOutcome::Loaded);
    // After 4 single bytes each character takes 2, so a name can fill the limit exactly only
    // because the limit is even.
    EXPECT_EQ(p.PlayerName.size(), PlayerData::kMaxPlayerNameBytes) << "4 ASCII bytes, then whole pairs";
    EXPECT_EQ(p.PlayerName, hugeName.substr(0, PlayerData::kMaxPlayerNameBytes));
    ASSERT_EQ(p.PlayerInventory.PlayerItems.size(), 2u);
    EXPECT_EQ(p.PlayerInventory.PlayerItems[1].ShopItemName, okToy);
    EXPECT_EQ(p.PlayerInventory.UnlockedItems, (std::vector<std::string>{"PopIt", okToy}));
    EXPECT_EQ(p.SoftCurrencyAmount_Property(), 40);
    // Bounds the record as a whole, so no other field may carry the oversized text along.
    EXPECT_LT(p.ToJson().size(), 2000u);
    EXPECT_EQ(log.Count("PlayerName is 10000004 bytes"), 1);
    // longToy was in PlayerItems and in UnlockedItems but never on the table, hence 1, 0 and 1.
    EXPECT_EQ(log.Count("dropped 1 PlayerItems, 0 ItemsOnTable and 1 UnlockedItems"), 1);

    // An odd byte budget: the cut steps back to the start of the split character.
    p.PlayerName = "A" + hugeName.substr(4, 400);
    // The single "A" shifts the pairs so that they start at odd offsets, and an even limit now
    // falls inside one. With a limit of 64, byte 63 would be a first half whose second half is
    // byte 64, so the cut moves back and leaves 63 bytes.
    p.LimitTexts();
    EXPECT_EQ(p.PlayerName.size(), PlayerData::kMaxPlayerNameBytes - 1);
}

TEST_F(PlayerDataTest, HugeUnreadableProfileIsNotKeptInTheStore) {
    // The x's alone fill the limit, so the text around them takes it over. It ends after a comma
    // with the object still open, which makes it unreadable.
    const std::string huge = R"({"PlayerName":")" + std::string(PlayerData::kMaxKeptAsideBytes, 'x') + "\",";
    PlayerData p;
    TestSupport::LogCapture log;
    EXPECT_EQ(PlayerData::LoadOrRecover(huge, p), PlayerData::LoadOutcome::Recovered);
    EXPECT_EQ(p.ToJson(), kNewRecord);
    // The outcome is Recovered whether or not a copy was kept, so only the key tells a caller if
    // there is one.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(PlayerData::kUnreadableBackupKey));
    // The refusal and the dropped copy are reported together in a single error.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
    EXPECT_TRUE(log.Contains("dropped it"));
}

}  // namespace
