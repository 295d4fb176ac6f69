/*
 * Checks coroutines run by a component: when each kind of wait resumes, how nested routines hand
 * control back, what stops them and where their exceptions go. StartRoutine runs a routine up to
 * its first wait, and stepping the world resumes it from there. The routines append to their
 * component's log, which shows how far they got, while the world's routine count shows whether any
 * is left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;

namespace {

struct Host : Component {
    std::vector<std::string> log;
    bool flag = false;

    Routine Frames() {
        log.push_back("begin");
        co_await NextFrame{};
        // Logs the frame number, so the test sees in which frame the routine resumed and not just
        // that it did.
        log.push_back("frame" + std::to_string(Time::FrameCount()));
        co_await NextFrame{};
        log.push_back("frame" + std::to_string(Time::FrameCount()));
    }
    Routine Timed(double s) {
        co_await Seconds{s};
        log.push_back("seconds");
    }
    Routine Real(double s) {
        co_await RealSeconds{s};
        log.push_back("real");
    }
    Routine Fixed() {
        co_await NextFixedStep{};
        log.push_back("fixed" + std::to_string(Time::FixedStepCount()));
    }
    Routine Until() {
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("until");
        co_await WaitWhile{[this] { return flag; }};
        log.push_back("while");
    }
    Routine Inner(int n) {
        log.push_back("inner" + std::to_string(n));
        co_await NextFrame{};
        log.push_back("inner-done" + std::to_string(n));
    }
    Routine Immediate() {
        log.push_back("immediate");
        co_return;
    }
    Routine Outer() {
        // Awaiting a routine runs it to its end before this one goes on, including the waits
        // inside it.
        co_await Inner(1);
        co_await Immediate();
        co_await Inner(2);
        log.push_back("outer-done");
    }
    Routine Forever() {
        // Has no end of its own, so it leaves the world's count only by being stopped.
        for (;;) {
            co_await NextFrame{};
            log.push_back("tick");
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    TestWorld world;
    // Needs the world to exist already: members are initialised in the order they are declared, so
    // this line must stay below it.
    Host* host = world.CreateGameObject("host")->AddComponent<Host>();
};

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOncePerFrame) {
    host->StartRoutine(host->Frames());
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin"}));
    world.RunFrames(3);
    // Two waits take two frames; the third frame shows that a finished routine is not resumed.
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin", "frame1", "frame2"}));
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineTest, SecondsFollowScaledTimeAndRealSecondsDoNot) {
    host->StartRoutine(host->Timed(0.5));
    host->StartRoutine(host->Real(0.5));
    // At scale 0 only real time passes, so the next second completes the real wait and brings the
    // scaled one no nearer.
    Time::SetTimeScale(0);
    world.RunSeconds(1.0);
    EXPECT_EQ(host->log, (std::vector<std::string>{"real"}));
    Time::SetTimeScale(1);
    // Scaled time starts counting here: 0.45 s falls short of the 0.5 s wait, and a further 0.1 s
    // makes 0.55 s and passes it.
    world.RunSeconds(0.45);
    EXPECT_EQ(host->log.size(), 1u);
    world.RunSeconds(0.1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"real", "seconds"}));
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsOneFrame) {
    host->StartRoutine(host->Timed(0));
    EXPECT_TRUE(host->log.empty());
    world.RunFrames(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"seconds"}));
}

TEST_F(RoutineTest, NextFixedStepResumesAfterThePhysicsStep) {
    host->StartRoutine(host->Fixed());
    world.Step(0.01f);  // no fixed step yet
    EXPECT_TRUE(host->log.empty());
    // The two steps add up to 0.02 s, which is the first fixed step.
    world.Step(0.01f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"fixed1"}));
}

TEST_F(RoutineTest, ConditionsAreCheckedEachFrameAndAtOnce) {
    host->flag = true;
    host->StartRoutine(host->Until());  // condition already true: passes without waiting
    EXPECT_EQ(host->log, (std::vector<std::string>{"until"}));
    world.RunFrames(3);
    // The flag is still true, so the second wait holds through all three frames.
    EXPECT_EQ(host->log.size(), 1u);
    host->flag = false;
    world.RunFrames(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"until", "while"}));
}

TEST_F(RoutineTest, NestedRoutinesRunInOrder) {
    host->StartRoutine(host->Outer());
    EXPECT_EQ(host->log, (std::vector<std::string>{"inner1"}));
    world.RunFrames(1);
    // All this happens in one frame: Inner(1) ends, Immediate has no wait to stop at, and Inner(2)
    // runs up to its own. Finishing a nested routine costs no extra frame.
    EXPECT_EQ(host->log, (std::vector<std::string>{"inner1", "inner-done1", "immediate", "inner2"}));
    world.RunFrames(1);
    EXPECT_EQ(host->log.back(), "outer-done");
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineTest, StoppedWithItsComponent) {
    struct Case {
        const char* name;
        void (*stop)(TestWorld&, Host*);
    };
    const Case cases[] = {
        {"disable", [](TestWorld&, Host* h) { h->SetEnabled(false); }},
        {"deactivate", [](TestWorld&, Host* h) { h->GetGameObject()->SetActive(false); }},
        {"destroy", [](TestWorld& w, Host* h) { w.Destroy(h->GetGameObject()); }},
        {"stop all", [](TestWorld&, Host* h) { h->StopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        Host* h = world.CreateGameObject(c.name)->AddComponent<Host>();
        // The "destroy" case frees the host during the frames below, after which h must not be
        // read; this handle tells whether it still may be.
        Ref<Host> alive = h;
        h->StartRoutine(h->Forever());
        h->StartRoutine(h->Outer());
        // After this frame Forever is in its second wait and Outer is waiting inside Inner(2), so
        // stopping must clear a nested routine too.
        world.RunFrames(1);
        size_t before = h->log.size();
        c.stop(world, h);
        world.RunFrames(3);
        if (alive) {
            EXPECT_EQ(h->log.size(), before) << c.name;
            EXPECT_EQ(h->RunningRoutineCount(), 0) << c.name;
        }
        // Checked even when the host is gone. The fixture's own host starts nothing here, so the
        // count for the whole world must be zero.
        EXPECT_EQ(world.RoutineCount(), 0u) << c.name;
    }
}

TEST_F(RoutineTest, StopOneByHandleAndStopItselfFromInside) {
    RoutineHandle forever = host->StartRoutine(host->Forever());
    host->StartRoutine(host->Frames());
    world.RunFrames(1);
    host->StopRoutine(forever);
    world.RunFrames(2);
    // One tick came before the stop; the two frames after it would have made three.
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "tick"), 1);

    struct SelfStopper : Component {
        int after = 0;
        Routine Run() {
            co_await NextFrame{};
            // A coroutine can give up control only at a wait, so the body runs on to the next
            // co_await and is not resumed from there.
            SetEnabled(false);  // stops this very routine
            co_await NextFrame{};
            ++after;
        }
    };
    auto* s = world.CreateGameObject("s")->AddComponent<SelfStopper>();
    s->StartRoutine(s->Run());
    world.RunFrames(3);
    EXPECT_EQ(s->after, 0);
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineTest, InactiveComponentCannotStartRoutines) {
    TestSupport::LogCapture log;
    host->SetEnabled(false);
    EXPECT_FALSE(host->StartRoutine(host->Forever()));
    EXPECT_TRUE(log.Contains("couldn't be started"));
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutineLocalsAreDestroyedWhenStopped) {
    struct Probe {
        int* counter;
        // The counter goes up only when the probe is destroyed, and Hold's endless loop never
        // leaves its scope. The count can therefore change only when the stopped coroutine's own
        // storage is released.
        ~Probe() { ++*counter; }
    };
    int destroyed = 0;
    struct Owner : Component {
        Routine Hold(int* counter) {
            Probe p{counter};
            for (;;) co_await NextFrame{};
        }
    };
    auto* o = world.CreateGameObject("o")->AddComponent<Owner>();
    o->StartRoutine(o->Hold(&destroyed));
    world.RunFrames(2);
    EXPECT_EQ(destroyed, 0);
    world.Destroy(o->GetGameObject());
    world.RunFrames(1);
    EXPECT_EQ(destroyed, 1);
}

}  // namespace

namespace {

struct Thrower : Component {
    std::vector<std::string> log;
    Routine Fails() {
        co_await NextFrame{};
        // Thrown after a wait, so it surfaces while the world is resuming the routine and not
        // inside StartRoutine.
        throw std::runtime_error("broken step");
    }
    Routine Catches() {
        try {
            co_await Fails();
        } catch (const std::exception& e) {
            log.push_back(std::string("caught ") + e.what());
        }
        // Stands after the handler because C++ does not allow co_await inside a catch block.
        co_await NextFrame{};
        log.push_back("went on");
    }
    Routine PassesOn() {
        co_await Fails();
        log.push_back("never");
    }
};

TEST(RoutineExceptions, ReachTheAwaitingRoutineOrAreLoggedAtTheTop) {
    TestWorld world;
    TestSupport::LogCapture capture;
    auto* t = world.CreateGameObject("t")->AddComponent<Thrower>();
    t->StartRoutine(t->Catches());
    t->StartRoutine(t->PassesOn());
    world.RunFrames(3);
    EXPECT_EQ(t->log, (std::vector<std::string>{"caught broken step", "went on"}));
    // Only PassesOn lets the exception out at the top. The one that Catches handled must not be
    // logged, hence exactly one line.
    EXPECT_EQ(capture.Count("Routine stopped by an exception: broken step"), 1);
    EXPECT_EQ(world.RoutineCount(), 0u);
}

}  // namespace
