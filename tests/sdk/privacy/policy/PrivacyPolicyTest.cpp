/*
 * Runs the SDK's start-up in a simulated world and checks the privacy popup that holds it up until
 * Continue is pressed. A test first sets preferences, screen size and the settings folder and may
 * bind a consent double. It then calls ConfigureModules and Orvix::Initialize, in that order.
 * Nothing moves on by itself after that: the tests advance frames by hand, find the popup by its
 * object name and tap at screen positions. Results are read from the stored keys, the double's
 * counters and the record of loaded web pages.
 */
#include <gtest/gtest.h>

#include "platform/backends/ScriptPlayer.h"
#include "platform/engine/Application.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sim/SimWebView.h"
#include "sdk/OrvixModules.h"
#include "sdk/core/DeviceServices.h"
#include "sdk/core/IConsentManager.h"
#include "sdk/core/Orvix.h"
#include "sdk/core/Settings.h"
#include "sdk/privacy/policy/OrvixPrivacyPolicy.h"
#include "sdk/privacy/policy/PrivacyPolicyController.h"
#include "sdk/privacy/policy/PrivacyPolicyService.h"
#include "sdk/privacy/policy/PrivacyWindowView.h"
#include "support/ContentPath.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;
using namespace OrvixSDK::Module::PrivacyPolicy;

namespace {

// A consent manager that reports what the test says and counts what the popup calls.
class ConsentDouble final : public IConsentManager {
public:
    // Answers the SDK gets, set by a test before start-up. In the first-launch cases
    // mutableConsent decides between the default and the TCF description.
    bool mutableConsent = false, required = false, privacySettings = false;
    int initialized = 0, initialFormShown = 0, updateForms = 0, resets = 0;
    // Sampled while the consent form is being shown. It starts as false, so it proves something
    // only together with initialFormShown being 1.
    bool popupWasUpWhenFormShown = false;

    SdkEvent<>& OnConsentStatusUpdate() override { return _status; }
    SdkEvent<>& OnConsentFormShowed() override { return _showed; }
    SdkEvent<>& OnConsentFormClosed() override { return _closed; }
    std::string PluginVersion() const override { return "test"; }
    bool IsUserConsentRequired() const override { return required; }
    bool IsUserConsentMutable() const override { return mutableConsent; }
    bool IsConsentFormAvailable() const override { return true; }
    bool IsPrivacySettingsAvailable() const override { return privacySettings; }
    // Finishes without waiting for a frame, as do the other routines here, so the double adds no
    // delay of its own to start-up.
    Engine::Routine Initialize() override {
        ++initialized;
        co_return;
    }
    Engine::Routine LoadConsentForm() override { co_return; }
    Engine::Routine ShowInitialConsentForm() override {
        ++initialFormShown;
        // The lookup has to happen here: by the time a test can check, the popup is gone in either
        // case.
        popupWasUpWhenFormShown = Engine::World::Current().Find("PrivacyPolicy") != nullptr;
        co_return;
    }
    void TryShowUpdateConsentForm() override { ++updateForms; }
    void ResetConsentStatus() override { ++resets; }

private:
    // Handed out by reference, so a test that invokes OnConsentFormClosed on the double reaches
    // whoever subscribed through the SDK.
    SdkEvent<> _status, _showed, _closed;
};

class PrivacyPopup : public ::testing::Test {
protected:
    TestSupport::TestWorld world;

    // Runs before each test and leaves the SDK unstarted, so a test can still change the screen or
    // register texts before it calls Launch.
    void SetUp() override {
        world.UseMemoryPrefs();
        Engine::Application::SetScreenSize(1080, 1920);
        SettingsAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory() + "/sdk");
    }

