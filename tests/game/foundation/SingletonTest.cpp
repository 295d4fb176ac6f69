/*
 * Pins down how global and per-scene instances are found, created and lost, then covers delayed
 * calls and hierarchy helpers. Instances live in statics that are reset with the TestWorld, so a
 * new world in each test gives a clean start. The global kind stays gone once destroyed or after
 * quit, while the scene kind is looked up or created again. Log captures are opened just before
 * the lookups whose messages they count.
 */
#include <gtest/gtest.h>

#include "game/foundation/DelayHelper.h"
#include "game/foundation/Singleton.h"
#include "game/foundation/TransformEx.h"
#include "game/foundation/Utils.h"
#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::LogCapture;
using TestSupport::TestWorld;

namespace {

class Shop : public Game::Singleton<Shop> {};
class Panel : public Game::SceneSingleton<Panel> {};

// Asks for its own instance while it is being created.
class Reentrant : public Game::Singleton<Reentrant> {
public:
    // Stays null unless Awake ran and the nested lookup gave an answer.
    Reentrant* seenInAwake = nullptr;

protected:
    // Runs while the outer Instance() call is still creating this object. The nested call must
    // find this same object, or it would start a second creation.
    void Awake() override { seenInAwake = Instance(); }
};

TEST(Singleton, CreatesOnePersistentInstanceOnDemand) {
    TestWorld world;
    Shop* shop = Shop::Instance();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetGameObject()->Name(), "Shop (Singleton)");
    EXPECT_TRUE(shop->GetGameObject()->IsPersistent());
    EXPECT_EQ(Shop::Instance(), shop);
    // The object must outlive both the scene unload and the frame in which pending destruction is
    // carried out.
    world.UnloadScene();
    world.RunFrames(1);
    EXPECT_EQ(Shop::Instance(), shop);

    Reentrant* r = Reentrant::Instance();
    EXPECT_EQ(r->seenInAwake, r);
}

TEST(Singleton, FindsAnExistingSceneObject) {
    TestWorld world;
    // A component already in the scene is adopted, so no "(Singleton)" object is made beside it.
    Shop* placed = world.CreateGameObject("shop in scene")->AddComponent<Shop>();
    EXPECT_EQ(Shop::Instance(), placed);
}

TEST(Singleton, AnswersNullDuringShutdown) {
    TestWorld world;
    Shop* shop = Shop::Instance();
    // Quit comes after the instance exists: the object is still alive, yet the lookup must answer
    // null.
    world.SendApplicationQuit();
    LogCapture log;
    EXPECT_EQ(Shop::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("[Singleton] Instance 'Shop' already destroyed. Returning null."));
    EXPECT_EQ(world.FindObjectsOfType<Shop>().size(), 1u) << "no new object was created";
    (void)shop;
}

TEST(Singleton, DestroyedInstanceIsNotRecreated) {
    {
        TestWorld world;
        // Destroying the instance while the world goes on blocks later lookups; the next world
        // below lifts that.
        world.DestroyImmediate(Shop::Instance()->GetGameObject());
        LogCapture log;
        EXPECT_EQ(Shop::Instance(), nullptr);
        EXPECT_EQ(log.Count("already destroyed"), 1);
    }
    TestWorld fresh;  // statics reset with the old world
    EXPECT_NE(Shop::Instance(), nullptr);
}

TEST(SceneSingleton, TakesTheFirstAndComplainsAboutSeveral) {
    TestWorld world;
    Panel* first = world.CreateGameObject("a")->AddComponent<Panel>();
    world.CreateGameObject("b")->AddComponent<Panel>();
    LogCapture log;
    EXPECT_EQ(Panel::Instance(), first);
    // The second lookup returns the stored instance without searching, so the count of messages
    // stays at one.
    EXPECT_EQ(Panel::Instance(), first);
    EXPECT_EQ(log.Count("There is more than one Panel in the scene."), 1) << "only the lookup that stores it";
}

TEST(SceneSingleton, CreatesOneWhenMissingAndFindsAgainAfterDestruction) {
    TestWorld world;
    Panel* created = Panel::Instance();
    ASSERT_NE(created, nullptr);
    // Unlike Shop above, losing a scene instance is not final: the next lookup makes a
    // replacement, and exactly one exists.
    world.DestroyImmediate(created->GetGameObject());
    Panel* again = Panel::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Panel>().size(), 1u);
}

TEST(DelayHelper, CallsAfterGameTimeUnlessTheComponentGoesFirst) {
    struct Host : Component {};
    TestWorld world;
    auto* a = world.CreateGameObject("a")->AddComponent<Host>();
    auto* b = world.CreateGameObject("b")->AddComponent<Host>();
    int calledA = 0, calledB = 0;
    Game::DelayHelper::DelayCall(
        a, [&] { ++calledA; }, 0.5f);
    Game::DelayHelper::DelayCall(
        b, [&] { ++calledB; }, 0.5f);
    // Both calls are due at 0.5 s. Disabling b at 0.4 s cancels its call, while a's has run by 0.6
    // s.
    world.RunSeconds(0.4);
    b->SetEnabled(false);
    world.RunSeconds(0.2);
    EXPECT_EQ(calledA, 1);
    EXPECT_EQ(calledB, 0);
    b->SetEnabled(true);
    world.RunSeconds(1);
    EXPECT_EQ(calledB, 0) << "a stopped call does not come back";
}

TEST(FoundationUtils, LayerRecursionAndClearingChildren) {
    TestWorld world;
    GameObject* root = world.CreateGameObject("root");
    GameObject* child = world.CreateGameObject("child", root->GetTransform());
    GameObject* grandchild = world.CreateGameObject("grandchild", child->GetTransform());
    // Setting the root alone has to reach two levels down.
    Game::Utils::Utils::SetLayerRecursively(root, 9);
    EXPECT_EQ(root->Layer(), 9);
    EXPECT_EQ(grandchild->Layer(), 9);

    // Gives the root two direct children; the grandchild is not part of ChildCount.
    world.CreateGameObject("child2", root->GetTransform());
    EXPECT_EQ(Game::TransformEx::Clear(root->GetTransform()), root->GetTransform());
    EXPECT_EQ(root->GetTransform()->ChildCount(), 2) << "destruction waits for the end of the frame";
    world.RunFrames(1);
    EXPECT_EQ(root->GetTransform()->ChildCount(), 0);
    // Only the root is left: the grandchild went with its parent.
    EXPECT_EQ(world.Objects().size(), 1u);
}

}  // namespace
