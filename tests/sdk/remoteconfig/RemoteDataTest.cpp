// The record field walk, the typed reads of remote values, and malformed remote values.
#include <gtest/gtest.h>

#include <string>

#include "sdk/core/Orvix.h"
#include "sdk/remoteconfig/FilterData.h"
#include "sdk/remoteconfig/OrvixRemoteConfig.h"
#include "sdk/remoteconfig/RemoteEventControl.h"
#include "support/TestWorld.h"

namespace {

using namespace OrvixSDK::Module::RemoteConfig;

enum class Mode { Off = 0, Slow = 1, Fast = 2 };
// Matches exact, case-sensitive names and no numbers. On failure out is not touched, so the
// caller's old value survives.
bool TryParseEnum(std::string_view text, Mode& out) {
    if (text == "Off") out = Mode::Off;
    else if (text == "Slow") out = Mode::Slow;
    else if (text == "Fast") out = Mode::Fast;
    else return false;
    return true;
}

// Every field type a record may carry, a key override, an override without a key, an empty key.
class Sample final : public AbstractRemoteData<Sample> {
public:
    // The starting values differ from what the tests send, so a filled field can be told from one
    // that was left alone.
    std::string Text = "text";
    bool Flag = false;
    int32_t Count = 1;
    int64_t Big = 2;
    float Ratio = 0.5f;
    double Precise = 0.25;
    Mode Speed = Mode::Off;
    std::string Renamed = "old";
    std::string NoKey = "nokey";
    std::string EmptyKey = "empty";
    std::string Json = "{}";
    // A vector is not a type the walk can convert. It is listed in RemoteFields all the same, to
    // show that such a field is passed over.
    std::vector<int> Skipped{7};

