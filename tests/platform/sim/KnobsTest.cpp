/*
 * Feeds name=value texts to the knob registry and checks which are taken, which are refused and in
 * what words, then holds the declared knobs against their help texts and the scripting doc. The
 * registry is reached through static calls, so the knob declared in the first test can still be
 * there when the last one walks the list. That one therefore passes over names that start with
 * "test.".
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "platform/sim/Knobs.h"
#include "support/ContentPath.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using Platform::KnobKind;
using Platform::Knobs;

namespace {

TEST(Knobs, AssignmentsAreCheckedAgainstTheDeclaredKindAndRange) {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    Knobs::Declare({.name = "test.rate", .kind = KnobKind::Number, .min = 0, .max = 1, .choices = {}, .help = "a share"});
    struct Case {
        const char* text;
        bool ok;
        const char* reason;  // part of the refusal
    };
    // The order matters, because the checks after the loop read what the last accepted text of
    // each knob left behind. Both ends of the range count as inside, so 1 is taken. 1e999 is too
    // large for a double and still gets the ordinary range refusal.
    const Case cases[] = {
        {"network=false", true, ""},
        {"notifications.permission=denied", true, ""},  // a plain string when not JSON
        {"notifications.permission=\"granted\"", true, ""},
        {"test.rate=0.25", true, ""},
        {"test.rate=1", true, ""},
        {"network", false, "name=value"},
        {"=true", false, "name=value"},
        {"netwrok=false", false, "unknown knob 'netwrok' (known: "},
        {"network=1", false, "knob 'network' takes true or false, not 1"},
        {"network=maybe", false, "takes true or false"},
        {"notifications.permission=ask", false, "takes one of \"granted\", \"denied\", not \"ask\""},
        {"notifications.permission=true", false, "takes one of"},
        {"test.rate=1.5", false, "knob 'test.rate' takes a number from 0 to 1, not 1.5"},
        {"test.rate=-0.1", false, "a number from 0 to 1"},
        {"test.rate=1e999", false, "a number from 0 to 1"},
        {"test.rate=\"half\"", false, "a number from 0 to 1"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(Knobs::SetFromText(c.text, &why), c.ok) << c.text << ": " << why;
        if (!c.ok) {
            // Only a part of the message is compared, so a case can stop before the list of known
            // names, which grows with every new knob.
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << ": " << why;
        }
    }
    EXPECT_EQ(Knobs::Get("network"), nlohmann::json(false));
    EXPECT_EQ(Knobs::Get("notifications.permission"), nlohmann::json("granted"));
    // 0.25 and then 1 were accepted; the four refused texts after them must not have touched the
    // value.
    EXPECT_EQ(Knobs::Get("test.rate"), nlohmann::json(1)) << "a refused value leaves the last good one";
    EXPECT_FALSE(Knobs::Get("netwrok")) << "a refused name is not set";
    EXPECT_TRUE(log.Contains("unknown knob 'netwrok'")) << "a refusal is logged";
}

TEST(Knobs, TheSimulationsDeclareTheKnobsTheyRead) {
    for (const char* name : {"network", "notifications.permission"}) {
        const Platform::KnobSpec* spec = Knobs::Find(name);
        // Stops the test here, because the next line reads through the pointer.
        ASSERT_NE(spec, nullptr) << name;
        EXPECT_FALSE(spec->help.empty()) << name;
    }
    EXPECT_EQ(Knobs::Find("network")->kind, KnobKind::Boolean);
}

// The knob table in docs/SCRIPTING.md names every declared knob with its values, so the docs
// cannot fall behind the registry.
TEST(Knobs, TheScriptingDocListsEveryDeclaredKnob) {
    // Goes two directories up from the content assets and then into docs, so moving either of them
    // breaks this path.
    const std::filesystem::path doc = std::filesystem::path(TestSupport::ContentAssetsDirectory())
                                          .parent_path()
                                          .parent_path() /
                                      "docs" / "SCRIPTING.md";
    const std::string text = TestSupport::TempDir::Read(doc);
    // An unreadable doc ends the test with its path instead of reporting every knob as missing.
    ASSERT_FALSE(text.empty()) << doc;
    for (const Platform::KnobSpec& spec : Knobs::Declared()) {
        if (spec.name.rfind("test.", 0) == 0) continue;  // declared by the test above
        // The row holds the description made from the spec as well as the name, so a changed range
        // or list of choices also calls for an edit of the doc.
        const std::string row = "| `" + spec.name + "` | " + Knobs::Describe(spec) + " |";
        EXPECT_NE(text.find(row), std::string::npos) << "docs/SCRIPTING.md lacks the row starting " << row;
    }
}

}  // namespace
