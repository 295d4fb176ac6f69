/*
 * Moves the menu camera and the level camera through simulated time and compares where they stand
 * with the poses that FlowScene.h sets up. Trips of the menu camera start from the menu controller
 * and report their end through a callback, which the tests count or turn into a flag before they
 * look at positions. The level camera is tested on a template instantiated alone, without menu or
 * manager. Checks made shortly before and after an expected moment pin down the timing, and the
 * distance limits leave room for rounding or, at home, for the sway.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FlowScene.h"

using namespace FlowTest;

namespace {
float Dist(Engine::Vector3 a, Engine::Vector3 b) {
    return (a - b).Magnitude();
}
}  // namespace

// The turn alone decides when the callback runs. With a move of 2 s and a turn of 1 s it runs at 1
// s, when the camera is still well short of the table; with 1 s and 2 s the camera has long
// arrived when it runs at 2 s.
TEST(MainMenuCamera, CompletionRunsWhenTheTurnEnds) {
    struct Case {
        float move, turn;
        double doneAt;
        bool arrivedWhenDone;
    };
    for (const Case& c : {Case{2, 1, 1, false}, Case{1, 2, 2, true}, Case{1, 1, 1, true}}) {
        // A new scene for each case, so that durations, camera and level start afresh.
        FlowScene s;
        s.Build({.config = FlowScene::Levels({"P0"}, {})});
        s.menu->SetMoveToTradingDuration(c.move);
        s.menu->SetRotateToTradingDuration(c.turn);
        s.world.RunFrames(1);
        Level* level = s.CurrentLevel();
        // Hidden beforehand, so that finding it active later proves the trip showed it.
        level->GetGameObject()->SetActive(false);
        int done = 0;
        s.menu->GoTo_TradingGame([&] { ++done; });
        // Stops 0.05 s before the expected end and then runs 0.1 s: for an end at 1 s the counter
        // must be 0 at 0.95 s and 1 at 1.05 s.
        s.world.RunSeconds(c.doneAt - 0.05);
        EXPECT_EQ(done, 0) << c.move << "/" << c.turn;
        s.world.RunSeconds(0.1);
        ASSERT_EQ(done, 1) << c.move << "/" << c.turn;
        const Engine::Vector3 at = s.menuCamera->GetTransform()->Position();
        EXPECT_EQ(Dist(at, s.table->Position()) < 0.05f, c.arrivedWhenDone) << c.move << "/" << c.turn;
        EXPECT_TRUE(level->GetGameObject()->ActiveSelf()) << "the level shows at the table";
        EXPECT_FALSE(s.menuCamera->GetGameObject()->ActiveSelf());
    }
}

TEST(MainMenuCamera, TryToysHidesTheLevelAndGoingHomeFromThereCreatesANewLevel) {
    FlowScene s;
    s.Build({.config = FlowScene::Levels({"P0", "P1"}, {})});
    s.world.RunFrames(1);
    // The handle turns false once its object is destroyed, which the check after going home relies
    // on; a plain pointer would dangle there.
    Engine::Ref<Level> first(s.CurrentLevel());
    bool toys = false;
    // The toys mode starts inside the callback, so it begins only when the camera has finished its
    // trip.
    s.menu->GoTo_TryToys([&] {
        s.manager->StartToysGame();
        toys = true;
    });
    s.world.RunSeconds(1.1);
    ASSERT_TRUE(toys);
    EXPECT_FALSE(first->GetGameObject()->ActiveSelf());
    EXPECT_EQ(s.manager->CurrentGameMode(), GameModeType::TRYTOYS);

    s.manager->GoHome();
    s.world.RunSeconds(1.1);
    EXPECT_FALSE(first) << "the level seen before the shelf was replaced";
    ASSERT_NE(s.CurrentLevel(), nullptr);
    EXPECT_EQ(s.manager->CurrentGameMode(), GameModeType::UNKNOWN);
    EXPECT_LT(Dist(s.menuCamera->GetTransform()->Position(), s.home->Position()), 0.05f);
    // The level waiting at the menu was never started: going home from the toys neither
    // fails it nor skips it.
    EXPECT_EQ(s.CurrentTemplate(), "P0");
    EXPECT_TRUE(s.events->Kinds().empty());
}

// A move of zero duration must be complete when the call returns, since no frame runs before its
// check. Timed moves are looked at halfway and just after the end: 0.5 s gives checks at 0.25 s
// and 0.55 s.
TEST(LevelCamera, MovesToEachPoseAndIgnoresAMissingOne) {
    TestSupport::TestWorld world;
    RegisterTestLevel(world, "L");
    Engine::GameObject* go = world.Instantiate("L");
    auto* cameras = go->GetComponent<CameraManager>();
    Engine::Transform* cam = cameras->GetCamera()->GetTransform();
    struct Case {
        CameraState state;
        float duration;
        Engine::Vector3 expected;
    };
    for (const Case& c :
         {Case{CameraState::Menu, 0, kMenuPose}, Case{CameraState::Gameplay, 1, kGameplayPose},
          Case{CameraState::Final, 0.5f, kFinalPose}}) {
        cameras->MoveCameraToPosition(c.state, c.duration);
        if (c.duration > 0) {
            world.RunSeconds(c.duration * 0.5);
            EXPECT_GT(Dist(cam->Position(), c.expected), 0.05f) << "still moving";
            world.RunSeconds(c.duration * 0.5 + 0.05);
        }
        EXPECT_LT(Dist(cam->Position(), c.expected), 1e-3f) << static_cast<int>(c.state);
    }
    // The camera rests at the final pose from the last case. A zero duration would move it at
    // once, so its staying there shows that both the cleared pose and the state without a pose
    // were ignored.
    cameras->SetGameplayCamPos(nullptr);
    cameras->MoveCameraToPosition(CameraState::Gameplay, 0);
    cameras->MoveCameraToPosition(static_cast<CameraState>(7), 0);
    EXPECT_LT(Dist(cam->Position(), kFinalPose), 1e-3f) << "an unset pose leaves the camera where it is";
}

// At home the menu camera breathes: a small slow sway around the home pose that never strays
// far, stops the moment a trip takes the camera, and comes back once the camera is home again.
TEST(MainMenuCamera, BreathesAtHomeAndLetsEveryTripMoveItUndisturbed) {
    FlowScene s;
    s.Build({.config = FlowScene::Levels({"P0", "P1"}, {})});
    Engine::Transform* cam = s.menuCamera->GetTransform();
    float farthest = 0, angle = 0;
    Engine::Vector3 first{};
    bool moved = false;
    for (int frame = 0; frame < 360; ++frame) {  // a whole breath at 60 frames a second
        s.world.RunFrames(1);
        // The first swayed position is the reference for movement. Distance from home alone would
        // not do, as a camera standing still a little off home would pass that check.
        if (frame == 0) first = cam->Position();
        farthest = std::max(farthest, Dist(cam->Position(), s.home->Position()));
        angle = std::max(angle, Engine::Quaternion::Angle(cam->Rotation(), s.home->Rotation()));
        moved = moved || Dist(cam->Position(), first) > 1e-3f;
    }
    EXPECT_TRUE(s.menu->IsBreathing());
    EXPECT_TRUE(moved) << "the picture is not still";
    // The sway must reach at least half of kBreathLift yet never exceed it, apart from a small
    // allowance for rounding.
    EXPECT_GT(farthest, MainMenuSceneController::kBreathLift * 0.5f);
    EXPECT_LE(farthest, MainMenuSceneController::kBreathLift + 1e-4f) << "and stays close to home";
    EXPECT_GT(angle, 0.1f);
    EXPECT_LT(angle, 1.5f);

    // A trip: the tween alone moves the camera, which arrives exactly at the table's pose.
    bool done = false;
    s.menu->GoTo_TryToys([&] { done = true; });
    s.world.RunFrames(2);
    EXPECT_FALSE(s.menu->IsBreathing());
    s.world.RunSeconds(1.1);
    ASSERT_TRUE(done);
    // The limit is tight on purpose: sway left over from home and added to the tween would show up
    // here.
    EXPECT_LT(Dist(cam->Position(), s.shelf->Position()), 1e-3f);
    EXPECT_LT(Engine::Quaternion::Angle(cam->Rotation(), s.shelf->Rotation()), 0.01f);
    s.world.RunSeconds(1.0);
    EXPECT_LT(Dist(cam->Position(), s.shelf->Position()), 1e-3f) << "no sway away from home";

    bool home = false;
    s.menu->Goto_MainMenu([&] { home = true; });
    s.world.RunSeconds(1.5);
    ASSERT_TRUE(home);
    EXPECT_TRUE(s.menu->IsBreathing()) << "home again";
    // Breathing may have resumed within the 1.5 s, so the camera is allowed the full sway instead
    // of the exact home pose.
    EXPECT_LE(Dist(cam->Position(), s.home->Position()), MainMenuSceneController::kBreathLift + 1e-4f);
}
