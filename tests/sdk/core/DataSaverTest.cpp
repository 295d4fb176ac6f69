#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/prefs/PlayerPrefs.h"
#include "sdk/core/DataSaver.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;
using Engine::PlayerPrefs;

namespace {

struct Record {
    std::string name;
    int level = 0;
    friend void to_json(nlohmann::json& j, const Record& r) { j = {{"name", r.name}, {"level", r.level}}; }
    friend void from_json(const nlohmann::json& j, Record& r) {
        j.at("name").get_to(r.name);
        j.at("level").get_to(r.level);
    }
};

struct DataSaverTest : ::testing::Test {
    TestSupport::TestWorld world;
    PreferenceStoreDataSaver saver;
};

TEST_F(DataSaverTest, BoolsAreStoredAsOneAndZero) {
    struct Case {
        const char* key;
        std::optional<int> storedInt;
        bool fallback;
        bool expected;
    };
    const Case cases[] = {
        {"missing-true", std::nullopt, true, true},
        {"missing-false", std::nullopt, false, false},
        {"one", 1, false, true},
        {"zero", 0, true, false},
        {"seven", 7, false, true},
        {"negative", -1, false, true},
    };
    for (const Case& c : cases) {
        if (c.storedInt) PlayerPrefs::SetInt(c.key, *c.storedInt);
        EXPECT_EQ(saver.GetBool(c.key, c.fallback), c.expected) << c.key;
    }
    saver.SetBool("flag", true);
    EXPECT_EQ(PlayerPrefs::GetInt("flag", -5), 1);
    saver.SetBool("flag", false);
    EXPECT_EQ(PlayerPrefs::GetInt("flag", -5), 0);
}

TEST_F(DataSaverTest, DatesUseThePackedTicksText) {
    const DateTime date = Engine::Clock::FromUtc(2024, 3, 5, 12, 30, 15);
    saver.SetDate("when", date);
    // 2024-03-05 12:30:15 UTC is 638452386150000000 ticks; the UTC kind sets bit 62.
    EXPECT_EQ(PlayerPrefs::GetString("when"), std::to_string(638452386150000000LL | (1LL << 62)));
    EXPECT_EQ(saver.GetDate("when"), date);
    const DateTime fallback = Engine::Clock::FromUtc(2000, 1, 1);
    for (const char* text : {"", "not a number", "12x"}) {
        PlayerPrefs::SetString("bad", text);
        EXPECT_EQ(saver.GetDate("bad", fallback), fallback) << text;
    }
    EXPECT_EQ(saver.GetDate("missing"), std::nullopt);
    // An unspecified kind (top bits clear) reads as the same instant.
    PlayerPrefs::SetString("plain", std::to_string(638452386150000000LL));
    EXPECT_EQ(saver.GetDate("plain"), date);
}

TEST_F(DataSaverTest, ObjectsRoundTripAsJson) {
    saver.SetObject("record", Record{"popit", 4});
    EXPECT_EQ(nlohmann::json::parse(PlayerPrefs::GetString("record")),
              nlohmann::json({{"name", "popit"}, {"level", 4}}));
    auto back = saver.Get<Record>("record");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "popit");
    EXPECT_EQ(back->level, 4);
    PlayerPrefs::SetString("broken", "{\"name\": 3}");
    EXPECT_FALSE(saver.Get<Record>("broken"));
    EXPECT_FALSE(saver.Get<Record>("missing"));
}

TEST_F(DataSaverTest, NativeValuesAndKeys) {
    saver.SetInt("i", 42);
    saver.SetFloat("f", 2.5f);
    saver.SetString("s", "text", /*forceSave=*/true);
    EXPECT_EQ(saver.GetInt("i"), 42);
    EXPECT_FLOAT_EQ(saver.GetFloat("f"), 2.5f);
    EXPECT_EQ(saver.GetString("s"), "text");
    EXPECT_EQ(saver.GetInt("missing", 9), 9);
    saver.DeleteKey("i");
    EXPECT_FALSE(saver.HasKey("i"));
    saver.DeleteAll();
    EXPECT_FALSE(saver.HasKey("s"));
}

// A saver of another kind, for the migrator.
class MapSaver final : public IDataSaver {
public:
    std::map<std::string, std::string> values;
    void DeleteAll() override { values.clear(); }
    void DeleteKey(const std::string& k) override { values.erase(k); }
    void Save() override {}
    bool HasKey(const std::string& k) const override { return values.count(k) > 0; }
    int GetInt(const std::string& k, int d) const override { return HasKey(k) ? std::stoi(values.at(k)) : d; }
    float GetFloat(const std::string& k, float d) const override {
        return HasKey(k) ? std::stof(values.at(k)) : d;
    }
    bool GetBool(const std::string& k, bool d) const override { return HasKey(k) ? values.at(k) == "1" : d; }
    std::string GetString(const std::string& k, const std::string& d) const override {
        return HasKey(k) ? values.at(k) : d;
    }
    std::optional<DateTime> GetDate(const std::string& k, std::optional<DateTime> d) const override {
        return HasKey(k) ? DateFromBinary(std::stoll(values.at(k))) : d;
    }
    void SetBool(const std::string& k, bool v, bool) override { values[k] = v ? "1" : "0"; }
    void SetInt(const std::string& k, int v, bool) override { values[k] = std::to_string(v); }
    void SetFloat(const std::string& k, float v, bool) override { values[k] = std::to_string(v); }
    void SetString(const std::string& k, const std::string& v, bool) override { values[k] = v; }
    void SetDate(const std::string& k, DateTime v, bool) override {
        values[k] = std::to_string(DateToBinary(v));
    }
};

TEST_F(DataSaverTest, MigratorCopiesKeyByKeyAndTracksTheVersion) {
    auto current = std::make_shared<PreferenceStoreDataSaver>();
    auto previous = std::make_shared<MapSaver>();
    previous->SetInt("coins", 120, false);
    previous->SetBool("sound", true, false);
    previous->SetString("name", "Ann", false);
    DefaultDataServiceMigrator migrator(current);
    EXPECT_FALSE(migrator.ShouldMigrateData(1));  // nothing to migrate from
    migrator.SetPreviousDataSaver(previous);
    EXPECT_TRUE(migrator.ShouldMigrateData(1));  // no version recorded
    migrator.MigrateInt("coins");
    migrator.MigrateBool("sound");
    migrator.MigrateString("name");
    migrator.MigrateInt("absent");
    EXPECT_EQ(current->GetInt("coins"), 120);
    EXPECT_TRUE(current->GetBool("sound"));
    EXPECT_EQ(current->GetString("name"), "Ann");
    EXPECT_FALSE(current->HasKey("absent"));
    migrator.FinishedDataMigration(2);
    EXPECT_EQ(PlayerPrefs::GetInt("LastDataMigrationVersion"), 2);
    EXPECT_FALSE(migrator.ShouldMigrateData(2));
    EXPECT_TRUE(migrator.ShouldMigrateData(3));
    migrator.SetPreviousDataSaver(std::make_shared<PreferenceStoreDataSaver>());
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(migrator.ShouldMigrateData(5));  // same kind of saver
}

}  // namespace
