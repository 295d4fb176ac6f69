#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/SimNetworkReachability.h"
#include "sdk/core/OrvixCore.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;

namespace {

TEST(CoreServices, PauseAndFocusReachTheDispatcherAndAppState) {
    TestSupport::TestWorld world;
    Orvix::Instance();
    auto events = Orvix::ServiceLocator().Resolve<IAppEventsDispatcher>();
    std::vector<std::string> seen;
    auto a = events->OnPause().Subscribe([&](bool p) { seen.push_back(p ? "pause" : "resume"); });
    auto b = events->OnFocus().Subscribe([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
    auto c = AppState::OnBackground().Subscribe([&] { seen.push_back("background"); });
    auto d = AppState::OnForeground().Subscribe([&] { seen.push_back("foreground"); });
    world.RunSeconds(1.0);
    world.SendApplicationFocus(false);
    world.SendApplicationPause(true);
    EXPECT_TRUE(events->IsPaused());
    EXPECT_FALSE(events->IsFocused());
    world.RunSeconds(2.0);  // two seconds away
    world.SendApplicationPause(false);
    world.SendApplicationFocus(true);
    world.RunSeconds(0.5);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"blur", "background", "pause", "foreground", "resume", "focus"}));
    EXPECT_NEAR(Engine::Time::RealtimeSinceStartup(), 3.5, 1e-3);
    EXPECT_NEAR(AppState::RealtimeSinceStartupWithoutBackground(), 1.5, 1e-3);
}

TEST(CoreServices, ReachabilityFollowsTheNetworkKnob) {
    TestSupport::TestWorld world;
    Orvix::Instance();
    auto reach = Orvix::ServiceLocator().Resolve<IInternetReachability>();
    std::vector<Platform::NetworkReachability> changes;
    auto sub = reach->OnReachabilityChanged().Subscribe(
        [&](Platform::NetworkReachability r) { changes.push_back(r); });
    world.RunFrames(2);
    EXPECT_TRUE(reach->IsReachable());
    world.Module<Platform::SimNetworkReachability>().SetOnline(false);
    world.RunFrames(1);
    EXPECT_FALSE(reach->IsReachable());
    world.RunFrames(3);
    world.Module<Platform::SimNetworkReachability>().SetOnline(true);
    world.RunFrames(1);
    EXPECT_EQ(changes, (std::vector<Platform::NetworkReachability>{
                           Platform::NetworkReachability::NotReachable,
                           Platform::NetworkReachability::ReachableViaLocalAreaNetwork}));
}

TEST(CoreServices, PlayServicesAnswersPerPlatform) {
    TestSupport::TestWorld world;
    EXPECT_EQ(GmsUtility::Version(), "not_supported_platform");
    EXPECT_EQ(GmsUtility::AvailabilityCode(), -2);
}

TEST(CoreServices, WebPresenterOpensOnlyWebAddresses) {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    std::vector<std::string> opened;
    NativeWebPresenter::SetOpener([&](const std::string& url) { opened.push_back(url); });
    auto* p = world.CreateGameObject("W")->AddComponent<NativeWebPresenter>();
    for (const char* url :
         {"https://example.com/privacy", "file:///etc/passwd", "javascript:alert(1)", "http://a.b"})
        p->Show(url);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/privacy", "http://a.b"}));
    EXPECT_EQ(log.Count("refused to open a non-web address"), 2);
}

}  // namespace
