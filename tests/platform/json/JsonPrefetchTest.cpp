#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/json/JsonLimits.h"
#include "platform/json/JsonPrefetch.h"
#include "support/TempDir.h"

using Engine::JsonPrefetch;
using TestSupport::TempDir;

namespace {

// A parse made ahead is handed out only for exactly its file's text, once, and only under the
// default limits; a file the thread could not use leaves its reader to parse and report it.
TEST(JsonPrefetch, HandsOutAParseOnlyForTheSameTextOnceUnderTheDefaultLimits) {
    TempDir dir;
    const std::string good = R"({"b": 1, "a": [true, "x"], "c": {"d": null}})";
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    const std::string broken = R"({"a": )";
    TempDir::Write(dir.Path() / "good.json", good);
    TempDir::Write(dir.Path() / "deep.json", deep);
    TempDir::Write(dir.Path() / "broken.json", broken);
    JsonPrefetch::Start({dir.Path() / "good.json", dir.Path() / "missing.json", dir.Path() / "deep.json",
                         dir.Path() / "broken.json"});
    JsonPrefetch::Wait();

    const nlohmann::ordered_json direct = nlohmann::ordered_json::parse(good);
    // Tighter limits than the default ones are checked on the text, not answered ahead.
    std::string why;
    EXPECT_TRUE(Engine::ParseBoundedJson<nlohmann::ordered_json>(good, &why, {.maxBytes = 8}).is_discarded());
    EXPECT_NE(why.find("bytes"), std::string::npos) << why;
    // Another text (here one space more) is not the file's.
    EXPECT_FALSE(JsonPrefetch::Take(good + " ").has_value());
    const nlohmann::ordered_json ahead = Engine::ParseBoundedJson<nlohmann::ordered_json>(good);
    EXPECT_EQ(ahead, direct);
    EXPECT_EQ(ahead.dump(), direct.dump()) << "the keys keep their order";
    EXPECT_FALSE(JsonPrefetch::Take(good).has_value()) << "taken once";
    EXPECT_EQ(Engine::ParseBoundedJson<nlohmann::ordered_json>(good), direct) << "then parsed by the reader";

    for (const std::string& text : {deep, broken}) {
        EXPECT_FALSE(JsonPrefetch::Take(text).has_value());
        why.clear();
        EXPECT_TRUE(Engine::ParseBoundedJson<nlohmann::ordered_json>(text, &why).is_discarded());
        EXPECT_FALSE(why.empty()) << "the reader still says why";
    }
    JsonPrefetch::Stop();
}

TEST(JsonPrefetch, StopDropsWhatNobodyTookAndAStartReplacesTheLast) {
    TempDir dir;
    TempDir::Write(dir.Path() / "one.json", R"({"one": 1})");
    TempDir::Write(dir.Path() / "two.json", R"({"two": 2})");
    JsonPrefetch::Start({dir.Path() / "one.json"});
    JsonPrefetch::Start({dir.Path() / "two.json"});
    JsonPrefetch::Wait();
    EXPECT_FALSE(JsonPrefetch::Take(R"({"one": 1})").has_value());
    JsonPrefetch::Stop();
    EXPECT_FALSE(JsonPrefetch::Take(R"({"two": 2})").has_value());
}

}  // namespace
