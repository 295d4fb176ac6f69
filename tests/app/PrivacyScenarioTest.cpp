// A first launch goes through the SDK's privacy popup and, where the player must choose, the
// consent platform's form, before the game is playable; the choice is stored where the analytics
// adapters read it, and a relaunch shows neither again. Each case plays a fresh data folder through
// the real pointer, as a player does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameSession.h"
#include "platform/prefs/FilePrefsStore.h"
#include "sdk/privacy/gpp/TcfEuV2.h"
#include "support/TempDir.h"
#include "support/TraceLines.h"

namespace {

using nlohmann::json;
using TestSupport::TraceLines;

const std::string kContinue = "PrivacyPolicy/SafeArea/Window/Popup/AcceptButton";

struct Launch {
    std::vector<json> script;
    std::vector<std::string> knobs;
};

// One run of the game on `dir`; the trace lines it wrote.
std::vector<json> Launched(const std::filesystem::path& dir, const Launch& launch, int64_t frames = 600) {
    TraceLines trace;
    Content::SessionOptions options;
    options.dataDir = dir;
    options.seed = 7;
    options.maxFrames = frames;
    options.knobs = launch.knobs;
    options.knobs.push_back("ads.fill_rate.app_open=0");  // no start-up app-open ad in the way
    if (!launch.script.empty()) options.script = launch.script;
    Content::RunSession(std::move(options));
    return trace.lines;
}

// The index of the first line whose fields all match, or -1.
int Find(const std::vector<json>& lines, const json& fields) {
    for (size_t i = 0; i < lines.size(); ++i) {
        bool match = true;
        for (auto it = fields.begin(); it != fields.end() && match; ++it)
            match = lines[i].contains(it.key()) && lines[i][it.key()] == it.value();
        if (match) return static_cast<int>(i);
    }
    return -1;
}

std::string StoredString(const std::filesystem::path& dir, std::string_view key) {
    Engine::FilePrefsStore store(dir);
    const Engine::PrefsValue* v = store.Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string();
}

int StoredInt(const std::filesystem::path& dir, std::string_view key) {
    Engine::FilePrefsStore store(dir);
    const Engine::PrefsValue* v = store.Find(key);
    const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : 0;
}

struct Region {
    const char* name;
    bool consentRequired;
    const char* button;       // the consent form's button the player taps (none outside the region)
    const char* description;  // the popup's text
    bool purposesConsented;   // what the stored TC string says of purpose 1
};

class FirstLaunch : public ::testing::TestWithParam<Region> {};

TEST_P(FirstLaunch, PopupThenFormThenTheGameAndNeitherAgainOnRelaunch) {
    const Region& r = GetParam();
    TestSupport::TempDir dir;
    Launch first;
    first.knobs = {std::string("consent.required=") + (r.consentRequired ? "true" : "false")};
    first.script = {{{"wait", 1.0}}, {{"tap", kContinue}}, {{"wait", 1.0}}};
    if (r.button) first.script.push_back({{"tap", std::string("ConsentForm/Card/") + r.button}});
    first.script.push_back({{"wait", 2.0}});
    const std::vector<json> lines = Launched(dir.Path(), first);

    const int shown = Find(lines, {{"kind", "privacy"}, {"event", "shown"}});
    ASSERT_GE(shown, 0) << r.name << ": the popup shows at the first launch";
    EXPECT_EQ(lines[static_cast<size_t>(shown)]["description"], r.description) << r.name;
    const int accepted = Find(lines, {{"kind", "privacy"}, {"event", "accepted"}});
    ASSERT_GT(accepted, shown) << r.name;
    const int root = Find(lines, {{"kind", "boot"}, {"step", "root_created"}});
    ASSERT_GT(root, accepted) << r.name << ": the game is not playable before Continue";
    // The analytics module starts after the privacy module: nothing is reported before the choice.
    const int choice = Find(lines, {{"kind", "consent"}, {"event", "choice"}});
    const int settled = r.consentRequired ? choice : accepted;
    ASSERT_GE(settled, 0) << r.name;
    const int firstReport = Find(lines, {{"kind", "report"}});
    if (firstReport >= 0) {
        EXPECT_GT(firstReport, settled) << r.name;
    }

    EXPECT_EQ(StoredInt(dir.Path(), "OrvixGDPR"), 1) << r.name;
    EXPECT_EQ(StoredInt(dir.Path(), "OrvixTcfGDPR"), r.consentRequired ? 1 : 0) << r.name;
    if (r.consentRequired) {
        EXPECT_GT(root, choice) << r.name << ": the form is answered before the game starts";
        EXPECT_EQ(StoredInt(dir.Path(), "IABTCF_gdprApplies"), 1) << r.name;
        std::vector<bool> purposes;
        std::string why;
        ASSERT_TRUE(Gpp::Encoder::TcfEuV2::TryGetPurposeConsents(StoredString(dir.Path(), "IABTCF_TCString"),
                                                                 purposes, &why))
            << r.name << ": " << why;
        ASSERT_FALSE(purposes.empty()) << r.name;
        EXPECT_EQ(purposes[0], r.purposesConsented) << r.name << ": purpose 1 as the player chose";
    } else {
        EXPECT_EQ(Find(lines, {{"kind", "consent"}, {"event", "form_shown"}}), -1) << r.name;
    }

    // The relaunch goes straight into the game.
    const std::vector<json> again = Launched(dir.Path(), Launch{}, 120);
    EXPECT_EQ(Find(again, {{"kind", "privacy"}, {"event", "shown"}}), -1) << r.name;
    EXPECT_EQ(Find(again, {{"kind", "consent"}, {"event", "form_shown"}}), -1) << r.name;
    EXPECT_GE(Find(again, {{"kind", "boot"}, {"step", "root_created"}}), 0) << r.name;
}

INSTANTIATE_TEST_SUITE_P(Regions, FirstLaunch,
                         ::testing::Values(Region{"outside the consent region", false, nullptr, "default",
                                                  false},
                                           Region{"inside, accept all", true, "AcceptAll", "tcf", true},
                                           Region{"inside, reject all", true, "RejectAll", "tcf", false}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// A consent information request that never answers does not keep the player out: the consent
// manager gives up after its time-out and the game starts behind the popup.
TEST(FirstLaunchConsentTimeout, TheGameStillStarts) {
    TestSupport::TempDir dir;
    Launch first;
    first.knobs = {"consent.required=true", "consent.info=never"};
    first.script = {{{"wait", 12.0}}, {{"tap", kContinue}}, {{"wait", 2.0}}};
    const std::vector<json> lines = Launched(dir.Path(), first, 60 * 20);
    EXPECT_GE(Find(lines, {{"kind", "privacy"}, {"event", "accepted"}}), 0);
    EXPECT_GE(Find(lines, {{"kind", "boot"}, {"step", "root_created"}}), 0);
    EXPECT_EQ(StoredInt(dir.Path(), "OrvixGDPR"), 1);
}

}  // namespace
