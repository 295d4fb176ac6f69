#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "sdk/core/OrvixCore.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;

namespace {

TEST(MainThreadDispatcher, ActionsFromAnotherThreadRunInOrderOnTheFrameLoop) {
    TestSupport::TestWorld world;
    Orvix::Instance();
    auto dispatcher = Orvix::ServiceLocator().Resolve<IMainThreadDispatcher>();
    ASSERT_TRUE(dispatcher);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> ran;
    bool allOnMain = true;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            dispatcher->Enqueue([&, i] {
                ran.push_back(i);
                allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
            });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());  // nothing runs on the worker
    world.RunFrames(1);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
    EXPECT_TRUE(allOnMain);
}

TEST(MainThreadDispatcher, WorkQueuedByAnActionWaitsAFrameAndThrowsAreContained) {
    TestSupport::TestWorld world;
    TestSupport::LogCapture log;
    Orvix::Instance();
    auto dispatcher = Orvix::ServiceLocator().Resolve<IMainThreadDispatcher>();
    int later = 0, after = 0;
    dispatcher->Enqueue([&] { dispatcher->Enqueue([&] { ++later; }); });
    dispatcher->Enqueue([] { throw std::runtime_error("boom"); });
    dispatcher->Enqueue([&] { ++after; });
    world.RunFrames(1);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains("Orvix:E: An event handler threw: boom"));
    world.RunFrames(1);
    EXPECT_EQ(later, 1);
}

TEST(MainThreadDispatcher, ConcurrentProducersLoseNothing) {
    TestSupport::TestWorld world;
    Orvix::Instance();
    auto dispatcher = Orvix::ServiceLocator().Resolve<IMainThreadDispatcher>();
    int count = 0;
    std::atomic<bool> stop{false};
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t)
        producers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) dispatcher->Enqueue([&] { ++count; });
        });
    // The frame loop drains while the producers still push.
    while (count < 2000) {
        world.RunFrames(1);
        if (Engine::Time::FrameCount() > 100000) break;
    }
    for (auto& p : producers) p.join();
    world.RunFrames(1);
    EXPECT_EQ(count, 2000);
    (void)stop;
}

}  // namespace

namespace {

// A producer that keeps the dispatcher past the world's end posts into a closed queue: its
// actions are dropped, not run against freed memory (AddressSanitizer would catch the latter).
TEST(MainThreadDispatcher, AProducerOutlivingTheWorldIsDropped) {
    std::shared_ptr<IMainThreadDispatcher> dispatcher;
    auto ran = std::make_shared<std::atomic<int>>(0);
    {
        TestSupport::TestWorld world;
        Orvix::Instance();
        dispatcher = Orvix::ServiceLocator().Resolve<IMainThreadDispatcher>();
        ASSERT_TRUE(dispatcher);
        dispatcher->Enqueue([ran] { ++*ran; });  // pending when the world goes
    }
    std::thread late([&] {
        for (int i = 0; i < 100; ++i) dispatcher->Enqueue([ran] { ++*ran; });
    });
    late.join();
    auto* queue = dynamic_cast<MainThreadQueue*>(dispatcher.get());
    ASSERT_TRUE(queue);
    EXPECT_EQ(queue->PendingCount(), 0u);
    EXPECT_EQ(ran->load(), 0);
    EXPECT_EQ(ran.use_count(), 1);  // the dropped actions released what they held
}

}  // namespace