    // Pairs each key with a member. An override with text replaces the field's name as the key,
    // one without text falls back to the name, and one with an empty string really looks up the
    // empty key. RemoteJson leaves the member a string but demands that the value is valid JSON.
    static constexpr auto RemoteFields() {
        return std::tuple{RemoteField("Text", &Sample::Text),
                          RemoteField("Flag", &Sample::Flag),
                          RemoteField("Count", &Sample::Count),
                          RemoteField("Big", &Sample::Big),
                          RemoteField("Ratio", &Sample::Ratio),
                          RemoteField("Precise", &Sample::Precise),
                          RemoteField("Speed", &Sample::Speed),
                          RemoteField("Renamed", &Sample::Renamed, RemoteKeyOverride{"remote_name"}),
                          RemoteField("NoKey", &Sample::NoKey, RemoteKeyOverride{}),
                          RemoteField("EmptyKey", &Sample::EmptyKey, RemoteKeyOverride{""}),
                          RemoteField("Json", &Sample::Json, RemoteKeyOverride{}, RemoteJson{}),
                          RemoteField("Skipped", &Sample::Skipped)};
    }
};

class Permanent final : public AbstractRemoteData<Permanent> {
public:
    // States permanence openly. A record without this marker counts as permanent as well, so it
    // takes a marker to make a record not permanent.
    static constexpr RemoteConfigDataAttribute RemoteConfigData{.IsPermanent = true};
    bool On = false;
    static constexpr auto RemoteFields() { return std::tuple{RemoteField("On", &Permanent::On)}; }
};

// Wraps plain text pairs as the key-to-value map that FillFromDefaults and its log take.
KeyValues Values(std::initializer_list<std::pair<const char*, std::string>> pairs) {
    KeyValues v;
    for (auto& [k, s] : pairs) v.emplace(k, ConfigValue(s));
    return v;
}

// One call covers every field type along with blanks, letter case and number formats. A comma is
// read by type: "-1,200" is -1200 for an integer, where it groups digits, but "1,5" is 1.5 for a
// float, where it is the decimal point.
TEST(RemoteData, TheWalkFillsEveryFieldTypeByItsKeyAndLeavesOthers) {
    TestSupport::TestWorld world;
    Sample s;
    OrvixRemoteConfig::FillFromDefaults(
        s, Values({{"Text", "hello"}, {"Flag", " TRUE "}, {"Count", "-1,200"}, {"Big", "9007199254740993"},
                   {"Ratio", "1,5"}, {"Precise", "2.5e3"}, {"Speed", "Fast"}, {"remote_name", "new"},
                   {"Renamed", "wrong key"}, {"NoKey", "by name"}, {"", "by empty key"}, {"Json", R"({"a":[1]})"},
                   {"Skipped", "[1,2]"}}));
    EXPECT_EQ(s.Text, "hello");
    EXPECT_TRUE(s.Flag);
    EXPECT_EQ(s.Count, -1200);
    // This is 2^53 + 1, which a double cannot hold; reading it by way of a double would give a
    // neighbouring number.
    EXPECT_EQ(s.Big, 9007199254740993LL);
    EXPECT_FLOAT_EQ(s.Ratio, 1.5f);
    EXPECT_DOUBLE_EQ(s.Precise, 2500.0);
    EXPECT_EQ(s.Speed, Mode::Fast);
    // The override replaces the field's own name, so the value sent under "Renamed" is ignored.
    EXPECT_EQ(s.Renamed, "new");
    EXPECT_EQ(s.NoKey, "by name");
    EXPECT_EQ(s.EmptyKey, "by empty key");
    EXPECT_EQ(s.Json, R"({"a":[1]})");
    EXPECT_EQ(s.Skipped, std::vector<int>{7});
    // Keys missing from the defaults leave the fields alone.
    Sample untouched;
    OrvixRemoteConfig::FillFromDefaults(untouched, {});
    EXPECT_EQ(untouched.Text, "text");
    EXPECT_EQ(untouched.Count, 1);
}

// A bad value must never throw or change its field, and the log has to name both the field and the
// reason.
TEST(RemoteData, MalformedValuesAreLoggedAndTheFieldKeepsItsValue) {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    struct Case {
        const char* key;
        std::string value;
        const char* why;
    };
    // The less obvious ones: 3000000000 is a number but exceeds the 32-bit maximum of 2147483647,
    // the JSON text breaks off inside its list, and the last text is one byte over the limit.
    const Case cases[] = {
        {"Flag", "1", "'1' is not a bool"},
        {"Count", "three", "is not a 32-bit integer"},
        {"Count", "3000000000", "is not a 32-bit integer"},
        {"Count", "1.5", "is not a 32-bit integer"},
        {"Ratio", "fast", "is not a number"},
        {"Speed", "Medium", "is not a member"},
        {"Json", "{\"BlockedEvents\": [", "not JSON"},
        {"Text", std::string(kMaxRemoteValueBytes + 1, 'x'), "is longer than"},
    };
    for (const Case& c : cases) {
        // Without this, a message from an earlier case could satisfy the checks, as three cases
        // share the same reason.
        log.Clear();
        Sample s;
        // An untouched record to compare with, so the expected values need not be repeated here.
        const Sample before;
        EXPECT_NO_THROW(OrvixRemoteConfig::FillFromDefaults(s, Values({{c.key, c.value}, {"unknown_key", "1"}})));
        EXPECT_EQ(s.Flag, before.Flag);
        EXPECT_EQ(s.Count, before.Count);
        EXPECT_EQ(s.Ratio, before.Ratio);
        EXPECT_EQ(s.Speed, before.Speed);
        EXPECT_EQ(s.Json, before.Json);
        EXPECT_EQ(s.Text, before.Text);
        // Works with the key because none of the keys used in these cases is overridden, so key
        // and field name are the same.
        EXPECT_TRUE(log.Contains(std::string("update on field ") + c.key)) << c.key;
        EXPECT_TRUE(log.Contains(c.why)) << c.key << " " << c.why;
    }
}

TEST(RemoteData, PermanenceComesFromTheRecordsMarker) {
    EXPECT_TRUE(Permanent{}.IsPermanent());
    EXPECT_FALSE(FilterData{}.IsPermanent());
    EXPECT_TRUE(Sample{}.IsPermanent());  // no marker: permanent
}

TEST(RemoteData, TheTypesListSplitsOnLineBreaksAndDropsEmptyLines) {
    // Both kinds of line break and their combination separate names. The blank line in the middle
    // and the break at the end produce no empty entries.
    EXPECT_EQ(RemoteDataTypes::ParseList("AbTestData\r\n\r\nFilterData\nX\r"),
              (std::vector<std::string>{"AbTestData", "FilterData", "X"}));
    EXPECT_EQ(RemoteDataTypes::Find("NoSuchRecord"), nullptr);
}

// These reads have no field value to fall back on, so text that cannot be parsed gives 0, false or
// an empty array. Brackets mean a negative number, so "(42)" is -42, and an exponent is allowed
// for whole numbers. 99999999999 does not fit in 32 bits and gives 0, not a cut-off number.
TEST(ConfigValue, TypedReadsFollowTheParsingRules) {
    TestSupport::TestWorld world;
    EXPECT_FLOAT_EQ(ConfigValue("1,5").FloatValue(), 1.5f);
    EXPECT_EQ(ConfigValue("abc").IntValue(), 0);
    EXPECT_TRUE(ConfigValue("TRUE").BoolValue());
    EXPECT_FALSE(ConfigValue("1").BoolValue());
    EXPECT_EQ(ConfigValue(" -1,000 ").IntValue(), -1000);
    EXPECT_EQ(ConfigValue("(42)").IntValue(), -42);
    EXPECT_EQ(ConfigValue("1e3").LongValue(), 1000);
    EXPECT_EQ(ConfigValue("99999999999").IntValue(), 0);
    EXPECT_EQ(ConfigValue("").FloatValue(), 0.0f);
    EXPECT_EQ(ConfigValue("aGk=").BytesValue(), (std::vector<uint8_t>{'h', 'i'}));
    TestSupport::LogCapture log;
    EXPECT_TRUE(ConfigValue("not base64!").BytesValue().empty());
    EXPECT_TRUE(log.Contains("\"not base64!\" cannot be parsed to BytesArray, returning empty array"));
}

// Null and an empty filter are different results. A valid but empty list gives a filter that lets
// everything through, while text that is not JSON, or JSON without BlockedEvents, gives no filter
// at all.
TEST(RemoteEventControl, FiltersFromJsonBlockTheirNamesAndMalformedTextGivesNone) {
    TestSupport::TestWorld world;
    auto blocking = RemoteEventControl::BuildFilter("AM", R"({"BlockedEvents":["screen_show","x"]})");
    ASSERT_NE(blocking, nullptr);
    EXPECT_FALSE(blocking->CanSendEvent("screen_show"));
    EXPECT_TRUE(blocking->CanSendEvent("level_start"));
    auto empty = RemoteEventControl::BuildFilter("AM", R"({"BlockedEvents":[]})");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->CanSendEvent("screen_show"));
    EXPECT_EQ(RemoteEventControl::BuildFilter("AM", "not json"), nullptr);
    EXPECT_EQ(RemoteEventControl::BuildFilter("AM", R"({"Other":[]})"), nullptr);
    auto wisp = RemoteEventControl::BuildFilter("Wisp", FilterData::WispDefaultFilter);
    ASSERT_NE(wisp, nullptr);
    // Tied to the length of WispDefaultFilter: adding or removing a name there means changing this
    // number.
    EXPECT_EQ(wisp->GetBlockedEvents().size(), 23u);
    EXPECT_FALSE(wisp->CanSendEvent("screen_show"));
}

TEST(RemoteConfigLog, ValuesAreSplitIntoPartsBelowTheLineLimit) {
    KeyValues values;
    // The values alone make 30 * 100 = 3000 characters. With fewer than 996 allowed in a part,
    // they cannot fit into three.
    for (int i = 0; i < 30; ++i) values.emplace("key" + std::to_string(i), ConfigValue(std::string(100, 'v')));
    auto parts = OrvixRemoteConfig::FormatKeyValues("[RemoteConfig] ", RemoteConfigStatus::Remotes, values);
    ASSERT_GT(parts.size(), 2u);
    // Searching backwards from position 0 and getting 0 means that the part starts with this text.
    // Later parts repeat the heading with their number, so each can be recognised on its own in
    // the log.
    EXPECT_EQ(parts[0].rfind("[RemoteConfig]  Current values for Remotes status:", 0), 0u);
    EXPECT_EQ(parts[1].rfind("... [RemoteConfig]  Current values for Remotes status: part 2\n", 0), 0u);
    for (auto& p : parts) EXPECT_LT(p.size(), 991u + 5);
}

}  // namespace
