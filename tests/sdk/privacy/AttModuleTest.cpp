/*
 * Checks that the ATT module declines to install in this build, so that startup passes over it,
 * and that its service, when built directly, reports tracking as enabled and finishes a request
 * without waiting for a frame.
 */
#include <gtest/gtest.h>

#include "platform/sim/Knobs.h"

#include "sdk/OrvixModules.h"
#include "sdk/core/OrvixCore.h"
#include "sdk/privacy/att/AttModule.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;

namespace {

// Stores the frame in which the request ended. Both arguments are references, so they must outlive
// the routine.
Engine::Routine Request(IAttService& s, int64_t& endedInFrame) {
    co_await s.RequestAttAuthorization();
    endedInFrame = Engine::Time::FrameCount();
}

TEST(AttModule, DeclinesSoNoServiceIsBoundAndStartupSkipsIt) {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    Orvix::Logger().SetLogLevel(LogLevel::Info);
    Platform::Knobs::Set("privacy.pre_accepted", true);  // past the privacy popup
    ConfigureModules();
    world.CreateGameObject("Boot")->AddComponent<OrvixBootstrap>();
    // The other modules of the build (analytics) take a few frames of their own.
    for (int i = 0; i < 20 && !Orvix::IsInitialized(); ++i) world.RunFrames(1);
    ASSERT_TRUE(Orvix::IsInitialized());
    EXPECT_EQ(Orvix::ServiceLocator().Resolve<IAttService>(), nullptr);
    EXPECT_EQ(Orvix::ServiceLocator().ResolveInterface<IAttService>(), nullptr);
    // The installer did run, so the missing initialization line below means that it declined, not
    // that it was never registered.
    EXPECT_TRUE(log.Contains("Orvix:I: Install AttModuleInstaller"));
    EXPECT_FALSE(log.Contains("Att Module Initialization"));
}

TEST(AttModule, ServiceReportsTrackingAndAnswersAtOnce) {
    TestSupport::TestWorld world;
    struct Host : Engine::Component {};
    auto* host = world.CreateGameObject("Host")->AddComponent<Host>();
    world.RunFrames(3);
    Module::Att::AttService service;
    EXPECT_TRUE(service.IsTrackingEnabled());
    // No frame has this number, so it would show a routine that did not finish.
    int64_t ended = -1;
    host->StartRoutine(Request(service, ended));
    // No frame is run after StartRoutine: the request has to end within that call.
    EXPECT_EQ(ended, Engine::Time::FrameCount());
}

}  // namespace
