/*
 * Checks that JSON text is held to limits on nesting depth and size, and that a refusal comes with
 * its reason. Brackets count only outside strings, which the cases with quoted brackets pin down.
 */
#include "platform/json/JsonLimits.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

// The text has twice depth characters: Nested(2, '[', ']') is "[[]]".
std::string Nested(int depth, char open, char close) {
    return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonLimits, DepthAndSizeAreCheckedBeforeParsing) {
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"flat object", R"({"a":1,"b":[1,2,3]})", true},
        {"arrays at the depth limit", Nested(64, '[', ']'), true},
        {"arrays one past the limit", Nested(65, '[', ']'), false},
        {"objects far past the limit", std::string(90000, '{'), false},
        {"brackets inside strings do not count", "[\"" + std::string(1000, '[') + "\"]", true},
        {"an escaped quote keeps the string open", "[\"\\\"" + std::string(1000, '{') + "\"]", true},
        {"not JSON at all", "{\"a\":", false},
    };
    for (const Case& c : cases) {
        std::string why;
        const nlohmann::json doc = Engine::ParseBoundedJson(c.text, &why);
        EXPECT_EQ(!doc.is_discarded(), c.accepted) << c.name;
        // The reason is filled in exactly when the text is refused.
        EXPECT_EQ(why.empty(), c.accepted) << c.name << ": " << why;
    }
}

TEST(JsonLimits, TextOverTheSizeLimitIsRefusedWithItsSize) {
    Engine::JsonLimits limits;
    limits.maxBytes = 8;
    std::string why;
    // The text has 11 characters against a limit of 8.
    EXPECT_TRUE(Engine::ParseBoundedJson("[1,2,3,4,5]", &why, limits).is_discarded());
    EXPECT_EQ(why, "11 bytes, more than the 8 allowed");
    // Refused for its depth although no bracket is ever closed.
    EXPECT_EQ(Engine::CheckJsonLimits(std::string(200000, '['), {}), "nested deeper than 64 levels");
}

}  // namespace
