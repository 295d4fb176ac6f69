/*
 * Checks the parser that turns a JSON report of thread call stacks into a title, a device and a
 * printable stack trace. Parse returns an empty result and fills in a reason when the text is
 * refused; absent fields are no ground for refusal, wrong types and excessive size or depth are.
 */
#include <gtest/gtest.h>

#include <string>

#include "sdk/health/AnrCheckerData.h"

using OrvixSDK::Module::Anr::AnrCheckerData;

namespace {

TEST(AnrCheckerData, TwoThreadsWithTwoFramesMakeTwoLines) {
    const std::string text = R"({"title":"t","device":"Pixel 7","name":"n","callstacks":[
        {"name":"main","state":"BLOCKED","supervised":true,"stack":[
            {"func":"Foo.Bar","file":"Foo.java","line":12},{"func":"Looper.loop","file":"Looper.java","line":3}]},
        {"name":"worker","state":"RUNNABLE","supervised":false,"stack":[
            {"func":"a","file":"b","line":1},{"func":"c","file":"d","line":2}]}]})";
    std::string why;
    auto data = AnrCheckerData::Parse(text, &why);
    ASSERT_TRUE(data) << why;
    EXPECT_EQ(data->GetTitle(), "main");  // the first thread's name, not "title"
    EXPECT_EQ(data->GetDevice(), "Pixel 7");
    // One line per thread. Each frame ends in "; ", which is why a space stands before the line
    // break.
    EXPECT_EQ(data->GetStackTrace(),
              "main:BLOCKED; isSupervised:True; StackTrace: Foo.Bar Foo.java:12; Looper.loop Looper.java:3; \n"
              "worker:RUNNABLE; isSupervised:False; StackTrace: a b:1; c d:2; \n");
}

TEST(AnrCheckerData, MissingFieldsKeepTheirDefaults) {
    struct Case {
        const char* text;
        const char* title;
        const char* device;
        const char* stack;
    };
    const Case cases[] = {
        {"{}", "", "", ""},
        {R"({"device":"d"})", "", "d", ""},
        {R"({"callstacks":[]})", "", "", ""},
        {R"({"callstacks":[{}]})", "", "", ":; isSupervised:False; StackTrace: \n"},
        {R"({"callstacks":[{"name":"main","stack":[{}]}]})", "main", "", "main:; isSupervised:False; StackTrace:  :0; \n"},
        {R"({"callstacks":[{"name":"main","state":null}],"device":null})", "main", "", "main:; isSupervised:False; StackTrace: \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        auto data = AnrCheckerData::Parse(c.text, &why);
        ASSERT_TRUE(data) << why;
        EXPECT_EQ(data->GetTitle(), c.title);
        EXPECT_EQ(data->GetDevice(), c.device);
        EXPECT_EQ(data->GetStackTrace(), c.stack);
    }
}

TEST(AnrCheckerData, MalformedReportsAreRefusedWithAReason) {
    struct Case {
        // A std::string, because the last two cases are built at run time.
        std::string text;
        // For a field of the wrong kind this is its path, with indexes counted from 0.
        const char* reason;  // a part of the reason
    };
    // A line must be an integer: 1.5 is refused, and so is 99999999999, which does not fit in 32
    // bits. The hundred nested arrays must fail for their depth, not for the wrong top level, and
    // the last text exceeds the size bound with a string of 2 << 20 = 2097152 characters.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"callstacks\": [", "not valid JSON"},
        {"not json", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {"\"text\"", "not a JSON object"},
        {R"({"device": 5})", "report.device"},
        {R"({"callstacks": {}})", "report.callstacks"},
        {R"({"callstacks": [3]})", "callstacks[0]"},
        {R"({"callstacks": [{"supervised": "yes"}]})", "callstacks[0].supervised"},
        {R"({"callstacks": [{"stack": [{"line": "12"}]}]})", "callstacks[0].stack[0].line"},
        {R"({"callstacks": [{"stack": [{"line": 1.5}]}]})", "callstacks[0].stack[0].line"},
        {R"({"callstacks": [{"stack": [{"line": 99999999999}]}]})", "callstacks[0].stack[0].line"},
        {R"({"callstacks": [{"stack": ["frame"]}]})", "callstacks[0].stack[0]"},
        {std::string(100, '[') + std::string(100, ']'), "deeper"},
        {"{\"device\":\"" + std::string(size_t{2} << 20, 'x') + "\"}", "bytes"},
    };
    for (const Case& c : cases) {
        // Cut short, because the last case would put two million characters into the trace.
        SCOPED_TRACE(c.text.substr(0, 80));
        std::string why;
        EXPECT_FALSE(AnrCheckerData::Parse(c.text, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(AnrCheckerData, ALargeReportWithinTheBoundsParses) {
    std::string frames;
    // The comma goes before every frame but the first. Line numbers run from 0 to 4999, so the
    // last one shows that no frame was dropped and that their order was kept.
    for (int i = 0; i < 5000; ++i) frames += (i ? "," : "") + std::string(R"({"func":"f","file":"g","line":)") + std::to_string(i) + "}";
    const std::string text = R"({"callstacks":[{"name":"main","stack":[)" + frames + "]}]}";
    std::string why;
    auto data = AnrCheckerData::Parse(text, &why);
    ASSERT_TRUE(data) << why;
    // Fatal, because the next lines index the first thread.
    ASSERT_EQ(data->callstacks.size(), 1u);
    EXPECT_EQ(data->callstacks[0].stack.size(), 5000u);
    EXPECT_EQ(data->callstacks[0].stack.back().line, 4999);
}

}  // namespace