    // Starts the SDK as the app does and runs until the popup is up (or start-up ended).
    void Launch(std::shared_ptr<ConsentDouble> consent = nullptr) {
        // Bound ahead of ConfigureModules and Initialize so that start-up finds it. The test keeps
        // its own shared pointer to read the counters later. With the default null nothing is
        // bound, which is the setup without a consent manager.
        if (consent) Orvix::ServiceLocator().Bind<IConsentManager>(std::shared_ptr<IConsentManager>(consent));
        ConfigureModules();
        Orvix::Initialize();
        // Gives up after 30 frames, so a start-up that never gets anywhere fails the test instead
        // of hanging it. Two more frames follow in every case, which makes 32 at most.
        for (int i = 0; i < 30 && !Controller() && !Orvix::IsInitialized(); ++i) world.RunFrames(1);
        world.RunFrames(2);
    }
    // Searches again on each call and gives null while no popup exists, so callers check the
    // result before they use it.
    PrivacyPolicyController* Controller() const {
        Engine::GameObject* go = world.Find("PrivacyPolicy");
        return go ? go->GetComponent<PrivacyPolicyController>() : nullptr;
    }
    // Taps the screen point of the component's object instead of calling its handler, so the press
    // takes the same way as a finger. A failed ASSERT leaves only this helper: the calling test
    // goes on with its next line.
    void Press(Engine::Component* c) {
        ASSERT_NE(c, nullptr);
        auto at = Platform::ScriptPlayer::ScreenPointOf(*c->GetGameObject());
        ASSERT_TRUE(at.has_value());
        world.Tap(*at);
    }
    void PressContinue() {
        Engine::GameObject* root = world.Find("PrivacyPolicy");
        ASSERT_NE(root, nullptr);
        // The path scripts use, whichever window is shown.
        Engine::Transform* accept = root->GetTransform()->Find("SafeArea/Window/Popup/AcceptButton");
        ASSERT_NE(accept, nullptr);
        // The path must lead to the button of the visible window. A hidden window's button at the
        // same path would fail here instead of giving a tap without effect.
        ASSERT_TRUE(accept->GetGameObject()->ActiveInHierarchy());
        Press(accept->GetGameObject()->GetComponent<Engine::Button>());
        world.RunFrames(5);
    }
};

