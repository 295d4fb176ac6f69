/*
 * Plays the simulated consent flow from the information request through loading and showing a form
 * to the stored answer, and checks what ends up in PlayerPrefs. Knobs choose the region, failures
 * and automatic answers, so they are set before the step that reads them. Answers arrive through
 * callbacks while the world runs frames, which is why the helpers step frames before they look.
 * The stored consent string is unpacked by a small bit reader written here, so an error in the
 * encoder cannot hide behind the same error in a decoder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/ScriptPlayer.h"
#include "platform/engine/Application.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sim/Knobs.h"
#include "platform/sim/SimConsentPlatform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

using Platform::ConsentResult;
using Platform::ConsentStatus;
using Platform::SimConsentChoice;
using Platform::SimConsentPlatform;

namespace {

// Reads a TC string's core segment the way the standard lays it out, independently of the
// encoder: base64url to bits, then fields in order.
struct CoreBits {
    std::vector<bool> bits;
    // Position of the next unread bit; every read moves it on, so fields can only be taken in
    // order.
    size_t at = 0;
    explicit CoreBits(const std::string& tc) {
        // Further segments follow after a dot and are left out. Without a dot, find returns npos
        // and substr takes the whole string.
        const std::string core = tc.substr(0, tc.find('.'));
        for (char c : core) {
            int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                    : c >= 'a' && c <= 'z' ? c - 'a' + 26
                    : c >= '0' && c <= '9' ? c - '0' + 52
                    : c == '-'             ? 62
                    : c == '_'             ? 63
                                           : -1;
            EXPECT_GE(v, 0) << "not base64url: " << c;
            // Each character gives six bits, highest first. 'C' is 2 and becomes 000010, so a
            // string of version 2 starts with that letter.
            for (int b = 5; b >= 0; --b) bits.push_back(((v >> b) & 1) != 0);
        }
    }
    // Reads n bits as an unsigned number, highest bit first. The 36-bit fields are the reason for
    // the 64-bit result. Reading past the end makes at() throw, so a string that is too short
    // fails the test instead of yielding made-up values.
    int64_t Int(int n) {
        int64_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 1) | (bits.at(at++) ? 1 : 0);
        return v;
    }
    std::vector<int> Ids(int n) {
        std::vector<int> ids;
        // The first bit belongs to id 1, not 0: the bits 1, 0, 1 give the ids 1 and 3.
        for (int i = 1; i <= n; ++i)
            if (Int(1)) ids.push_back(i);
        return ids;
    }
    // Each letter is a six-bit distance from 'A', so "EN" is stored as 4 and 13. Two separate
    // statements fix the order of the two reads.
    std::string Letters() {
        std::string s;
        s += static_cast<char>('A' + Int(6));
        s += static_cast<char>('A' + Int(6));
        return s;
    }
};

// Holds only the fields that the tests compare; the others are read and dropped.
struct Decoded {
    int version, cmpId, policy;
    std::string language;
    std::vector<int> specialFeatures, purposes, vendors;
};

// The widths and their order come from the standard. A field nobody compares must still be read,
// because skipping one would shift all that follow.
Decoded Decode(const std::string& tc) {
    CoreBits r(tc);
    Decoded d{};
    d.version = static_cast<int>(r.Int(6));
    // The times of creation and last update, which differ from run to run and so are not compared.
    r.Int(36);
    r.Int(36);
    d.cmpId = static_cast<int>(r.Int(12));
    r.Int(12);  // cmp version
    r.Int(6);   // consent screen
    d.language = r.Letters();
    r.Int(12);  // vendor list version
    d.policy = static_cast<int>(r.Int(6));
    r.Int(1);
    r.Int(1);
    d.specialFeatures = r.Ids(12);
    d.purposes = r.Ids(24);
    r.Ids(24);  // legitimate interests
    r.Int(1);
    r.Letters();
    // The highest vendor id tells how many bits follow: with 755 as the highest, 755 bits are
    // read, even if a single one is set. With 0 the list is empty.
    const int maxVendor = static_cast<int>(r.Int(16));
    // A 1 here would announce ranges of ids instead of one bit per vendor, and this reader does
    // not handle that form.
    EXPECT_EQ(r.Int(1), 0) << "vendor consents as a bit field";
    d.vendors = r.Ids(maxVendor);
    return d;
}

class SimConsentPlatformTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Application::SetScreenSize(1080, 1920); }

    SimConsentPlatform& Sim() { return world.Module<SimConsentPlatform>(); }

    // Requests the consent information and waits for its answer.
    ConsentResult RequestInfo() {
        bool done = false;
        ConsentResult result;
        Sim().RequestConsentInfoUpdate({}, [&](ConsentResult r) {
            done = true;
            result = r;
        });
        // The wait ends after ten frames, so a request that is never answered fails the next check
        // instead of hanging the test.
        for (int i = 0; i < 10 && !done; ++i) world.RunFrames(1);
        EXPECT_TRUE(done);
        return result;
    }
    // Loads a form and shows it; the returned flag turns true when it has closed.
    std::shared_ptr<bool> LoadAndShow() {
        std::shared_ptr<Platform::IConsentForm> form;
        Sim().LoadConsentForm([&](std::shared_ptr<Platform::IConsentForm> f, ConsentResult) { form = f; });
        world.RunFrames(2);
        EXPECT_TRUE(form);
        // The flag is shared because the form closes long after this function has returned; a
        // captured local would be gone by then.
        auto closed = std::make_shared<bool>(false);
        // A result that converts to true is an error, so the flag is set only when the form closed
        // without one.
        if (form) form->Show([closed](ConsentResult r) { *closed = !r; });
        return closed;
    }

    TestSupport::TestWorld world;
};

TEST_F(SimConsentPlatformTest, TcStringOfEachChoiceDecodesToItsPurposesAndVendors) {
    struct Case {
        SimConsentChoice choice;
        std::vector<int> purposes;
        std::vector<int> specialFeatures;
        std::vector<int> vendors;
        std::string additional;
    };
    const std::vector<Case> cases{
        {SimConsentChoice::AcceptAll,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         {1, 2},
         {1, 28, 755},
         "2~1.35.41.101~dv."},
        {SimConsentChoice::RejectAll, {}, {}, {}, "2~~dv."},
        {SimConsentChoice::Custom, {1, 7, 8, 9, 10}, {}, {755}, "2~~dv."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Platform::SimConsentChoiceName(c.choice)));
        // All cases run in one world, so the stored answer of the case before is wiped first and
        // Reset then makes the simulation start over. Otherwise the status could already be
        // Obtained before the form is shown.
        Engine::PlayerPrefs::DeleteAll();
        Platform::Knobs::Set("consent.required", true);
        Sim().Reset();
        EXPECT_FALSE(RequestInfo());
        EXPECT_EQ(Sim().GetConsentStatus(), ConsentStatus::Required);
        auto closed = LoadAndShow();
        // Stops here if no form is up, since the choice below is an answer to that form.
        ASSERT_TRUE(Sim().IsFormShowing());
        ASSERT_TRUE(Sim().Choose(c.choice));
        // The close callback is looked for only after two frames; the flag is not expected to
        // change inside Choose.
        world.RunFrames(2);
        EXPECT_TRUE(*closed);
        EXPECT_EQ(Sim().GetConsentStatus(), ConsentStatus::Obtained);

        const std::string tc = Engine::PlayerPrefs::GetString("IABTCF_TCString");
        ASSERT_FALSE(tc.empty());
        const Decoded d = Decode(tc);
        EXPECT_EQ(d.version, 2);
        EXPECT_EQ(d.cmpId, SimConsentPlatform::kCmpId);
        EXPECT_EQ(d.language, "EN");
        EXPECT_EQ(d.policy, 4);
        EXPECT_EQ(d.purposes, c.purposes);
        EXPECT_EQ(d.specialFeatures, c.specialFeatures);
        EXPECT_EQ(d.vendors, c.vendors);
        // The default of -1 tells a missing key apart from a stored 0.
        EXPECT_EQ(Engine::PlayerPrefs::GetInt("IABTCF_gdprApplies", -1), 1);
        EXPECT_EQ(Engine::PlayerPrefs::GetString("IABTCF_AddtlConsent"), c.additional);
    }
}

TEST_F(SimConsentPlatformTest, ScriptTapOnTheFormAnswersItAndNothingUnderneathIsTouched) {
    world.CreateGameObject("EventSystem")->AddComponent<Engine::EventSystem>();
    // A game button right under the form's "reject all" button.
    Engine::GameObject* game = Engine::UI::CreateCanvas("Game", 0);
    Engine::GameObject* under = Engine::UI::CreateObject("Under", game->GetTransform());
    // The button covers the whole 1080 by 1920 screen, so a tap that slips through the form lands
    // on it wherever it happens.
    Engine::UI::Rect(under)->SetSizeDelta({1080, 1920});
    under->AddComponent<Engine::Image>()->SetRaycastTarget(true);
    int gameClicks = 0;
    auto sub = under->AddComponent<Engine::Button>()->OnClick().Subscribe([&] { ++gameClicks; });

    TestSupport::TraceLines trace;
    Platform::Knobs::Set("consent.required", true);
    RequestInfo();
    auto closed = LoadAndShow();
    world.RunFrames(1);
    // Checked before the script starts, so a renamed button fails here with a clear cause and not
    // as a tap that finds nothing.
    ASSERT_NE(Platform::ScriptPlayer::FindByPath("ConsentForm/Card/RejectAll"), nullptr);

    std::vector<nlohmann::json> steps;
    std::string why;
    ASSERT_TRUE(Platform::ScriptPlayer::Parse(R"([{"tap": "ConsentForm/Card/RejectAll"}])", steps, &why))
        << why;
    world.CreateGameObject("player")->AddComponent<Platform::ScriptPlayer>()->Play(std::move(steps));
    // The script advances with the frames; ten leave time for the tap, the answer and the closing.
    world.RunFrames(10);

    EXPECT_TRUE(*closed);
    EXPECT_FALSE(Sim().IsFormShowing());
    EXPECT_EQ(Platform::ScriptPlayer::FindByPath("ConsentForm"), nullptr);
    EXPECT_EQ(gameClicks, 0);
    // Find gives the position of a matching trace line, so 0 is already a hit. The order of the
    // three events is not checked.
    EXPECT_GE(trace.Find({{"kind", "consent"}, {"event", "choice"}, {"choice", "reject_all"}}), 0);
    EXPECT_GE(trace.Find({{"kind", "consent"}, {"event", "tcf_written"}}), 0);
    EXPECT_GE(trace.Find({{"kind", "consent"}, {"event", "closed"}}), 0);
    // Rejecting still writes a full consent string, only with no purposes in it.
    EXPECT_TRUE(Decode(Engine::PlayerPrefs::GetString("IABTCF_TCString")).purposes.empty());
}

TEST_F(SimConsentPlatformTest, KnobChoiceAnswersTheFormAfterHalfASecond) {
    Platform::Knobs::Set("consent.required", true);
    Platform::Knobs::Set("consent.choice", "custom");
    RequestInfo();
    auto closed = LoadAndShow();
    // 0.4 seconds is before the automatic answer and 0.6 after it, so the two checks enclose the
    // half second without depending on an exact frame.
    world.RunSeconds(0.4);
    EXPECT_TRUE(Sim().IsFormShowing());
    world.RunSeconds(0.2);
    EXPECT_TRUE(*closed);
    EXPECT_EQ(Decode(Engine::PlayerPrefs::GetString("IABTCF_TCString")).purposes,
              SimConsentPlatform::PurposesOf(SimConsentChoice::Custom));
}

TEST_F(SimConsentPlatformTest, InformationRequestFollowsItsKnobs) {
    // Outside a consent region: nothing to ask, no form.
    EXPECT_FALSE(RequestInfo());
    // The knob for required consent is left alone here, so this also pins what the simulation does
    // by default.
    EXPECT_EQ(Sim().GetConsentStatus(), ConsentStatus::NotRequired);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("IABTCF_gdprApplies", -1), 0);
    EXPECT_FALSE(Sim().IsConsentFormAvailable());
    bool loadFailed = false;
    Sim().LoadConsentForm(
        [&](std::shared_ptr<Platform::IConsentForm> f, ConsentResult r) { loadFailed = !f && r; });
    world.RunFrames(2);
    EXPECT_TRUE(loadFailed);

    Platform::Knobs::Set("consent.info", "fail");
    // Clears the NotRequired status from the first part, so that Unknown below is the outcome of
    // the failed request.
    Sim().Reset();
    EXPECT_TRUE(RequestInfo());
    EXPECT_EQ(Sim().GetConsentStatus(), ConsentStatus::Unknown);

    Platform::Knobs::Set("consent.info", "never");
    bool answered = false;
    // Called directly, because the RequestInfo helper treats a missing answer as a test failure
    // and here silence is what is expected.
    Sim().RequestConsentInfoUpdate({}, [&](ConsentResult) { answered = true; });
    world.RunSeconds(30);
    EXPECT_FALSE(answered);
}

TEST_F(SimConsentPlatformTest, FormLoadsFailAsManyTimesAsTheKnobSays) {
    Platform::Knobs::Set("consent.required", true);
    // The first two loads use up the failures and the third succeeds.
    Platform::Knobs::Set("consent.form_load_failures", 2);
    RequestInfo();
    std::vector<bool> loaded;
    for (int i = 0; i < 3; ++i) {
        Sim().LoadConsentForm([&](std::shared_ptr<Platform::IConsentForm> f, ConsentResult) {
            loaded.push_back(f != nullptr);
        });
        // Every load gets its frames before the next one starts, so the results are collected in
        // the order of the requests.
        world.RunFrames(2);
    }
    EXPECT_EQ(loaded, (std::vector<bool>{false, false, true}));
}

TEST_F(SimConsentPlatformTest, NextRunReadsTheStoredChoiceBack) {
    Platform::Knobs::Set("consent.required", true);
    RequestInfo();
    auto closed = LoadAndShow();
    Sim().Choose(SimConsentChoice::AcceptAll);
    world.RunFrames(2);
    ASSERT_TRUE(*closed);
    // A second instance takes the part of the next start of the app. It makes no information
    // request, so its status can only come from what the first one stored.
    SimConsentPlatform nextRun(world);
    EXPECT_EQ(nextRun.GetConsentStatus(), ConsentStatus::Obtained);
    // Once a choice exists, the player must be able to change it, so an entry to the privacy
    // options is required.
    EXPECT_EQ(nextRun.GetPrivacyOptionsRequirementStatus(),
              Platform::PrivacyOptionsRequirementStatus::Required);
}

}  // namespace
