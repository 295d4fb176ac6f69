/*
 * Tests the player's stored record from first launch to quit: loading, currency changes, saving
 * and recovery from bad data. The fixture keeps the preferences in memory and counts currency
 * events, so a test can compare the live record, the stored text and the notifications. A system
 * loads its profile when it wakes unless told not to, so a stored profile must be in place before
 * either that moment or an explicit load. Loading happens once, and until then nothing may be
 * written. Out-of-range numbers are repaired field by field, while text that cannot be read is set
 * aside whole.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "game/meta/PlayerProfileSystem.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TestWorld.h"

using namespace Game;

namespace {

// Used to plant and read the record directly, so it must match the key the system stores under.
constexpr const char* kKey = "profile.data";

class PlayerProfileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<Engine::MemoryPrefsStore>();
        // PlayerPrefs takes ownership of the store; the raw pointer is kept to read its dirty flag
        // and save count.
        store = owned.get();
        Engine::PlayerPrefs::SetBackend(std::move(owned));
        Engine::Application::SetDeviceName("Pixel of Ann");
        // Subscribed before any system exists, so the event raised by the first load is counted
        // too.
        changed = PlayerProfileSystem::OnCurrencyAmountChanged().Subscribe([this] { ++changes; });
    }

    PlayerProfileSystem* CreateSystem(bool initializeOnAwake = true) {
        // Awake waits until the scope closes, so the flag is set before the system decides whether
        // to load.
        Engine::World::BuildScope scope(world);
        auto* system = world.CreateGameObject("Profile")->AddComponent<PlayerProfileSystem>();
        system->SetInitializeOnAwake(initializeOnAwake);
        return system;
    }
    std::string Stored() const { return Engine::PlayerPrefs::GetString(kKey); }
    std::unique_ptr<PlayerData> StoredRecord() const {
        auto p = std::make_unique<PlayerData>();
        // A failed parse is reported together with the text, but the record is still returned, so
        // the caller never gets null.
        EXPECT_TRUE(PlayerData::TryParse(Stored(), *p)) << Stored();
        return p;
    }
    // A profile on disk before the system starts.
    void StoreProfile(int32_t soft, int32_t hard, int32_t level = 3) {
        PlayerData p;
        p.PlayerName = "Ann";
        p.GameInfo.CurrentLevelID = level;
        p.PlayerInventory.UnlockedItems = {"PopIt"};
        p.SetSoftCurrencyAmount_Property(soft);
        p.SetHardCurrencyAmount_Property(hard);
        // Sets the value without saving the store, so the save count still shows only what the
        // system did.
        Engine::PlayerPrefs::SetString(kKey, p.ToJson());
    }

    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    Engine::MemoryPrefsStore* store = nullptr;
    Engine::Subscription changed;
    int changes = 0;
};

TEST_F(PlayerProfileSystemTest, FirstLaunchStoresANewProfileNamedAfterTheDevice) {
    PlayerProfileSystem* system = CreateSystem();
    EXPECT_TRUE(system->IsLoaded());
    EXPECT_TRUE(system->IsInitialized());
    // The whole text is compared, so a changed field name, order or default in the saved format
    // fails here.
    EXPECT_EQ(Stored(),
              R"({"PlayerName":"Pixel of Ann","IsAppInstanceSended":false,"GameInfo":{"CurrentLevelID":0},)"
              R"("PlayerInventory":{"PlayerItems":[],"UnlockedItems":[],"ItemsOnTable":[]},)"
              R"("SoftCurrencyAmount":0,"HardCurrencyAmount":0})");
    // Not dirty means that the new profile was also flushed to the store, not just set.
    EXPECT_FALSE(store->IsDirty());
    EXPECT_EQ(changes, 1);
    // A missing profile is not an unreadable one, so no backup is made.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(PlayerData::kUnreadableBackupKey));
}

TEST_F(PlayerProfileSystemTest, StoredProfileLoadsOnceAndIsNotRewritten) {
    StoreProfile(1500, 7);
    PlayerProfileSystem* system = CreateSystem();
    EXPECT_EQ(system->SoftCurrency(), 1500);
    EXPECT_EQ(system->HardCurrency(), 7);
    EXPECT_EQ(system->PlayerProfile()->PlayerName, "Ann");
    EXPECT_EQ(system->PlayerProfile()->GameInfo.CurrentLevelID, 3);
    // Loading an intact profile must not write it back.
    EXPECT_EQ(store->SaveCount(), 0);
    EXPECT_EQ(changes, 1);

    // Later load requests (inventory, panels...) keep the in-memory record.
    StoreProfile(1, 1);
    // The stored text now says 1 and 1, but a second load is ignored: the balance stays 1500 and
    // no event is raised.
    system->LoadProgress();
    EXPECT_EQ(system->SoftCurrency(), 1500);
    EXPECT_EQ(changes, 1);
}

TEST_F(PlayerProfileSystemTest, AddingCurrencyClampsAtZeroAndSaves) {
    using Add = void (PlayerProfileSystem::*)(int32_t);
    using Read = int32_t (PlayerProfileSystem::*)() const;
    // Member pointers let one table run against both currencies: the call under test, the live
    // balance and the stored one.
    struct Currency {
        const char* name;
        Add add;
        Read read;
        int32_t (PlayerData::*stored)() const;
    };
    const Currency currencies[] = {
        {"soft", &PlayerProfileSystem::AddSoftCurrency, &PlayerProfileSystem::SoftCurrency,
         &PlayerData::SoftCurrencyAmount_Property},
        {"hard", &PlayerProfileSystem::AddHardCurrency, &PlayerProfileSystem::HardCurrency,
         &PlayerData::HardCurrencyAmount_Property},
    };
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t start, amount, expected;
    };
    // Results are held between 0 and the largest int32: -20 + 5 = -15 becomes 0. The last two rows
    // would overflow in 32-bit arithmetic; (kMax - 5) + 100 has to stop at kMax instead of
    // wrapping to a negative balance.
    const Case cases[] = {
        {300, -500, 0},
        {300, -300, 0},
        {300, 200, 500},
        {0, 0, 0},
        {-20, 5, 0},
        {kMax - 5, 100, kMax},
        {10, std::numeric_limits<int32_t>::min(), 0},
    };
    for (const Currency& cur : currencies) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << cur.name << " " << c.start << " + " << c.amount);
            // Created unloaded so that the profile for this case can be stored first and then
            // loaded.
            PlayerProfileSystem* system = CreateSystem(false);
            StoreProfile(c.start, c.start);
            system->LoadProgress();
            // A loaded balance is never negative; a balance set at run time may be.
            system->PlayerProfile()->SetSoftCurrencyAmount_Property(c.start);
            system->PlayerProfile()->SetHardCurrencyAmount_Property(c.start);
            // The load above raised one event; clearing it here leaves just the one from the add.
            changes = 0;
            int dirty = 0;
            // Subscribed after the start values are set, since those assignments also report the
            // record as dirty.
            auto sub = system->PlayerProfile()->OnDirty.Subscribe([&] { ++dirty; });
            const int savesBefore = store->SaveCount();

            (system->*cur.add)(c.amount);

            EXPECT_EQ((system->*cur.read)(), c.expected);
            EXPECT_EQ(((*StoredRecord()).*cur.stored)(), c.expected);
            EXPECT_FALSE(store->IsDirty());
            // At least one save is required, not an exact number. The dirty reports below are
            // checked the same way.
            EXPECT_GT(store->SaveCount(), savesBefore);
            EXPECT_EQ(changes, 1);
            EXPECT_GE(dirty, 1);
            // Removed at once, so the next case does not run beside an old system that is still
            // alive.
            world.DestroyImmediate(system->GetGameObject());
        }
    }
}

TEST_F(PlayerProfileSystemTest, EveryCurrencyAssignmentIsSavedAtOnce) {
    PlayerProfileSystem* system = CreateSystem();
    int dirty = 0;
    auto sub = system->PlayerProfile()->OnDirty.Subscribe([&] { ++dirty; });

    system->SetSoftCurrency(42);
    EXPECT_EQ(StoredRecord()->SoftCurrencyAmount_Property(), 42);
    EXPECT_FALSE(store->IsDirty());
    system->SetHardCurrency(9);
    EXPECT_EQ(StoredRecord()->HardCurrencyAmount_Property(), 9);
    EXPECT_FALSE(store->IsDirty());
    // The same value again is still an assignment: the record reports it.
    system->SetHardCurrency(9);
    // Three assignments, 42, 9 and 9 again, give three reports.
    EXPECT_EQ(dirty, 3);
    EXPECT_EQ(changes, 1);  // setters raise no currency event, only loads and adds do
}

TEST_F(PlayerProfileSystemTest, QuittingSavesTheWholeRecord) {
    StoreProfile(100, 0, 1);
    PlayerProfileSystem* system = CreateSystem();
    // Fields changed directly on the record are not saved by themselves: the stored level is still
    // 1 below, until quitting writes everything.
    system->PlayerProfile()->GameInfo.CurrentLevelID = 6;
    system->PlayerProfile()->PlayerInventory.UnlockedItems.push_back("Squish");
    EXPECT_EQ(StoredRecord()->GameInfo.CurrentLevelID, 1);

    world.SendApplicationQuit();

    const auto stored = StoredRecord();
    EXPECT_EQ(stored->GameInfo.CurrentLevelID, 6);
    EXPECT_TRUE(stored->PlayerInventory.PlayerOnceOned("Squish"));
    EXPECT_FALSE(store->IsDirty());
}

TEST_F(PlayerProfileSystemTest, UnreadableProfileIsKeptAsideAndAFreshOneStarts) {
    // Cut-off text, a list in place of an object, bytes that are not JSON, extreme nesting and
    // values of the wrong type. One bad field rejects the whole record: in the last case the coins
    // are valid, yet they are not taken over.
    const std::string cases[] = {
        R"({"PlayerName":"Ann","SoftCurrencyAmount":15)",
        "[1,2,3]",
        "\x01garbage",
        // Hostile or tampered: nested ~90,000 deep, and values of the wrong type.
        R"({"PlayerName":"Ann","GameInfo":)" + std::string(90000, '[') + std::string(90000, ']') + "}",
        R"({"PlayerName":"Ann","SoftCurrencyAmount":"6335"})",
        R"({"PlayerName":"Ann","SoftCurrencyAmount":6335,"GameInfo":null})",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        // Log and store are emptied for each case, so the backup and the single error line checked
        // below belong to this text.
        log.Clear();
        Engine::PlayerPrefs::DeleteAll();
        Engine::PlayerPrefs::SetString(kKey, text);
        PlayerProfileSystem* system = CreateSystem();

        EXPECT_TRUE(system->IsLoaded());
        EXPECT_EQ(system->SoftCurrency(), 0);
        // The backup must equal the original text exactly, so nothing is lost when the new profile
        // takes its place.
        EXPECT_EQ(Engine::PlayerPrefs::GetString(PlayerData::kUnreadableBackupKey), text);
        const auto stored = StoredRecord();
        EXPECT_EQ(stored->PlayerName, "Pixel of Ann");
        EXPECT_EQ(stored->GameInfo.CurrentLevelID, 0);
        EXPECT_FALSE(store->IsDirty());
        // Exactly one line in all, so neither the fallback nor the new profile's save may log
        // anything more.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
        world.DestroyImmediate(system->GetGameObject());
    }
}

TEST_F(PlayerProfileSystemTest, NothingIsWrittenBeforeTheProfileIsLoaded) {
    StoreProfile(800, 2);
    const std::string before = Stored();
    PlayerProfileSystem* system = CreateSystem(false);
    EXPECT_FALSE(system->IsLoaded());

    // Three refused calls give the three messages counted below. The quit that follows must leave
    // the stored text alone and adds no such message.
    system->AddSoftCurrency(50);
    system->SetHardCurrency(5);
    system->SaveProgress();
    world.SendApplicationQuit();

    EXPECT_EQ(Stored(), before);
    // Without a loaded record the balance reads as 0, not as the stored 800.
    EXPECT_EQ(system->SoftCurrency(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(log.Count("before the profile was loaded"), 3);
}

TEST_F(PlayerProfileSystemTest, ALongDeviceNameIsCutBeforeItIsSaved) {
    Engine::Application::SetDeviceName(std::string(100000, 'D'));
    PlayerProfileSystem* system = CreateSystem();
    // The limit is in bytes. Both the live and the stored name are cut, and the warning gives the
    // original length.
    EXPECT_EQ(system->PlayerProfile()->PlayerName.size(), PlayerData::kMaxPlayerNameBytes);
    EXPECT_EQ(StoredRecord()->PlayerName, std::string(PlayerData::kMaxPlayerNameBytes, 'D'));
    EXPECT_EQ(log.Count("PlayerName is 100000 bytes"), 1);
}

TEST_F(PlayerProfileSystemTest, ATamperedLevelIsClampedAndTheGameGoesOn) {
    // These values have the right type but lie out of range, so they are clamped in place: -300
    // becomes 0 and the level becomes its maximum. The record stays readable, and so no backup is
    // made.
    StoreProfile(-300, 5, std::numeric_limits<int32_t>::max());
    PlayerProfileSystem* system = CreateSystem();
    EXPECT_EQ(system->SoftCurrency(), 0);
    EXPECT_EQ(system->HardCurrency(), 5);
    EXPECT_EQ(system->PlayerProfile()->GameInfo.CurrentLevelID, PlayerData::kMaxLevelID);
    EXPECT_EQ(system->PlayerProfile()->PlayerName, "Ann") << "the rest of the profile is kept";
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(PlayerData::kUnreadableBackupKey));
    // 0 + 250 = 250 shows that the add starts from the repaired balance, not from -300.
    system->AddSoftCurrency(250);
    EXPECT_EQ(StoredRecord()->SoftCurrencyAmount_Property(), 250);
    EXPECT_EQ(StoredRecord()->GameInfo.CurrentLevelID, PlayerData::kMaxLevelID);
}

}  // namespace