// Each case starts from nothing, checks the text, lets time pass, presses Continue and then checks
// the stored keys. Having accepted before does not suppress the popup when consent is mutable: the
// fourth case has OrvixGDPR set and is still asked, with its own description.
TEST(PrivacyPopupCases, FirstLaunchShowsTheRightDescriptionAndContinueStoresTheRightKeys) {
    // The cases hold pointers into this object, so it has to outlive the table.
    const PrivacyPolicyTexts texts;
    struct Case {
        const char* name;
        bool consentManager, mutableConsent, acceptedBefore;
        const std::string* description;
        bool tcfKey;
    } cases[] = {
        {"outside the consent region, no consent manager", false, false, false, &texts.DefaultDescription, false},
        {"outside the consent region, consent not mutable", true, false, false, &texts.DefaultDescription, false},
        {"inside the consent region", true, true, false, &texts.TcfDescription, true},
        {"accepted before the consent form applied", true, true, true, &texts.DefaultToTcfDescription, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a world of its own. The OrvixGDPR key stored at the end of the first
        // case would otherwise keep the popup from appearing in the second.
        TestSupport::TestWorld w;
        w.UseMemoryPrefs();
        Engine::Application::SetScreenSize(1080, 1920);
        SettingsAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory() + "/sdk");
        // Only the plain key is stored, not OrvixTcfGDPR; this is the state that leads to
        // DefaultToTcfDescription.
        if (c.acceptedBefore) Engine::PlayerPrefs::SetInt("OrvixGDPR", 1);
        // Made in every case but bound only when the case asks for it. In the first case it stays
        // unknown to the SDK, so its counters remain 0.
        auto consent = std::make_shared<ConsentDouble>();
        consent->mutableConsent = c.mutableConsent;
        consent->required = c.mutableConsent;
        if (c.consentManager) Orvix::ServiceLocator().Bind<IConsentManager>(std::shared_ptr<IConsentManager>(consent));
        ConfigureModules();
        Orvix::Initialize();
        w.RunFrames(10);
        Engine::GameObject* root = w.Find("PrivacyPolicy");
        ASSERT_NE(root, nullptr);
        auto* controller = root->GetComponent<PrivacyPolicyController>();
        ASSERT_NE(controller->ShownWindow(), nullptr);
        EXPECT_EQ(controller->ShownWindow()->Description()->GetText(), *c.description);
        EXPECT_EQ(controller->ShownWindow()->Header()->GetText(), texts.Header);
        // The SDK waits on Continue: no time-out.
        w.RunSeconds(30);
        // After 30 simulated seconds without a press, start-up is still held and the consent form
        // has not been shown.
        EXPECT_FALSE(Orvix::IsInitialized());
        EXPECT_EQ(consent->initialFormShown, 0);

        Engine::Transform* accept = root->GetTransform()->Find("SafeArea/Window/Popup/AcceptButton");
        ASSERT_NE(accept, nullptr);
        auto at = Platform::ScriptPlayer::ScreenPointOf(*accept->GetGameObject());
        ASSERT_TRUE(at.has_value());
        w.Tap(*at);
        // Start-up needs some frames after the tap; the loop ends as soon as it is done and allows
        // 60 at most.
        for (int i = 0; i < 60 && !Orvix::IsInitialized(); ++i) w.RunFrames(1);
        EXPECT_TRUE(Orvix::IsInitialized());
        EXPECT_EQ(Engine::PlayerPrefs::GetInt("OrvixGDPR"), 1);
        // OrvixGDPR is stored in every case, OrvixTcfGDPR only in the two with mutable consent.
        EXPECT_EQ(Engine::PlayerPrefs::HasKey("OrvixTcfGDPR"), c.tcfKey);
        EXPECT_EQ(w.Find("PrivacyPolicy"), nullptr);
        // Holds for the second case too: the initial form is requested from a bound manager even
        // when consent is neither required nor mutable.
        if (c.consentManager) {
            EXPECT_EQ(consent->initialized, 1);
            // The consent form follows the popup, never under it.
            EXPECT_EQ(consent->initialFormShown, 1);
            EXPECT_FALSE(consent->popupWasUpWhenFormShown);
        }
    }
}

// The counterpart of the first-launch cases: the plain key is enough while consent is not mutable,
// and both keys are needed once it is.
TEST(PrivacyPopupCases, RelaunchAfterAcceptingShowsNothing) {
    struct Case {
        const char* name;
        bool gdpr, tcf, mutableConsent;
    } cases[] = {
        {"plain key, no consent requirement", true, false, false},
        {"both keys, inside the consent region", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TestWorld w;
        w.UseMemoryPrefs();
        SettingsAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory() + "/sdk");
        if (c.gdpr) Engine::PlayerPrefs::SetInt("OrvixGDPR", 1);
        if (c.tcf) Engine::PlayerPrefs::SetInt("OrvixTcfGDPR", 1);
        auto consent = std::make_shared<ConsentDouble>();
        consent->mutableConsent = c.mutableConsent;
        Orvix::ServiceLocator().Bind<IConsentManager>(std::shared_ptr<IConsentManager>(consent));
        ConfigureModules();
        Orvix::Initialize();
        bool everShown = false;
        for (int i = 0; i < 60 && !Orvix::IsInitialized(); ++i) {
            w.RunFrames(1);
            // Looked up after every frame, because a popup that came and went during start-up
            // would be missed by one check at the end.
            everShown = everShown || w.Find("PrivacyPolicy");
        }
        EXPECT_TRUE(Orvix::IsInitialized());
        EXPECT_FALSE(everShown);
    }
}

