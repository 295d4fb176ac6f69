/*
 * Queues pointer events through the test world, steps frames and checks what Input then reports.
 * The latching cases use a probe component that writes down the button state in each Update and
 * FixedUpdate, so a whole gesture can be compared as a list of strings. Other tests read touches
 * and named buttons directly after a step, and the last one checks the gestures of the test driver
 * itself. Events must be queued before the step that is to see them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;

namespace {

// Records the primary pointer as Update and FixedUpdate see it, one string per frame:
// 'D' down this frame, 'H' held, 'U' released this frame, '-' otherwise.
struct PointerProbe : Component {
    std::vector<std::string> frames;
    std::vector<std::string> fixedFrames;
    std::vector<Vector3> positions;
    // Down and held are both true in the frame of a press, giving "DH-", while in the frame of a
    // release held is already false, giving "--U".
    static std::string Read() {
        std::string s;
        s += Input::GetMouseButtonDown(0) ? 'D' : '-';
        s += Input::GetMouseButton(0) ? 'H' : '-';
        s += Input::GetMouseButtonUp(0) ? 'U' : '-';
        return s;
    }
    void Update() override {
        frames.push_back(Read());
        positions.push_back(Input::MousePosition());
        // Fire1 is the same pointer.
        EXPECT_EQ(Input::GetButtonDown("Fire1"), Input::GetMouseButtonDown(0));
        EXPECT_EQ(Input::GetButton("Fire1"), Input::GetMouseButton(0));
        EXPECT_EQ(Input::GetButtonUp("Fire1"), Input::GetMouseButtonUp(0));
    }
    void FixedUpdate() override { fixedFrames.push_back(Read()); }
};

enum Ev { Down, Up, Move };

struct LatchCase {
    const char* name;
    // Needs as many entries as expected has strings, since each entry steps one frame and the
    // probe adds one string per frame.
    std::vector<std::vector<Ev>> queuedBeforeFrame;  // one entry per frame
    std::vector<std::string> expected;
};

}  // namespace

TEST(Input, LatchesQueuedEventsOneTransitionPerFrame) {
    const std::vector<LatchCase> cases = {
        {"press, hold, release", {{Down}, {}, {}, {Up}, {}}, {"DH-", "-H-", "-H-", "--U", "---"}},
        {"press and release queued in one frame", {{Down, Up}, {}, {}}, {"DH-", "--U", "---"}},
        {"down up down in one frame", {{Down, Up, Down}, {}, {}}, {"DH-", "--U", "DH-"}},
        {"second press while held is no new press", {{Down}, {Down}, {Up}}, {"DH-", "-H-", "--U"}},
        {"release without press is ignored", {{Up}, {Move}}, {"---", "---"}},
    };
    // Transitions that do not fit in a frame wait for the next ones: down, up, down queued
    // together plays out as "DH-", "--U", "DH-" although nothing is queued for the last two
    // frames.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, as the expected strings start from a pointer that is up.
        TestWorld w;
        auto* probe = w.CreateGameObject("probe")->AddComponent<PointerProbe>();
        for (const auto& queued : c.queuedBeforeFrame) {
            for (Ev e : queued) {
                if (e == Down) w.PointerDown({10, 20});
                if (e == Up) w.PointerUp({10, 20});
                if (e == Move) w.PointerMove({30, 40});
            }
            w.Step(0.02f);  // exactly one fixed step per frame
        }
        EXPECT_EQ(probe->frames, c.expected);
        // Physics steps of a frame read the same latched state as Update.
        EXPECT_EQ(probe->fixedFrames, c.expected);
    }
}

TEST(Input, PositionAndTouchFollowThePointer) {
    TestWorld w;
    w.PointerDown({100, 200});
    w.Step(TestWorld::kFrame);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::MousePosition(), Vector3(100, 200, 0));

    w.PointerMove({130, 180});
    w.Step(TestWorld::kFrame);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    // Measured from the position of the frame before: 130 - 100 = 30 and 180 - 200 = -20.
    EXPECT_EQ(t.deltaPosition, Vector2(30, -20));

    // No event is queued for this frame, so the touch stays but counts as stationary.
    w.Step(TestWorld::kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    w.PointerUp({130, 180});
    w.Step(TestWorld::kFrame);
    // The touch is still listed in the frame it ends in and is gone one frame later.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    w.Step(TestWorld::kFrame);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(Input, UnknownButtonReadsUpAndLogsOnce) {
    TestWorld w;
    TestSupport::LogCapture log;
    w.PointerDown({1, 1});
    w.Step(TestWorld::kFrame);
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    // Two reads of the unknown name leave one log line.
    EXPECT_EQ(log.Count("Jump"), 1);
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST(Input, DriverTapHoldAndFlick) {
    TestWorld w;
    auto* probe = w.CreateGameObject("probe")->AddComponent<PointerProbe>();
    w.Tap({5, 5});
    EXPECT_EQ(probe->frames, (std::vector<std::string>{"DH-", "--U"}));

    // Cleared so that front and back below belong to the hold and not to the tap before it.
    probe->frames.clear();
    w.Hold({5, 5}, 0.5);
    ASSERT_FALSE(probe->frames.empty());
    EXPECT_EQ(probe->frames.front(), "DH-");
    EXPECT_EQ(probe->frames.back(), "--U");
    // The press frame reads "DH-" and is not matched by the count, hence the + 1: 29 plain held
    // frames and the press make 30.
    EXPECT_EQ(std::count(probe->frames.begin(), probe->frames.end(), "-H-") + 1, 30);  // 0.5 s of held frames

    probe->frames.clear();
    probe->positions.clear();
    w.Flick({0, 0}, {300, 0}, 0.1);
    EXPECT_EQ(probe->frames.front(), "DH-");
    EXPECT_EQ(probe->frames.back(), "--U");
    EXPECT_EQ(probe->positions.front(), Vector3(0, 0, 0));
    EXPECT_EQ(probe->positions.back(), Vector3(300, 0, 0));
    // Stops short of the last position, so the release frame is not required to move any further.
    for (size_t i = 1; i + 1 < probe->positions.size(); ++i)
        EXPECT_GT(probe->positions[i].x, probe->positions[i - 1].x) << "moves in every frame";
}
