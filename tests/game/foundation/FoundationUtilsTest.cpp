/*
 * Covers the small helpers beneath the game: text files kept in the player prefs, arrays wrapped
 * in a JSON object, and the short number format with its culture separators. The number format is
 * shared by the whole process and is read from the locale once, then remembered. Tests that change
 * it, or the environment it comes from, therefore have to reset it, before a new reading as well
 * as when they finish.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ under the address sanitizer. Where neither branch defines this
// macro, #if reads it as 0 and the leak interface is left out.
#define TB_TEST_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature. The question sits in an #if of its own because a
// preprocessor without __has_feature could not parse the call.
#define TB_TEST_HAS_LSAN 1
#endif
#endif
#if TB_TEST_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

#include "game/foundation/FileUtils.h"
#include "game/foundation/JsonHelper.h"
#include "game/foundation/PlayerData.h"
#include "game/foundation/StringEx.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace Game;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    TestSupport::TestWorld world;
    // Initialized from world, which therefore has to be declared first: members are initialized in
    // the order of their declaration.
    Engine::MemoryPrefsStore* store = world.UseMemoryPrefs();
};

TEST_F(FileUtilsTest, SaveAndDeleteFlushAtOnce) {
    EXPECT_EQ(FileUtils::ReadFile("profile.data"), "");
    EXPECT_TRUE(FileUtils::SaveFile("profile.data", "{\"a\":1}"));
    // The save count rises by one for the write and by one more for the delete, so each call
    // flushes once.
    EXPECT_EQ(store->SaveCount(), 1);
    EXPECT_FALSE(store->IsDirty());
    EXPECT_EQ(FileUtils::ReadFile("profile.data"), "{\"a\":1}");
    // The file name is used as the prefs key without any change.
    EXPECT_EQ(Engine::PlayerPrefs::GetString("profile.data"), "{\"a\":1}");

    EXPECT_TRUE(FileUtils::DeleteFile("profile.data"));
    EXPECT_EQ(store->SaveCount(), 2);
    EXPECT_FALSE(store->IsDirty());
    // ReadFile gives an empty string for a missing key and for an empty value alike, so the key
    // itself is checked.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("profile.data"));
    EXPECT_EQ(FileUtils::ReadFile("profile.data"), "");
}

TEST(JsonHelper, WrapsArraysInItems) {
    const std::vector<InventoryData> items = {{"PopIt", 2}, {"Cube", 0}};
    EXPECT_EQ(JsonHelper::ToJson(items),
              R"({"Items":[{"ShopItemName":"PopIt","Amount":2},{"ShopItemName":"Cube","Amount":0}]})");
    EXPECT_EQ(JsonHelper::ToJson(std::vector<int32_t>{1, 2}), R"({"Items":[1,2]})");
    EXPECT_EQ(JsonHelper::ToJson(std::vector<std::string>{}), R"({"Items":[]})");
    // The pretty form indents by four spaces for each level; leaving the flag out gives the
    // compact form.
    EXPECT_EQ(JsonHelper::ToJson(std::vector<int32_t>{1, 2}, true),
              "{\n    \"Items\": [\n        1,\n        2\n    ]\n}");
    EXPECT_EQ(JsonHelper::ToJson(std::vector<int32_t>{1, 2}, false), R"({"Items":[1,2]})");

    // Goes through the pretty form, so reading has to cope with the extra white space.
    auto back = JsonHelper::FromJson<InventoryData>(JsonHelper::ToJson(items, true));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].ShopItemName, "PopIt");
    EXPECT_EQ(back[1].Amount, 0);
    EXPECT_EQ(JsonHelper::FromJson<std::string>(R"({"Items":["a","b"]})"),
              (std::vector<std::string>{"a", "b"}));
    // std::vector<bool> hands out proxies instead of bool references, a case that code written for
    // T& does not cover.
    EXPECT_EQ(JsonHelper::FromJson<bool>(R"({"Items":[true,false]})"), (std::vector<bool>{true, false}));
}

// The bare array is valid JSON but not the wrapping object, and it is reported like the truncated
// and the empty text. Each of the three gives one error line and an empty result, not an
// exception.
TEST(JsonHelper, UnparsableTextGivesAnEmptyArrayAndAnError) {
    for (const char* text : {"[1,2]", "{\"Items\":[1,", ""}) {
        TestSupport::LogCapture log;
        EXPECT_TRUE(JsonHelper::FromJson<int32_t>(text).empty()) << text;
        ASSERT_EQ(log.Lines().size(), 1u) << text;
        EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
    }
    // An object without a usable "Items" array is simply empty.
    EXPECT_TRUE(JsonHelper::FromJson<int32_t>(R"({"Other":[1]})").empty());
    // One element of the wrong type empties the whole result.
    EXPECT_TRUE(JsonHelper::FromJson<int32_t>(R"({"Items":["x"]})").empty());
}

// Numbers below 1000 are written plainly, and above that each division by 1000 adds a K. The
// divided value keeps two decimals below 10, one below 100 and none from 100 on. The decimals are
// chosen before rounding, so 9995 becomes 10.00K while 10000 becomes 10K. From 100 on the fraction
// is cut, so 999999 gives 999K. Negative numbers are grouped and get no K.
TEST(StringEx, KiloFormat) {
    StringEx::SetNumberFormat({});  // the C locale's "1,234.5", whatever the machine's locale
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
        // Guards the cast below: a row outside the 32-bit range would change its value and test a
        // different number.
        ASSERT_TRUE(std::in_range<int32_t>(r.num));
        EXPECT_EQ(StringEx::KiloFormat(static_cast<int32_t>(r.num)), r.expected) << r.num;
    }
    // The largest value is about 9.22 * 10^18, which takes six divisions by 1000 and so six K.
    EXPECT_EQ(StringEx::KiloFormat(std::numeric_limits<int64_t>::max()), "9.22KKKKKK");
    // The smallest value has no positive counterpart in 64 bits, so formatting must not depend on
    // negating it.
    EXPECT_EQ(StringEx::KiloFormat(std::numeric_limits<int64_t>::min()), "-9,223,372,036,854,775,808");
    StringEx::ResetNumberFormat();
}

// Sets locale variables for one test and puts the old values back.
class LocaleEnvironment {
public:
    // Clears the variables so that a test starts from the same state on any machine, then drops
    // the remembered format, which may come from the old values.
    LocaleEnvironment() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The optional keeps an unset variable apart from one set to an empty text. The value
            // is copied because the pointer from getenv need not stay valid after the unsetenv.
            _saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        StringEx::ResetNumberFormat();
    }
    ~LocaleEnvironment() {
        for (const auto& [name, value] : _saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // Without this, the format read under the test's variables would carry over into later
        // tests.
        StringEx::ResetNumberFormat();
    }
    // A null value removes the variable; an empty text sets it to empty.
    void Set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    // LOCPATH is the directory in which glibc looks for compiled locales; the other three choose
    // the locale.
    static constexpr const char* kNames[] = {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"};
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

TEST(StringEx, KiloFormatWritesTheCultureSeparators) {
    using Format = StringEx::NumberFormat;
    // The first expected text shows the grouping, and the next three show the decimal separator,
    // since the K forms have no groups.
    struct Row {
        const char* culture;
        Format format;
        const char* million;   // -1234567
        const char* thousand;  // 1234
        const char* tens;      // 12345
        const char* big;       // 1234567
    };
    // The sizes count from the right and the last one repeats: {3, 2} turns 1234567 into
    // 12,34,567. A 0 ends the grouping, so {3, 0} gives 1234,567, and an empty list gives no
    // groups at all.
    const Row rows[] = {
        {"invariant", {}, "-1,234,567", "1.23K", "12.3K", "1.23KK"},
        {"German", {".", ",", {3}}, "-1.234.567", "1,23K", "12,3K", "1,23KK"},
        {"French", {"\u202f", ",", {3}}, "-1\u202f234\u202f567", "1,23K", "12,3K", "1,23KK"},
        {"Swiss", {"’", ".", {3}}, "-1’234’567", "1.23K", "12.3K", "1.23KK"},
        {"Indian", {",", ".", {3, 2}}, "-12,34,567", "1.23K", "12.3K", "1.23KK"},
        {"one group only", {",", ".", {3, 0}}, "-1234,567", "1.23K", "12.3K", "1.23KK"},
        {"no grouping", {"", ".", {}}, "-1234567", "1.23K", "12.3K", "1.23KK"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.culture);
        EXPECT_EQ(StringEx::KiloFormat(-1234567, r.format), r.million);
        EXPECT_EQ(StringEx::KiloFormat(1234, r.format), r.thousand);
        EXPECT_EQ(StringEx::KiloFormat(12345, r.format), r.tens);
        EXPECT_EQ(StringEx::KiloFormat(1234567, r.format), r.big);
        EXPECT_EQ(StringEx::KiloFormat(999, r.format), "999");
        EXPECT_EQ(StringEx::KiloFormat(10000, r.format), "10K");

        // The set culture is what the one-argument overloads write.
        StringEx::SetNumberFormat(r.format);
        // The braces fix the type of the argument, so that the 64-bit overload is tested here and
        // the 32-bit one on the next line.
        EXPECT_EQ(StringEx::KiloFormat(int64_t{-1234567}), r.million);
        EXPECT_EQ(StringEx::KiloFormat(int32_t{1234}), r.thousand);
    }
    StringEx::ResetNumberFormat();
}

TEST(StringEx, CultureComesFromTheProcessLocale) {
    LocaleEnvironment env;
    struct Row {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        const char* expected;
    };
    // The first variable that is set and not empty wins, in the order LC_ALL, LC_NUMERIC, LANG.
    // With none of them the name is "C".
    const Row rows[] = {
        {nullptr, nullptr, nullptr, "C"},
        {nullptr, nullptr, "de_DE.UTF-8", "de_DE.UTF-8"},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"},
        {"POSIX", "fr_FR.UTF-8", "de_DE.UTF-8", "POSIX"},
        {"", "", "de_CH.UTF-8", "de_CH.UTF-8"},  // empty counts as unset
    };
    for (const Row& r : rows) {
        env.Set("LC_ALL", r.lcAll);
        env.Set("LC_NUMERIC", r.lcNumeric);
        env.Set("LANG", r.lang);
        EXPECT_EQ(StringEx::ProcessNumericLocale(), r.expected);
    }

    // The C family keeps "," and "."; a locale that cannot be loaded falls back to them.
    for (const char* name : {"C", "POSIX", "C.UTF-8", "C.utf8", ""})
        EXPECT_EQ(StringEx::NumberFormatOf(name), StringEx::NumberFormat{}) << name;
    {
        TestSupport::LogCapture log;
        EXPECT_EQ(StringEx::NumberFormatOf("xx_YY.NOPE"), StringEx::NumberFormat{});
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Warning);
    }
    env.Set("LC_ALL", "xx_YY.NOPE");
    // Drops the remembered format, so the next KiloFormat reads the locale that has just been set.
    StringEx::ResetNumberFormat();
    {
        TestSupport::LogCapture log;
        EXPECT_EQ(StringEx::KiloFormat(-1234567), "-1,234,567");
        EXPECT_EQ(StringEx::KiloFormat(-1234567), "-1,234,567");
        // The first call fails to load the locale and logs the warning; the second uses the
        // remembered fallback and adds no line.
        EXPECT_EQ(log.Lines().size(), 1u) << "the locale is read once, not on every call";
    }
}

// Real locales, compiled from the machine's locale sources into a scratch directory, since a
// build machine often carries none but C and POSIX.
TEST(StringEx, CultureOfInstalledLocales) {
    const char* sources = "/usr/share/i18n/locales";
    if (std::system("command -v localedef >/dev/null 2>&1") != 0 ||
        !std::filesystem::exists(std::filesystem::path(sources) / "de_DE"))
        GTEST_SKIP() << "localedef or the locale sources are missing; the separators table covers the rules";
    // Declared before env, so it is destroyed after it: LOCPATH is restored before the directory
    // it points to is removed.
    TestSupport::TempDir dir;
    LocaleEnvironment env;
    struct Row {
        const char* locale;
        const char* million;
        const char* thousand;
    };
    const Row rows[] = {
        {"de_DE", "-1.234.567", "1,23K"},
        {"fr_FR", "-1\u202f234\u202f567", "1,23K"},
        {"de_CH", "-1’234’567", "1.23K"},
        {"en_US", "-1,234,567", "1.23K"},
    };
    for (const Row& r : rows) {
        // Writes the compiled locale to a path that ends in its name plus ".UTF-8", the same name
        // that LANG gets below, so that LOCPATH leads to it.
        const std::string command = std::string("localedef -i ") + r.locale + " -f UTF-8 '" +
                                    (dir.Path() / (std::string(r.locale) + ".UTF-8")).string() +
                                    "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    env.Set("LOCPATH", dir.Path().c_str());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.locale);
        env.Set("LANG", (std::string(r.locale) + ".UTF-8").c_str());
        // Without the reset, the second and later rows would still be written with the separators
        // of the first.
        StringEx::ResetNumberFormat();
#if TB_TEST_HAS_LSAN
        // glibc's newlocale does not free the search path it builds from LOCPATH (a few bytes a
        // load); only this test sets LOCPATH.
        __lsan::ScopedDisabler glibcLocpathLeak;
#endif
        // The first call after the reset loads the locale, so the leak checker has to be off by
        // this point.
        EXPECT_EQ(StringEx::KiloFormat(-1234567), r.million);
        EXPECT_EQ(StringEx::KiloFormat(1234), r.thousand);
    }
}

}  // namespace