// The width left after the insets decides, not the ratio of the sides: the screen is 900 high
// throughout, so it is always taller than wide. A 500 wide screen with a left inset of 19 leaves
// 481 and is landscape; an inset of 20 leaves 480 and is portrait.
TEST(PrivacyPopupCases, SafeAreaOf481UnitsIsLandscapeAnd480IsPortrait) {
    struct Case {
        int width;
        float insetLeft;
        bool landscape;
    } cases[] = {{481, 0, true}, {480, 0, false}, {500, 19, true}, {500, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " wide, left inset " << c.insetLeft);
        TestSupport::TestWorld w;
        w.UseMemoryPrefs();
        SettingsAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory() + "/sdk");
        Engine::Application::SetScreenSize(c.width, 900);
        // With a factor of 1 a pixel is one unit, so the widths in the table can be compared with
        // the limit directly.
        ScreenUtility::SetDeviceScaleFactor(1);
        ScreenUtility::SetSystemBarInsets({c.insetLeft, 0, 0, 0});
        ConfigureModules();
        Orvix::Initialize();
        w.RunFrames(10);
        Engine::GameObject* root = w.Find("PrivacyPolicy");
        ASSERT_NE(root, nullptr);
        auto* controller = root->GetComponent<PrivacyPolicyController>();
        ASSERT_NE(controller->ShownWindow(), nullptr);
        EXPECT_EQ(controller->ShownWindow()->IsLandscape(), c.landscape);
        EXPECT_TRUE(controller->ShownWindow()->GetGameObject()->ActiveInHierarchy());
        // The window not in use must be switched off itself, hence ActiveSelf; the shown one must
        // be visible through all its parents.
        PrivacyWindowView* other = c.landscape ? controller->PortraitWindow() : controller->LandscapeWindow();
        EXPECT_FALSE(other->GetGameObject()->ActiveSelf());
    }
}

TEST_F(PrivacyPopup, RotatingSwitchesWindowsAndKeepsTheButtonsWorking) {
    Engine::Application::SetScreenSize(1080, 1920);
    ScreenUtility::SetDeviceScaleFactor(3);  // 360 units wide: portrait
    Launch();
    PrivacyPolicyController* controller = Controller();
    ASSERT_NE(controller, nullptr);
    ASSERT_FALSE(controller->ShownWindow()->IsLandscape());
    // Button handlers belong to the shown window only and move with it on rotation, as the checks
    // after the turn confirm.
    EXPECT_TRUE(controller->PortraitWindow()->HasHandlers());

    Engine::Application::SetScreenSize(1920, 1080);  // 640 units wide
    // The controller notices the new size while frames run, so the checks have to wait for them.
    world.RunFrames(2);
    ASSERT_TRUE(controller->ShownWindow()->IsLandscape());
    EXPECT_TRUE(controller->LandscapeWindow()->HasHandlers());
    EXPECT_FALSE(controller->PortraitWindow()->HasHandlers());
    // Sized inside the window: 86 % of 640 units wide, capped at 720; 92 % of 360 high.
    EXPECT_EQ(controller->LandscapeWindow()->PopupRect()->SizeDelta().x, 550);
    // With 1920 x 1080 pixels at factor 3 the area is 640 x 360 units. 0.86 * 640 = 550.4 gives
    // 550, below the cap of 720, and 0.92 * 360 = 331.2 gives 331.
    EXPECT_EQ(controller->LandscapeWindow()->PopupRect()->SizeDelta().y, 331);

    // Turns to portrait and back, so the landscape window is shown for a second time. Continue
    // then works only if its handlers were attached again.
    Engine::Application::SetScreenSize(1080, 1920);
    world.RunFrames(2);
    Engine::Application::SetScreenSize(1920, 1080);
    world.RunFrames(2);
    PressContinue();
    for (int i = 0; i < 60 && !Orvix::IsInitialized(); ++i) world.RunFrames(1);
    EXPECT_TRUE(Orvix::IsInitialized());
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("OrvixGDPR"), 1);
}

