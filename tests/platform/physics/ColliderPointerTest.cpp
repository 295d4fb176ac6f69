/*
 * Checks which pointer hooks a component receives when a press or tap lands on the collider of its
 * object. The fixture sets up a tagged camera and a box in front of it, and a log component on the
 * box records the calls in order. The tests send gestures at screen points on or off the box and
 * run further frames before reading the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/PointerEventData.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;

namespace {

struct PointerLog : Component {
    std::vector<std::string> calls;
    void OnPointerDown(const PointerEventData&) override { calls.push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { calls.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { calls.push_back("click"); }
};

class ColliderPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With this size, onBox is the centre of the screen, where the box lies straight ahead,
        // and offBox is near a corner.
        Application::SetScreenSize(1000, 1000);
        GameObject* cam = world.CreateGameObject("camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        GameObject* box = world.CreateGameObject("box");
        box->GetTransform()->SetPosition({0, 0, 5});
        box->AddComponent<BoxCollider>();
        log = box->AddComponent<PointerLog>();
    }
    TestWorld world;
    // Belongs to the box, so it must not be used after the box is destroyed.
    PointerLog* log = nullptr;
    const Vector2 onBox{500, 500};
    const Vector2 offBox{50, 50};
};

TEST_F(ColliderPointerTest, TapOnTheColliderIsDownUpClick) {
    world.Tap(onBox);
    world.RunFrames(1);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(ColliderPointerTest, ReleasedElsewhereIsNoClick) {
    world.PointerDown(onBox);
    world.RunFrames(1);
    world.PointerMove(offBox);
    world.PointerUp(offBox);
    world.RunFrames(2);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"down", "up"}));
}

TEST_F(ColliderPointerTest, PressElsewhereOrWithoutMainCameraSendsNothing) {
    world.Tap(offBox);
    world.RunFrames(1);
    EXPECT_TRUE(log->calls.empty());
    // Without the tag there is no main camera, and even a tap on the box reaches nobody.
    world.Find("camera")->SetTag("Untagged");
    world.Tap(onBox);
    world.RunFrames(1);
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(ColliderPointerTest, ObjectDestroyedByItsOwnDownHookIsSafe) {
    struct SelfDestruct : Component {
        // Destroys the object while its own hook is still running, so the release that follows
        // finds it gone.
        void OnPointerDown(const PointerEventData&) override { GetWorld().DestroyImmediate(GetGameObject()); }
    };
    log->GetGameObject()->AddComponent<SelfDestruct>();
    world.Tap(onBox);
    world.RunFrames(2);
    EXPECT_EQ(world.Find("box"), nullptr);
}

}  // namespace
