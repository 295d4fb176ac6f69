/*
 * Tests the web presenter against a simulated web view: one page at a time, web addresses only,
 * and a frame that stays clear of the system bars. The fixture resolves the presenter from the
 * service locator and counts its shown and closed events, while the outbox records which addresses
 * were really loaded. A last test checks how the host is cut out of an address.
 */
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/sim/SimWebView.h"
#include "platform/ui/Graphic.h"
#include "sdk/core/DeviceServices.h"
#include "sdk/core/Orvix.h"
#include "sdk/privacy/web/InAppWebPresenter.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;
using namespace OrvixSDK::Module::WebPresenter;

namespace {

// The simulated view behind the presenter's open web view (null when none is open).
Platform::SimWebView* SimView(const InAppWebPresenter& presenter) {
    // Also null for a web view of another class. The tests use the result unchecked, so they call
    // this only while a page is open.
    return dynamic_cast<Platform::SimWebView*>(presenter.WebView());
}

class WebPresenterTest : public ::testing::Test {
protected:
    TestSupport::TestWorld world;
    // Does not own the presenter. The shared pointer it comes from ends with SetUp, so the locator
    // must keep the instance alive.
    InAppWebPresenter* presenter = nullptr;
    int showed = 0, closed = 0;
    // Declared after the counters and therefore destroyed before them, since the handlers write to
    // the counters through this.
    std::vector<Engine::Subscription> subs;

    void SetUp() override {
        Engine::Application::SetScreenSize(1080, 1920);
        Orvix::Instance();  // the screen services the presenter resolves
        Orvix::ServiceLocator().AddInstaller(std::make_shared<WebPresenterInstaller>());
        auto bound = Orvix::ServiceLocator().Resolve<IWebPresenter>();
        presenter = dynamic_cast<InAppWebPresenter*>(bound.get());
        ASSERT_NE(presenter, nullptr);
        auto view = Orvix::ServiceLocator().Resolve<IWebView>();
        // Both interfaces must resolve to one object; otherwise the counters would listen to an
        // instance that the tests never open. The cast makes the two pointers comparable.
        ASSERT_EQ(static_cast<IWebView*>(presenter), view.get());
        subs.push_back(view->OnShowed().Subscribe([this] { ++showed; }));
        subs.push_back(view->OnClosed().Subscribe([this] { ++closed; }));
        world.RunFrames(1);
    }
};

// A second Show while a page is open is refused with a log line: no second event, no second load,
// and the first page stays.
TEST_F(WebPresenterTest, ShowTwiceOpensOneViewAndClosingRaisesTheEvents) {
    TestSupport::LogCapture log;
    presenter->Show("https://example.com/privacy");
    presenter->Show("https://example.com/terms");
    EXPECT_EQ(showed, 1);
    EXPECT_TRUE(log.Contains("Can't open url 'https://example.com/terms', cause web view already displayed!"));
    ASSERT_EQ(Platform::CurrentWebViewOutbox().loaded.size(), 1u);
    EXPECT_TRUE(presenter->IsWebViewActive());
    EXPECT_EQ(SimView(*presenter)->Page()->GetTransform()->Find("Page/Toolbar/Title")->GetGameObject()
                  ->GetComponent<Engine::Text>()->GetText(),
              "example.com");

    // The close request comes from the view, as when the user closes the page. One frame later the
    // presenter has to have dropped the view and cleared its address.
    SimView(*presenter)->RequestClose();
    world.RunFrames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(presenter->IsWebViewActive());
    EXPECT_TRUE(presenter->Url().empty());
    EXPECT_EQ(world.Find("WebView"), nullptr);
    // A new page may open once the old one is closed.
    presenter->Show("https://example.com/terms");
    EXPECT_EQ(showed, 2);
}

TEST_F(WebPresenterTest, OnlyWebAddressesAreOpened) {
    // Covers other schemes with and without slashes as well as an empty address. A refused one
    // must leave no trace: no event, no load and no WebView object.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "intent://x#Intent;end", "", "ftp://a/b"}) {
        SCOPED_TRACE(url);
        presenter->Show(url);
        EXPECT_FALSE(presenter->IsWebViewActive());
    }
    EXPECT_EQ(showed, 0);
    EXPECT_TRUE(Platform::CurrentWebViewOutbox().loaded.empty());
    EXPECT_EQ(world.Find("WebView"), nullptr);
    // Plain http is accepted, and the refusals before it have not blocked the presenter.
    presenter->Show("http://example.com");
    EXPECT_EQ(showed, 1);
}

TEST_F(WebPresenterTest, TheFrameFitsInsideTheSystemBarsAndFollowsTheScreen) {
    // The order is left, right, top, bottom. The frame starts at 10, 60 and measures 1080 - 10 -
    // 20 = 1050 by 1920 - 60 - 40 = 1820.
    ScreenUtility::SetSystemBarInsets({10, 20, 60, 40});
    presenter->Show("https://example.com");
    EXPECT_EQ(SimView(*presenter)->Frame(), (Platform::WebViewFrame{10, 60, 1050, 1820}));
    Engine::Application::SetScreenSize(1920, 1080);
    world.RunFrames(2);
    // The insets stay as set when the screen turns, so only the size changes: 1920 - 30 = 1890
    // wide and 1080 - 100 = 980 high.
    EXPECT_EQ(SimView(*presenter)->Frame(), (Platform::WebViewFrame{10, 60, 1890, 980}));
}

// The host ends at the first slash, anything up to the @ sign is dropped and a port is kept. Text
// without a scheme gives an empty host.
TEST(WebViewHost, HostLeavesOutCredentialsPathAndQuery) {
    struct Case {
        const char* url;
        const char* host;
    } cases[] = {{"https://example.com/a?b#c", "example.com"},
                 {"https://user:pw@example.com:8080/x", "example.com:8080"},
                 {"http://example.com", "example.com"},
                 {"no scheme", ""}};
    for (const Case& c : cases) EXPECT_EQ(Platform::SystemBrowser::HostOf(c.url), c.host) << c.url;
}

}  // namespace