TEST_F(PrivacyPopup, LinksOpenTheWebPresenterWithTheConfiguredAddresses) {
    Launch();
    PrivacyPolicyController* controller = Controller();
    ASSERT_NE(controller, nullptr);
    auto service = Orvix::ServiceLocator().Resolve<IPrivacyPolicyService>();
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(service->PrivacyPolicyLink().starts_with("https://"));

    Press(controller->ShownWindow()->PrivacyLinkButton());
    auto& outbox = Platform::CurrentWebViewOutbox();
    // Stops the test before the index below could read past the end of the list.
    ASSERT_EQ(outbox.loaded.size(), 1u);
    EXPECT_EQ(outbox.loaded[0], service->PrivacyPolicyLink());
    // The page lies above the popup; closing it brings the popup back, still waiting.
    Engine::GameObject* page = world.Find("WebView");
    ASSERT_NE(page, nullptr);
    Press(page->GetTransform()->Find("Page/Toolbar/CloseButton")->GetGameObject()->GetComponent<Engine::Button>());
    world.RunFrames(2);
    EXPECT_EQ(world.Find("WebView"), nullptr);
    // Closing the page must not count as pressing Continue.
    EXPECT_FALSE(Orvix::IsInitialized());

    // Works only if closing the page left the popup in place and its buttons reachable. The first
    // address stays in the list, so the terms are at index 1.
    Press(controller->ShownWindow()->TermsLinkButton());
    ASSERT_EQ(outbox.loaded.size(), 2u);
    EXPECT_EQ(outbox.loaded[1], service->TermsOfUseLink());
    // Reading both pages stores no acceptance.
    EXPECT_EQ(Engine::PlayerPrefs::HasKey("OrvixGDPR"), false);
}

// Registers texts twice before launch; the popup has to show the later header, not the first one
// or the default.
TEST_F(PrivacyPopup, RegisteredTextsReplaceTheDefaults) {
    PrivacyPolicyTexts mine;
    mine.Header = "Welcome";
    mine.AcceptButton = "OK";
    Orvix::Configuration().SetPrivacyPolicyTexts(mine);
    mine.Header = "Welcome back";
    Orvix::Configuration().SetPrivacyPolicyTexts(mine);  // fills the registered record
    Launch();
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->ShownWindow()->Header()->GetText(), "Welcome back");
}

TEST_F(PrivacyPopup, SettingsPanelOperationsReachTheConsentManagerAndWorkWithoutOne) {
    // Without a consent manager every operation is harmless.
    EXPECT_FALSE(OrvixPrivacyPolicy::IsConsentFormAvailable());
    // Called before Launch, with no manager bound and the SDK not yet started; both calls just
    // have to return.
    OrvixPrivacyPolicy::ShowUpdateConsentForm();
    OrvixPrivacyPolicy::ResetConsentFormStatus();

    auto consent = std::make_shared<ConsentDouble>();
    consent->privacySettings = true;
    // Continue is never pressed in this test, so the calls below have to reach the manager while
    // start-up is still waiting at the popup.
    Launch(consent);
    EXPECT_TRUE(OrvixPrivacyPolicy::IsConsentFormAvailable());
    OrvixPrivacyPolicy::ShowUpdateConsentForm();
    OrvixPrivacyPolicy::ResetConsentFormStatus();
    EXPECT_EQ(consent->updateForms, 1);
    EXPECT_EQ(consent->resets, 1);
    int closed = 0;
    // The handler refers to closed, which is therefore declared first and outlives the
    // subscription.
    auto sub = OrvixPrivacyPolicy::OnConsentFormClosed().Subscribe([&] { ++closed; });
    consent->OnConsentFormClosed().Invoke();
    EXPECT_EQ(closed, 1);
    OrvixPrivacyPolicy::ShowTermsOfUse();
    ASSERT_EQ(Platform::CurrentWebViewOutbox().loaded.size(), 1u);
}

}  // namespace
