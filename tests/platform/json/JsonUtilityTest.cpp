/*
 * Checks how JsonUtility turns records into JSON text and back, using records that list their
 * fields in JsonFields. Sample covers the supported field types, Filled gives it values that
 * differ from the defaults, and ExpectSame and kDefaultSample tell whether a read changed what it
 * should. The reading tests set the lenient mode, which skips a wrong field and goes on, against
 * the strict one, which fails and names it. They also separate the calls that start from defaults
 * from the one that overwrites an existing object.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/json/JsonUtility.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// Travels as its number, not its name: Blue is written as -2, and the text "Green" is rejected.
enum class Color { Red = 0, Green = 5, Blue = -2 };

struct Inner {
    int32_t A = 1;
    std::string S = "x";
    // Pairs each key with a pointer to its member. A member that is not listed is neither written
    // nor read.
    static constexpr auto JsonFields() {
        return std::tuple{JsonField("A", &Inner::A), JsonField("S", &Inner::S)};
    }
};

struct Sample {
    bool B = false;
    int32_t I = 0;
    int64_t L = 0;
    float F = 0;
    double D = 0;
    std::string S;
    Inner N;
    std::vector<int32_t> V;
    std::vector<Inner> VN;
    Color C = Color::Red;
    std::vector<std::vector<std::string>> VV;

    static constexpr auto JsonFields() {
        // Declared in another order than the members: the list decides the output order.
        return std::tuple{
            JsonField("B", &Sample::B), JsonField("I", &Sample::I),  JsonField("L", &Sample::L),
            JsonField("F", &Sample::F), JsonField("D", &Sample::D),  JsonField("S", &Sample::S),
            JsonField("N", &Sample::N), JsonField("V", &Sample::V),  JsonField("VN", &Sample::VN),
            JsonField("C", &Sample::C), JsonField("VV", &Sample::VV)};
    }
};

class Hidden {
public:
    int32_t Value() const { return _value; }
    void SetValue(int32_t v) { _value = v; }
    int32_t notSerialized = 4;

private:
    // Lets the serializer reach the private JsonFields and _value without making either public.
    friend struct Engine::JsonAccess;
    int32_t _value = 3;
    static constexpr auto JsonFields() { return std::tuple{JsonField("Value", &Hidden::_value)}; }
};

// The text of an untouched Sample. Several tests compare against it, so it has to change together
// with the defaults or the field list of Sample and Inner.
constexpr const char* kDefaultSample =
    R"({"B":false,"I":0,"L":0,"F":0.0,"D":0.0,"S":"","N":{"A":1,"S":"x"},"V":[],"VN":[],"C":0,"VV":[]})";

// Leaves no field at its default, so a value that gets lost or reset shows up in the comparison.
Sample Filled() {
    Sample s;
    s.B = true;
    s.I = std::numeric_limits<int32_t>::min();
    s.L = std::numeric_limits<int64_t>::max();
    s.F = 0.1f;
    s.D = 0.1;
    // Covers escaping and plain UTF-8: the quotes and the newline are escaped in the output, while
    // the three bytes of the euro sign pass through as they are.
    s.S = "say \"hi\"\n\xE2\x82\xAC";
    s.N = {7, "in"};
    s.V = {1, -2, 3};
    s.VN = {{1, "a"}, {2, "b"}};
    s.C = Color::Blue;
    s.VV = {{"p", "q"}, {}};
    return s;
}

void ExpectSame(const Sample& a, const Sample& b) {
    EXPECT_EQ(a.B, b.B);
    EXPECT_EQ(a.I, b.I);
    EXPECT_EQ(a.L, b.L);
    // Compares the bits, because == would take -0.0 and 0.0 for the same value.
    EXPECT_EQ(std::memcmp(&a.F, &b.F, sizeof a.F), 0) << a.F << " vs " << b.F;
    EXPECT_EQ(a.D, b.D);
    EXPECT_EQ(a.S, b.S);
    EXPECT_EQ(a.N.A, b.N.A);
    EXPECT_EQ(a.N.S, b.N.S);
    EXPECT_EQ(a.V, b.V);
    // The loop below indexes both lists. A failure here leaves only this helper, and the calling
    // test goes on.
    ASSERT_EQ(a.VN.size(), b.VN.size());
    for (size_t i = 0; i < a.VN.size(); ++i) {
        EXPECT_EQ(a.VN[i].A, b.VN[i].A);
        EXPECT_EQ(a.VN[i].S, b.VN[i].S);
    }
    EXPECT_EQ(a.C, b.C);
    EXPECT_EQ(a.VV, b.VV);
}

TEST(JsonUtility, CompactOutputFollowsDeclarationOrder) {
    EXPECT_EQ(JsonUtility::ToJson(Sample{}), kDefaultSample);
    // The float 0.1f has to appear as 0.1 and not as the double it widens to, 0.10000000149011612.
    EXPECT_EQ(JsonUtility::ToJson(Filled()),
              R"({"B":true,"I":-2147483648,"L":9223372036854775807,"F":0.1,"D":0.1,)"
              R"("S":"say \"hi\"\n€","N":{"A":7,"S":"in"},"V":[1,-2,3],)"
              R"("VN":[{"A":1,"S":"a"},{"A":2,"S":"b"}],"C":-2,"VV":[["p","q"],[]]})");
}

TEST(JsonUtility, RoundTripKeepsEveryValue) {
    const std::string text = JsonUtility::ToJson(Filled());
    Sample back;
    ASSERT_TRUE(JsonUtility::TryFromJson(text, back));
    ExpectSame(back, Filled());
    EXPECT_EQ(JsonUtility::ToJson(back), text);
    ExpectSame(JsonUtility::FromJson<Sample>(text), Filled());
}

TEST(JsonUtility, FloatsRoundTripExactly) {
    // Includes the awkward ends of the range: negative zero, the largest float and the smallest
    // denormal.
    const float values[] = {0.1f,
                            1.0f / 3.0f,
                            -0.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            7.038531e-26f,
                            16777216.0f};
    for (float f : values) {
        Sample s;
        s.F = f;
        Sample back;
        ASSERT_TRUE(JsonUtility::TryFromJson(JsonUtility::ToJson(s), back));
        EXPECT_EQ(std::memcmp(&back.F, &f, sizeof f), 0) << f;
    }
}

TEST(JsonUtility, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    Sample s = JsonUtility::FromJson<Sample>(R"({"I":5,"Extra":{"deep":[1,2]},"N":{"S":"only"},"more":1})");
    EXPECT_EQ(s.I, 5);
    // An object inside the text is merged field by field as well: N names only S, so A keeps its
    // 1.
    EXPECT_EQ(s.N.A, 1);
    EXPECT_EQ(s.N.S, "only");
    EXPECT_EQ(
        JsonUtility::ToJson(s),
        R"({"B":false,"I":5,"L":0,"F":0.0,"D":0.0,"S":"","N":{"A":1,"S":"only"},"V":[],"VN":[],"C":0,"VV":[]})");

    // Overwrite keeps what the text does not name.
    Sample t = Filled();
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"I":9})", t));
    EXPECT_EQ(t.I, 9);
    EXPECT_EQ(t.S, Filled().S);
    EXPECT_EQ(t.VN.size(), 2u);

    // TryFromJson starts from the defaults instead.
    Sample u = Filled();
    ASSERT_TRUE(JsonUtility::TryFromJson(R"({"I":9})", u));
    EXPECT_EQ(u.I, 9);
    EXPECT_EQ(u.S, "");
    EXPECT_TRUE(u.VN.empty());
}

TEST(JsonUtility, WrongTypeKeepsTheFieldsDefaultSilently) {
    // Every text also sets L, which must load next to the rejected field.
    const char* texts[] = {
        R"({"I":"5","L":7})",
        R"({"I":1.5,"L":7})",
        R"({"I":true,"L":7})",
        R"({"I":3000000000,"L":7})",
        R"({"L":7,"B":1})",
        R"({"L":7,"S":5})",
        R"({"L":7,"N":[1]})",
        R"({"L":7,"V":[1,"a"]})",
        R"({"L":7,"V":{"0":1}})",
        R"({"L":7,"F":1e39})",
        R"({"L":7,"F":-3.4028236e38})",
        R"({"L":7,"C":"Green"})",
        R"({"L":7,"VN":[{"A":1},3]})",
        R"({"L":7,"VV":[["a"],[1]]})",
        R"({"L":7,"D":null})",
        R"({"L":7,"I":-2147483649})",
    };
    // Opened before the reads, since a lenient read has to skip a wrong value without logging.
    TestSupport::LogCapture log;
    for (const char* text : texts) {
        Sample s;
        ASSERT_TRUE(JsonUtility::TryFromJson(text, s)) << text;
        EXPECT_EQ(s.L, 7) << text;
        // L is put back to zero so the rest can be compared as one text. A list with one bad
        // element must come out empty, not shortened: [1,"a"] leaves V as [], not [1].
        s.L = 0;
        EXPECT_EQ(JsonUtility::ToJson(s), kDefaultSample) << text;
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(JsonUtility, AcceptedConversions) {
    Sample s =
        JsonUtility::FromJson<Sample>(R"({"F":2,"D":-3,"C":5,"L":-9223372036854775808,"I":2147483647})");
    EXPECT_EQ(s.F, 2.0f);
    EXPECT_EQ(s.D, -3.0);
    EXPECT_EQ(s.C, Color::Green);
    EXPECT_EQ(s.L, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(s.I, std::numeric_limits<int32_t>::max());
    // Just above FLT_MAX, but still rounding to it.
    EXPECT_EQ(JsonUtility::FromJson<Sample>(R"({"F":-3.4028235e38})").F,
              std::numeric_limits<float>::lowest());
}

TEST(JsonUtility, IntegralFloatsReadAsIntegers) {
    struct Case {
        const char* text;
        bool accepted;
        int32_t i;
        int64_t l;
    };
    // A number with a fraction part or an exponent is accepted if it is whole and in range:
    // 2.147483647e9 is the int32_t maximum, while 2147483648.0 is one past it and -0.5 is not
    // whole.
    const Case cases[] = {
        {R"({"I":6335.0,"L":-7.0})", true, 6335, -7},
        {R"({"I":-2147483648.0,"L":-9223372036854775808.0})", true, std::numeric_limits<int32_t>::min(),
         std::numeric_limits<int64_t>::min()},
        {R"({"I":2.147483647e9})", true, std::numeric_limits<int32_t>::max(), 0},
        {R"({"I":2147483648.0})", false, 0, 0},
        {R"({"I":1e30})", false, 0, 0},
        {R"({"I":-0.5})", false, 0, 0},
        {R"({"L":9223372036854775808.0})", false, 0, 0},  // 2^63: one past the maximum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (JsonRead mode : {JsonRead::Lenient, JsonRead::Strict}) {
            Sample s;
            const bool ok = JsonUtility::TryFromJson(c.text, s, nullptr, mode);
            // Only the strict read reports a rejected number through its result. The lenient one
            // succeeds and leaves the field at its default, which the checks below see as 0.
            if (mode == JsonRead::Strict) {
                EXPECT_EQ(ok, c.accepted);
            }
            if (!ok) continue;
            EXPECT_EQ(s.I, c.accepted ? c.i : 0);
            EXPECT_EQ(s.L, c.l);
        }
    }
}

TEST(JsonUtility, StrictReadNamesTheFirstWrongField) {
    struct Case {
        const char* text;
        const char* field;  // null: the text loads
    };
    const Case cases[] = {
        {R"({"I":"5"})", "I"},
        {R"({"I":3000000000})", "I"},
        {R"({"N":null})", "N"},
        {R"({"B":true,"N":{"A":"1"},"S":"ok"})", "N.A"},
        {R"({"S":7,"N":{"A":"1"}})", "S"},  // the first in declaration order
        {R"({"VN":[{"A":1},{"A":2,"S":false}]})", "VN[1].S"},
        {R"({"VV":[["a"],["b",1]]})", "VV[1][1]"},
        {R"({"V":{"0":1}})", "V"},
        {R"({"F":1e39})", "F"},
        {R"({"C":"Green"})", "C"},
        // Missing and unknown keys are no fault: older and newer texts still load.
        {R"({"I":4,"Extra":"x","N":{"Other":null}})", nullptr},
        {R"({})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from filled values to show that a failed strict read leaves the target untouched.
        Sample s = Filled();
        std::string error;
        // The error gives a path to the field: a dot leads into a nested record and a zero-based
        // index into a list, so a wrong S in the second element of VN is "VN[1].S".
        const bool ok = JsonUtility::TryFromJson(c.text, s, &error, JsonRead::Strict);
        if (!c.field) {
            EXPECT_TRUE(ok) << error;
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, "\"" + std::string(c.field) + "\" has a value of the wrong type or range");
        ExpectSame(s, Filled());
        // The lenient read of the same text goes on past the field.
        Sample lenient;
        EXPECT_TRUE(JsonUtility::TryFromJson(c.text, lenient));
    }
}

TEST(JsonUtility, TextThatIsNotAnObjectFails) {
    // The root has to be an object. Other valid JSON, such as 42 or null, fails like broken text
    // does, and so does a good object with something after it.
    const char* texts[] = {"",      "   ",  "[1,2]", "[{\"I\":1}]",        "42",
                           "\"s\"", "null", "{bad",  R"({"I":1} trailing)"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Sample s = Filled();
        std::string error;
        EXPECT_FALSE(JsonUtility::TryFromJson(text, s, &error));
        EXPECT_FALSE(error.empty());
        ExpectSame(s, Filled());

        // Opened after the TryFromJson call, so the two errors counted below belong to
        // FromJsonOverwrite and FromJson.
        TestSupport::LogCapture log;
        EXPECT_FALSE(JsonUtility::FromJsonOverwrite(text, s));
        ExpectSame(s, Filled());
        // FromJson has no result to signal failure with and returns a default object instead.
        EXPECT_EQ(JsonUtility::ToJson(JsonUtility::FromJson<Sample>(text)), kDefaultSample);
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(log.Lines()[0].type, LogType::Error);
        EXPECT_EQ(log.Lines()[1].type, LogType::Error);
    }
}

TEST(JsonUtility, PrettyPrintIndentsByFourSpaces) {
    Sample s;
    s.V = {1};
    s.VV = {{"a"}};
    EXPECT_EQ(JsonUtility::ToJson(Inner{}, true), "{\n    \"A\": 1,\n    \"S\": \"x\"\n}");
    const std::string pretty = JsonUtility::ToJson(s, true);
    EXPECT_NE(pretty.find("\n    \"N\": {\n        \"A\": 1,\n        \"S\": \"x\"\n    },\n"),
              std::string::npos)
        << pretty;
    // An empty list stays on one line as [], while a filled one gets a line per element.
    EXPECT_NE(pretty.find("\n    \"V\": [\n        1\n    ],\n    \"VN\": [],\n"), std::string::npos)
        << pretty;
    Sample back;
    ASSERT_TRUE(JsonUtility::TryFromJson(pretty, back));
    // Indentation carries no data, so the compact texts of both objects must agree.
    EXPECT_EQ(JsonUtility::ToJson(back), JsonUtility::ToJson(s));
}

TEST(JsonUtility, PrivateFieldsAreDeclaredInsideTheRecord) {
    Hidden h;
    h.SetValue(11);
    // Not in the field list: the 99 is not written, and the 1 in the text read below is ignored,
    // so that object keeps its 4.
    h.notSerialized = 99;
    EXPECT_EQ(JsonUtility::ToJson(h), R"({"Value":11})");
    Hidden back;
    ASSERT_TRUE(JsonUtility::TryFromJson(R"({"Value":12,"notSerialized":1})", back));
    EXPECT_EQ(back.Value(), 12);
    EXPECT_EQ(back.notSerialized, 4);
}

TEST(JsonUtility, InvalidUtf8IsReplacedInsteadOfThrowing) {
    // The byte 0xFF never occurs in UTF-8. It is replaced by U+FFFD, whose bytes are EF BF BD.
    Inner in{1, "bad \xFF byte"};
    EXPECT_EQ(JsonUtility::ToJson(in), "{\"A\":1,\"S\":\"bad \xEF\xBF\xBD byte\"}");
}

}  // namespace
