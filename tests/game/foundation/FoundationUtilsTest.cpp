#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "game/foundation/FileUtils.h"
#include "game/foundation/JsonHelper.h"
#include "game/foundation/PlayerData.h"
#include "game/foundation/StringEx.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TestWorld.h"

using namespace Game;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    TestSupport::TestWorld world;
    Engine::MemoryPrefsStore* store = world.UseMemoryPrefs();
};

TEST_F(FileUtilsTest, SaveAndDeleteFlushAtOnce) {
    EXPECT_EQ(FileUtils::ReadFile("profile.data"), "");
    EXPECT_TRUE(FileUtils::SaveFile("profile.data", "{\"a\":1}"));
    EXPECT_EQ(store->SaveCount(), 1);
    EXPECT_FALSE(store->IsDirty());
    EXPECT_EQ(FileUtils::ReadFile("profile.data"), "{\"a\":1}");
    EXPECT_EQ(Engine::PlayerPrefs::GetString("profile.data"), "{\"a\":1}");

    EXPECT_TRUE(FileUtils::DeleteFile("profile.data"));
    EXPECT_EQ(store->SaveCount(), 2);
    EXPECT_FALSE(store->IsDirty());
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("profile.data"));
    EXPECT_EQ(FileUtils::ReadFile("profile.data"), "");
}

TEST(JsonHelper, WrapsArraysInItems) {
    const std::vector<InventoryData> items = {{"PopIt", 2}, {"Cube", 0}};
    EXPECT_EQ(JsonHelper::ToJson(items),
              R"({"Items":[{"ShopItemName":"PopIt","Amount":2},{"ShopItemName":"Cube","Amount":0}]})");
    EXPECT_EQ(JsonHelper::ToJson(std::vector<int32_t>{1, 2}), R"({"Items":[1,2]})");
    EXPECT_EQ(JsonHelper::ToJson(std::vector<std::string>{}), R"({"Items":[]})");
    EXPECT_EQ(JsonHelper::ToJson(std::vector<int32_t>{1, 2}, true),
              "{\n    \"Items\": [\n        1,\n        2\n    ]\n}");
    EXPECT_EQ(JsonHelper::ToJson(std::vector<int32_t>{1, 2}, false), R"({"Items":[1,2]})");

    auto back = JsonHelper::FromJson<InventoryData>(JsonHelper::ToJson(items, true));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].ShopItemName, "PopIt");
    EXPECT_EQ(back[1].Amount, 0);
    EXPECT_EQ(JsonHelper::FromJson<std::string>(R"({"Items":["a","b"]})"),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(JsonHelper::FromJson<bool>(R"({"Items":[true,false]})"), (std::vector<bool>{true, false}));
}

TEST(JsonHelper, UnparsableTextGivesAnEmptyArrayAndAnError) {
    for (const char* text : {"[1,2]", "{\"Items\":[1,", ""}) {
        TestSupport::LogCapture log;
        EXPECT_TRUE(JsonHelper::FromJson<int32_t>(text).empty()) << text;
        ASSERT_EQ(log.Lines().size(), 1u) << text;
        EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
    }
    // An object without a usable "Items" array is simply empty.
    EXPECT_TRUE(JsonHelper::FromJson<int32_t>(R"({"Other":[1]})").empty());
    EXPECT_TRUE(JsonHelper::FromJson<int32_t>(R"({"Items":["x"]})").empty());
}

TEST(StringEx, KiloFormat) {
    struct Row {
        int64_t num;
        const char* expected;
    };
    const Row rows[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1.00K"},
        {1005, "1.01K"},  // 1.005 rounds half away from zero on its decimal value
        {1234, "1.23K"},
        {1235, "1.24K"},
        {9994, "9.99K"},
        {9995, "10.00K"},
        {9999, "10.00K"},
        {10000, "10K"},
        {10049, "10K"},
        {10050, "10.1K"},
        {12345, "12.3K"},
        {99949, "99.9K"},
        {99999, "100K"},
        {100000, "100K"},
        {123456, "123K"},
        {999999, "999K"},
        {1000000, "1.00KK"},
        {12345678, "12.3KK"},
        {-1, "-1"},
        {-250, "-250"},
        {-1000, "-1,000"},
        {-1234567, "-1,234,567"},
        {std::numeric_limits<int32_t>::max(), "2.15KKK"},
        {std::numeric_limits<int32_t>::min(), "-2,147,483,648"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(StringEx::KiloFormat(r.num), r.expected) << r.num;
        ASSERT_TRUE(std::in_range<int32_t>(r.num));
        EXPECT_EQ(StringEx::KiloFormat(static_cast<int32_t>(r.num)), r.expected) << r.num;
    }
    EXPECT_EQ(StringEx::KiloFormat(std::numeric_limits<int64_t>::max()), "9.22KKKKKK");
    EXPECT_EQ(StringEx::KiloFormat(std::numeric_limits<int64_t>::min()), "-9,223,372,036,854,775,808");
}

}  // namespace
