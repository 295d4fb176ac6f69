/*
 * Pins down what happens when code goes on using a component or object after asking for its
 * destruction. With the programmer-error switch on, each misuse must end the process with a
 * telling message; with it off, the error is logged and the world goes on. One table of misuses
 * serves both the death tests and a check that the same calls work on a live object. The switch is
 * global, so each test that sets it first creates a StopSwitch, which puts the old value back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/Log.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;

namespace {

// Holds the counter by reference across the wait, so the int must live as long as the routine.
// Here it is a field of the Worker that runs it.
Routine WaitASecond(int& resumed) {
    co_await Seconds{1};
    ++resumed;
}

struct Worker : Component {
    int resumed = 0;
    RoutineHandle started;
    bool startInOnDestroy = false;

protected:
    void OnDestroy() override {
        // Covers a start from within the teardown itself, when no later frame will come for this
        // component.
        if (startInOnDestroy) started = StartRoutine(WaitASecond(resumed));
    }
};

struct Extra : Component {};

// Keeps the switch as it was, whatever a test sets.
class StopSwitch {
public:
    StopSwitch() : _was(Debug::StopsOnProgrammerError()) {}
    ~StopSwitch() { Debug::SetStopOnProgrammerError(_was); }

private:
    bool _was;
};

// One misuse of a component or object after Destroy: what it does, on an object "Crate" with a
// Worker; `destroyFirst` chooses whether the Worker itself or the whole object is destroyed first.
struct Misuse {
    const char* name;
    const char* message;  // part of what a debug build says
    std::function<void(TestWorld&, GameObject*, Worker*)> act;
};

enum class Destroyed { Component, Object };

void DestroyFirst(TestWorld& world, GameObject* go, Worker* worker, Destroyed which) {
    // Destroying only the worker leaves its object and Transform alive, which is why some misuses
    // apply to one case and not the other.
    if (which == Destroyed::Component)
        world.Destroy(worker);
    else
        world.Destroy(go);
}

// The messages are regular expressions for EXPECT_DEATH; the ".*" before a type name leaves room
// for whatever qualifies it.
const Misuse kMisuses[] = {
    {"routine", "StartRoutine on .*Worker 'Crate' after Destroy",
     [](TestWorld&, GameObject*, Worker* w) { w->started = w->StartRoutine(WaitASecond(w->resumed)); }},
    {"tween on its transform", "Tweens::Move on the .*Transform of 'Crate', which is being destroyed",
     [](TestWorld&, GameObject* go, Worker*) { Tweens::Move(go->GetTransform(), {1, 0, 0}, 0.5f); }},
    {"sequence targeting it", "Tween::SetTarget on the .*Worker of 'Crate', which is being destroyed",
     [](TestWorld&, GameObject*, Worker* w) { Tweens::NewSequence().AppendInterval(0.5f).SetTarget(w); }},
};

TEST(UseAfterDestroy, DebugBuildsStopWithAMessageSayingWhatToDo) {
    // In this style the test binary is started afresh for each death test instead of going on from
    // a fork, which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Must be created before the switch is set, because it saves the value found at that moment.
    StopSwitch keep;
    Debug::SetStopOnProgrammerError(true);
    for (const Misuse& m : kMisuses) {
        for (Destroyed which : {Destroyed::Component, Destroyed::Object}) {
            // The tween on the transform is a misuse only once the object goes.
            if (std::string(m.name) == "tween on its transform" && which == Destroyed::Component) continue;
            SCOPED_TRACE(std::string(m.name) + (which == Destroyed::Component ? ", component" : ", object"));
            // The world is built inside the statement, so it exists only in the child process that
            // is expected to die.
            EXPECT_DEATH(
                {
                    TestWorld world;
                    GameObject* go = world.CreateGameObject("Crate");
                    Worker* worker = go->AddComponent<Worker>();
                    DestroyFirst(world, go, worker, which);
                    m.act(world, go, worker);
                },
                m.message);
        }
    }
    // The object is still there until the end of the frame, so the pointer can be used; the
    // AddComponent call is what stops the program.
    EXPECT_DEATH(
        {
            TestWorld world;
            GameObject* go = world.CreateGameObject("Crate");
            world.Destroy(go);
            go->AddComponent<Extra>();
        },
        "AddComponent<.*Extra> on 'Crate' after Destroy");
    // DestroyImmediate runs OnDestroy within the call, so the process ends inside it, at the
    // worker's own StartRoutine.
    EXPECT_DEATH(
        {
            TestWorld world;
            GameObject* go = world.CreateGameObject("Crate");
            go->AddComponent<Worker>()->startInOnDestroy = true;
            world.DestroyImmediate(go);
        },
        "StartRoutine on .*Worker 'Crate' after Destroy");
}

TEST(UseAfterDestroy, TheSameCallsOnALiveObjectAreFine) {
    StopSwitch keep;
    Debug::SetStopOnProgrammerError(true);
    TestWorld world;
    TestSupport::LogCapture log;
    GameObject* go = world.CreateGameObject("Crate");
    Worker* worker = go->AddComponent<Worker>();
    world.RunFrames(1);
    // All the calls share one worker and one object, so the checks below see their combined
    // result.
    for (const Misuse& m : kMisuses) m.act(world, go, worker);
    go->AddComponent<Extra>();
    EXPECT_TRUE(worker->started);
    // Long enough for both the 1 s routine and the 0.5 s move to finish.
    world.RunSeconds(1.2f);
    EXPECT_EQ(worker->resumed, 1);
    EXPECT_NEAR(go->GetTransform()->Position().x, 1.0f, 1e-4f);
    EXPECT_EQ(log.Count("after Destroy"), 0);
    EXPECT_EQ(log.Count("being destroyed"), 0);
}

TEST(UseAfterDestroy, ReleaseBuildsLogTheErrorAndGoOn) {
    StopSwitch keep;
    Debug::SetStopOnProgrammerError(false);
    for (Destroyed which : {Destroyed::Component, Destroyed::Object}) {
        SCOPED_TRACE(which == Destroyed::Component ? "component destroyed" : "object destroyed");
        TestWorld world;
        TestSupport::LogCapture log;
        GameObject* go = world.CreateGameObject("Crate");
        Worker* worker = go->AddComponent<Worker>();
        world.RunFrames(1);
        DestroyFirst(world, go, worker, which);

        // The worker is only marked so far and no frame has run since, so its fields can still be
        // read and written.
        worker->started = worker->StartRoutine(WaitASecond(worker->resumed));
        EXPECT_FALSE(worker->started) << "no routine on a component that goes";
        bool completed = false;
        Tweens::NewSequence().AppendInterval(0.1f).SetTarget(worker).OnComplete([&] { completed = true; });
        // Adding to the object is a misuse only when the object itself was destroyed, so the
        // expected count below is 1 or 0.
        if (which == Destroyed::Object) go->AddComponent<Extra>();

        // An empty log would let the loop below pass without checking anything.
        ASSERT_FALSE(log.Lines().empty());
        for (const auto& line : log.Lines()) EXPECT_EQ(line.type, LogType::Error) << line.text;
        EXPECT_EQ(log.Count("StartRoutine on"), 1);
        EXPECT_EQ(log.Count("Tween::SetTarget on"), 1);
        EXPECT_EQ(log.Count("AddComponent<"), which == Destroyed::Object ? 1 : 0);

        Ref<GameObject> crate = go;
        world.RunSeconds(1.5f);  // the world goes on; the tween died with its target
        // The 0.1 s interval would have ended long before 1.5 s, so a missing callback means that
        // the tween was dropped and not merely late.
        EXPECT_FALSE(completed);
        // Destroying the worker alone leaves the crate in the world.
        EXPECT_EQ(crate.Get() == nullptr, which == Destroyed::Object);
    }
}

TEST(UseAfterDestroy, ADeadRefDereferenceStopsADebugBuild) {
#ifdef NDEBUG
    // The skip returns from the test, so the death check below does not run where NDEBUG is
    // defined.
    GTEST_SKIP() << "the handle check is compiled into debug builds only";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The frame inside is essential: until it ends, the handle still finds the worker and the
    // dereference would go through.
    EXPECT_DEATH(
        {
            TestWorld world;
            GameObject* go = world.CreateGameObject("Crate");
            Ref<Worker> worker = go->AddComponent<Worker>();
            world.Destroy(go);
            world.RunFrames(1);
            worker->resumed = 1;
        },
        "dereferenced a handle whose object was destroyed");
}

}  // namespace
