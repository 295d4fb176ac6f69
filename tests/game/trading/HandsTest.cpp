/*
 * Checks the timing, positions and callbacks of the controller that sends a pair of hands to press
 * a button, carry a toy or collect several. Each case builds a fresh Table, a simulated world with
 * both hands and a button, starts an action and then steps the world by frames or seconds. Results
 * come back through completion callbacks, the animators' trigger histories and FakeToy, which logs
 * the calls made on it in order. Moments in time are compared with a tolerance of kFrame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/trading/ButtonForPress.h"
#include "game/trading/Hand.h"
#include "game/trading/HandsController.h"
#include "platform/render/Animator.h"
#include "platform/tween/TweenManager.h"
#include "support/TestWorld.h"

using namespace Game;
using Engine::Vector3;

namespace {

constexpr double kFrame = TestSupport::TestWorld::kFrame;

// A toy as the hand sees it: records every call in order.
class FakeToy : public Engine::Component, public IHandHeldItem {
public:
    std::vector<std::string> calls;
    bool kinematic = false;
    Engine::Transform* draggedBy = nullptr;
    std::function<void()> onCollect;

    void SetIsKinematic(bool isKinematic) override {
        kinematic = isKinematic;
        calls.push_back(isKinematic ? "kinematic" : "dynamic");
    }
    void RaisePickUpItem() override { calls.push_back("picked-up"); }
    void RaiseDropItem() override { calls.push_back("dropped"); }
    // Sets the flag directly rather than through SetIsKinematic, so a drag logs "dragged" alone
    // and not "kinematic" as well. Parenting to the hand makes the toy follow it when the hand
    // returns.
    void SetIsDraggedByHand(Engine::Transform* hand) override {
        kinematic = true;
        draggedBy = hand;
        GetTransform()->SetParent(hand);
        calls.push_back("dragged");
    }
    void CollectItem() override {
        calls.push_back("collected");
        if (onCollect) onCollect();
    }
};

const Vector3 kRightRest{2, 1, 0};
const Vector3 kLeftRest{-2, 1, 0};
const Vector3 kPressPoint{0.5f, 0.5f, 3};

struct Table {
    // Declared first, so it is constructed before the pointers are filled and destroyed after
    // them. The pointers below are borrowed from it and are not valid beyond the Table's life.
    TestSupport::TestWorld world;
    HandsController* hands = nullptr;
    Hand* right = nullptr;
    Hand* left = nullptr;
    ButtonForPress* button = nullptr;

    // The seed goes to the world. The carrying test varies it to draw different landing points,
    // while the other tests use the default, so their runs repeat.
    explicit Table(uint32_t seed = 12345) : world(seed) {
        {
            Engine::World::BuildScope scope(world);
            Engine::GameObject* root = world.CreateGameObject("Hands");
            hands = root->AddComponent<HandsController>();
            right = MakeHand("RightHand", kRightRest);
            left = MakeHand("LeftHand", kLeftRest);
            hands->SetRightHand(right);
            hands->SetLeftHand(left);

            Engine::GameObject* b = world.CreateGameObject("Button");
            button = b->AddComponent<ButtonForPress>();
            world.CreateGameObject("Animator", b->GetTransform())->AddComponent<Engine::Animator>();
            Engine::GameObject* pos = world.CreateGameObject("HandPos", b->GetTransform());
            pos->GetTransform()->SetPosition(kPressPoint);
            button->SetHandPosOnPress(pos->GetTransform());
            button->SetIsPlayerButton(true);  // raises OnButtonPress, which the tests time
        }
        button->Init();
        world.RunFrames(1);  // the controller records the rest positions
    }

    // Places the hand before the first frame runs, since the controller takes the position it
    // finds then as the one to return to.
    Hand* MakeHand(const char* name, Vector3 at) {
        Engine::GameObject* go = world.CreateGameObject(name);
        go->GetTransform()->SetPosition(at);
        Hand* hand = go->AddComponent<Hand>();
        hand->SetAnimator(go->AddComponent<Engine::Animator>());
        // The carried toy sits on the hand itself.
        hand->SetSpawnItemPos(world.CreateGameObject("Spawn", go->GetTransform())->GetTransform());
        return hand;
    }

    FakeToy* MakeToy(Vector3 at) {
        Engine::GameObject* go = world.CreateGameObject("Toy");
        go->GetTransform()->SetPosition(at);
        return go->AddComponent<FakeToy>();
    }

    static const std::vector<std::string>& Triggers(Hand* hand) {
        return hand->GetAnimator()->TriggerHistory();
    }
    static std::string LastTrigger(Hand* hand) { return Triggers(hand).empty() ? "" : Triggers(hand).back(); }
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

// The expected run: the hand arrives at 0.15 s, the button reports its press at 0.25 s and the
// hand is at rest again at 0.65 s. Frames are stepped one by one so that each moment is known to
// within a frame.
TEST(HandsController, PressReachesTheButtonPressesItAndComesBack) {
    Table t;
    const double t0 = Engine::Time::TimeSinceStart();
    // Starting at -1 makes an event that never happens fail its check, since -1 is nowhere near
    // the expected times; idle also serves as the loop's stop condition.
    double arrived = -1, pressed = -1, idle = -1;
    std::string triggerOnArrival;
    Vector3 posOnArrival{};
    Engine::Subscription sub =
        t.button->OnButtonPress().Subscribe([&] { pressed = Engine::Time::TimeSinceStart() - t0; });
    t.hands->MoveHandToButton(*t.button, [&] {
        arrived = Engine::Time::TimeSinceStart() - t0;
        triggerOnArrival = Table::LastTrigger(t.right);
        posOnArrival = t.right->GetTransform()->Position();
    });
    // The hand counts as busy from the call itself, before any frame has run, which is what turns
    // away a second press made at once.
    EXPECT_TRUE(t.hands->IsHandInMove());

    for (int i = 0; i < 120 && idle < 0; ++i) {
        t.world.RunFrames(1);
        if (!t.hands->IsHandInMove()) idle = Engine::Time::TimeSinceStart() - t0;
    }
    EXPECT_NEAR(arrived, 0.15, kFrame);
    EXPECT_EQ(triggerOnArrival, "PressButton");
    ExpectNear(posOnArrival, kPressPoint);
    EXPECT_NEAR(pressed, 0.25, kFrame);
    EXPECT_EQ(t.button->ButtonAnimator()->TriggerHistory(), std::vector<std::string>{"PressButton"});
    EXPECT_NEAR(idle, 0.65, kFrame);
    ExpectNear(t.right->GetTransform()->Position(), kRightRest);
    // The whole history is compared, so a repeated trigger would fail. The left hand must get
    // none, as the right hand alone does the pressing.
    EXPECT_EQ(Table::Triggers(t.right), (std::vector<std::string>{"PressButton", "Idle"}));
    EXPECT_TRUE(Table::Triggers(t.left).empty());
}

// One press keeps the hand busy for about 0.65 s, so second presses at 0, 0.2 and 0.6 s are
// dropped and one at 0.7 s is taken. A dropped press is not queued: its callback never runs, and
// the button's animator shows one trigger instead of two.
TEST(HandsController, BusyHandDropsASecondPressAndItsCompletion) {
    struct Case {
        double secondAfter;  // seconds after the first press
        bool accepted;
    };
    const Case cases[] = {{0.0, false}, {0.2, false}, {0.6, false}, {0.7, true}};
    for (const Case& c : cases) {
        Table t;
        int first = 0, second = 0;
        t.hands->MoveHandToButton(*t.button, [&] { ++first; });
        t.world.RunSeconds(c.secondAfter);
        t.hands->MoveHandToButton(*t.button, [&] { ++second; });
        t.world.RunSeconds(2.0);
        EXPECT_EQ(first, 1) << c.secondAfter;
        EXPECT_EQ(second, c.accepted ? 1 : 0) << c.secondAfter;
        EXPECT_EQ(t.button->ButtonAnimator()->TriggerHistory().size(), c.accepted ? 2u : 1u) << c.secondAfter;
        EXPECT_FALSE(t.hands->IsHandInMove()) << c.secondAfter;
    }
}

TEST(HandsController, CarriedToyLandsWithinHalfAUnitOfTheTarget) {
    const Vector3 target{1, 0, 4};
    const float duration = HandsController::kDefaultDurationOfHandMovement;
    bool someOffset = false;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        Table t(seed);
        FakeToy* toy = t.MakeToy({5, 0, -5});
        Engine::Transform* targetT = t.world.CreateGameObject("Target")->GetTransform();
        targetT->SetPosition(target);

        Vector3 landed{};
        double dropTime = -1;
        const double t0 = Engine::Time::TimeSinceStart();
        // The callback runs when the outward move ends, while the toy is still a child of the
        // hand. Detaching it there is what keeps it from travelling back with the hand.
        t.hands->PickItemByHand(*toy, targetT, duration, [&] {
            dropTime = Engine::Time::TimeSinceStart() - t0;
            landed = toy->GetTransform()->Position();
            toy->calls.push_back("onDrop");
            toy->GetTransform()->SetParent(nullptr);  // the toy stays on the table
        });
        // Taken at once: at the hand, as its child, kinematic.
        EXPECT_EQ(toy->GetTransform()->Parent(), t.right->GetTransform());
        ExpectNear(toy->GetTransform()->Position(), kRightRest);
        EXPECT_TRUE(toy->kinematic);
        EXPECT_EQ(Table::LastTrigger(t.right), "PlaceItem");

        t.world.RunSeconds(2 * duration + 0.1);
        EXPECT_NEAR(dropTime, duration, kFrame) << seed;
        EXPECT_LE(std::fabs(landed.x - target.x), 0.5f) << seed;
        EXPECT_LE(std::fabs(landed.z - target.z), 0.5f) << seed;
        EXPECT_NEAR(landed.y, target.y, 1e-4f) << seed;
        // A single draw may fall almost on the target, so the offset of 0.01 need appear for only
        // one of the eight seeds. Without this check a fixed landing point would pass the range
        // tests.
        someOffset =
            someOffset || std::fabs(landed.x - target.x) > 0.01f || std::fabs(landed.z - target.z) > 0.01f;
        ExpectNear(toy->GetTransform()->Position(), landed);
        EXPECT_FALSE(toy->kinematic);
        // "dynamic" stands before "onDrop" and "dropped" after it: the toy stops being kinematic
        // before the callback, and the drop is announced only once the callback has finished.
        EXPECT_EQ(toy->calls,
                  (std::vector<std::string>{"kinematic", "picked-up", "dynamic", "onDrop", "dropped"}));
        ExpectNear(t.right->GetTransform()->Position(), kRightRest);
    }
    EXPECT_TRUE(someOffset) << "the landing point is drawn at random around the target";
}

// The gap grows with the multiplier. For the first toy at x = 0.3, multiplier 1 puts the hands at
// x = -0.2 and 0.8, and multiplier 2 at -0.7 and 1.3. The second toy lies elsewhere, so hands that
// lined up on it or on an average would fail.
TEST(HandsController, CollectingPutsTheHandsEitherSideOfTheFirstToy) {
    struct Case {
        int32_t multiplier;
        float halfGap;
    };
    for (const Case& c : {Case{1, 0.5f}, Case{2, 1.0f}}) {
        Table t;
        t.hands->SetMultiplier(c.multiplier);
        const Vector3 first{0.3f, 0.2f, 2.5f};
        FakeToy* a = t.MakeToy(first);
        FakeToy* b = t.MakeToy({-1.5f, 0.2f, 2.0f});
        std::vector<Vector3> leftAt, rightAt;
        std::vector<double> when;
        const double t0 = Engine::Time::TimeSinceStart();
        for (FakeToy* toy : {a, b})
            toy->onCollect = [&] {
                // Each toy's hook notes both hands at the moment of collection, so two toys give
                // two entries, both taken at the end of the outward jump.
                leftAt.push_back(t.left->GetTransform()->Position());
                rightAt.push_back(t.right->GetTransform()->Position());
                when.push_back(Engine::Time::TimeSinceStart() - t0);
            };
        t.hands->CollectItems({a, b});
        EXPECT_EQ(Table::LastTrigger(t.left), "Collect");
        EXPECT_EQ(Table::LastTrigger(t.right), "Collect");

        t.world.RunSeconds(2 * t.hands->HandJumpDuration() + 0.1);
        ASSERT_EQ(leftAt.size(), 2u) << c.multiplier;
        for (size_t i = 0; i < 2; ++i) {
            ExpectNear(leftAt[i], first - Vector3{c.halfGap, 0, 0});
            ExpectNear(rightAt[i], first + Vector3{c.halfGap, 0, 0});
            EXPECT_NEAR(when[i], t.hands->HandJumpDuration(), kFrame);
        }
        for (FakeToy* toy : {a, b}) {
            EXPECT_EQ(toy->draggedBy, t.left->GetTransform());
            EXPECT_EQ(toy->GetTransform()->Parent(), t.left->GetTransform());
            EXPECT_EQ(toy->calls, (std::vector<std::string>{"dragged", "collected"}));
        }
        ExpectNear(t.left->GetTransform()->Position(), kLeftRest);
        ExpectNear(t.right->GetTransform()->Position(), kRightRest);
    }
}

TEST(HandsController, CollectingNothingDoesNothing) {
    struct Case {
        const char* name;
        bool withDestroyedToy;
    };
    for (const Case& c : {Case{"empty list", false}, Case{"only a destroyed toy", true}}) {
        Table t;
        HandsController::ItemList items;
        if (c.withDestroyedToy) {
            FakeToy* toy = t.MakeToy({0, 0, 2});
            items.push_back(toy);
            // The toy is destroyed after it is put in the list, so CollectItems meets an entry
            // whose toy is gone and must treat the list as if it were empty.
            t.world.Destroy(toy->GetGameObject());
            t.world.RunFrames(1);
        }
        t.hands->CollectItems(items);
        // Checked before time advances, since a short tween started by mistake could have ended
        // within the second that follows.
        EXPECT_EQ(Engine::TweenManager::Get().ActiveCount(), 0) << c.name;
        t.world.RunSeconds(1.0);
        EXPECT_TRUE(Table::Triggers(t.left).empty()) << c.name;
        EXPECT_TRUE(Table::Triggers(t.right).empty()) << c.name;
        ExpectNear(t.left->GetTransform()->Position(), kLeftRest);
        ExpectNear(t.right->GetTransform()->Position(), kRightRest);
    }
}

TEST(Hand, DropWithoutAToyDoesNothing) {
    Table t;
    bool called = false;
    t.hands->DropItem([&] { called = true; });
    EXPECT_FALSE(called);
    FakeToy* toy = t.MakeToy({0, 0, 0});
    // Picking up through the hand itself skips the controller's move, so DropItem works on a toy
    // held in place and calls back at once, with no frame run.
    t.right->PickUpItemInHand(*toy);
    t.hands->DropItem([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_EQ(toy->GetTransform()->Parent(), t.right->GetTransform());  // onDone did not move it
    EXPECT_EQ(toy->calls, (std::vector<std::string>{"kinematic", "picked-up", "dynamic", "dropped"}));
}
