/*
 * Checks the order and timing of component hooks: recording components append to one shared list,
 * which is compared with the exact sequence expected. The fixture empties the list before each
 * test, and tests empty it again after set-up steps whose calls do not matter. Tests step the
 * world by hand, so what a call causes at once can be told apart from what waits for a frame.
 * Later tests check templates, searches, messages, scene unloading and application notifications,
 * mostly through return values and fields of small local components.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

using namespace Engine;
using TestSupport::TestWorld;

namespace {

// Shared by all recorders, so calls on different objects fall into one sequence and a test can
// compare order across objects, such as "p:OnDisable" before "c:OnDisable".
std::vector<std::string> g_calls;

// Records every hook it receives as "name:Hook".
class Recorder : public Component {
public:
    // The tag goes into the list, not the object's name: a recorder on the object "pair" can
    // report as "late".
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    std::string tag;

protected:
    void Awake() override { g_calls.push_back(tag + ":Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ":OnEnable"); }
    void Start() override { g_calls.push_back(tag + ":Start"); }
    void Update() override { g_calls.push_back(tag + ":Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ":LateUpdate"); }
    void FixedUpdate() override { g_calls.push_back(tag + ":FixedUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ":OnDestroy"); }
};

// Adds a part of its own when it wakes.
class Builder : public Component {
protected:
    // If this ever ran on the hidden object, the new recorder would give it away with "part:Awake"
    // in the list.
    void Awake() override { GetGameObject()->AddComponent<Recorder>("part"); }
};

Recorder* AddRecorder(GameObject* go, std::string tag) {
    return go->AddComponent<Recorder>(std::move(tag));
}

class LifecycleTest : public ::testing::Test {
protected:
    // The list is a global and outlives the fixture, so without this a test would also see the
    // entries of the one before it.
    void SetUp() override { g_calls.clear(); }
    TestWorld world;
};

TEST_F(LifecycleTest, FirstFrameOrder) {
    AddRecorder(world.CreateGameObject("a"), "a");
    // Awake and OnEnable run inside AddComponent when the object is active, before any frame.
    // Start is not in the list yet because it waits for the first step.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    g_calls.clear();
    world.Step(0.02f);  // exactly one fixed step
    // Start comes ahead of even the fixed step, so FixedUpdate can rely on it.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    GameObject* go = world.CreateGameObject("a");
    go->SetActive(false);
    AddRecorder(go, "a");
    // Even Awake is held back while the object is inactive, however many frames pass.
    world.RunFrames(2);
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    // Activation delivers the held hooks inside SetActive, without a step. Start is absent because
    // no frame has run since.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
}

// A child destroyed while its parent is inactive, and the parent shown again in the same frame
// (a list refilled while hidden, then shown): the child neither wakes nor starts, and goes at the
// end of the frame without complaint; its live sibling wakes as usual.
TEST_F(LifecycleTest, AnObjectDestroyedWhileHiddenDoesNotWakeWhenShownInTheSameFrame) {
    GameObject* parent = world.CreateGameObject("list");
    parent->SetActive(false);
    GameObject* stale = world.CreateGameObject("stale", parent->GetTransform());
    GameObject* fresh = world.CreateGameObject("fresh", parent->GetTransform());
    AddRecorder(stale, "stale");
    stale->AddComponent<Builder>();  // adds a part when it wakes, as a Graphic does
    AddRecorder(fresh, "fresh");
    Ref<GameObject> staleRef = stale;
    // Destroy only marks the object, so it is still a child of the list when the next line
    // activates the parent. A frame between the two calls would remove it first and the case would
    // not arise.
    world.Destroy(stale);
    parent->SetActive(true);
    world.RunFrames(1);
    // Nothing from "stale" or "part" may appear, not even OnDisable or OnDestroy, since the object
    // never woke.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"fresh:Awake", "fresh:OnEnable", "fresh:Start", "fresh:Update",
                                                 "fresh:LateUpdate"}));
    EXPECT_FALSE(staleRef);
}

TEST_F(LifecycleTest, DisabledComponentAwakesButStartsOnlyOnceEnabled) {
    GameObject* go = world.CreateGameObject("a");
    Recorder* r;
    {
        // Hooks are held back while the scope is open, so the component is already disabled when
        // they are delivered. Without it, AddComponent would run OnEnable at once, before
        // SetEnabled(false).
        World::BuildScope scope(world);
        r = AddRecorder(go, "a");
        r->SetEnabled(false);
    }
    world.RunFrames(2);
    // Awake needs only an active object; OnEnable and Start also need the component to be enabled.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Awake"}));
    g_calls.clear();
    r->SetEnabled(true);
    // One millisecond is too short to reach a fixed step, so FixedUpdate stays out of the expected
    // list.
    world.Step(0.001f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, EnableDisableBracketsAndStopsUpdates) {
    auto* r = AddRecorder(world.CreateGameObject("a"), "a");
    // Uses up Awake, OnEnable and Start, so the rest of the test sees only what switching off and
    // on causes.
    world.RunFrames(1);
    g_calls.clear();
    r->SetEnabled(false);
    world.RunFrames(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:OnDisable"}));
    g_calls.clear();
    r->SetEnabled(true);
    world.Step(0.001f);  // no fixed step in so short a frame
    // Start is missing because it already ran in the first frame; enabling again repeats OnEnable
    // only.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:OnEnable", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren) {
    GameObject* parent = world.CreateGameObject("p");
    GameObject* child = world.CreateGameObject("c", parent->GetTransform());
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    g_calls.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child keeps its own flag; only the state combined with its ancestors turned false. That
    // is why leaving the parent below is enough to make it active again.
    EXPECT_TRUE(child->ActiveSelf());
    // The parent's hook comes before the child's.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p:OnDisable", "c:OnDisable"}));
    g_calls.clear();
    child->GetTransform()->SetParent(nullptr);
    EXPECT_TRUE(child->ActiveInHierarchy());
    // OnEnable runs inside SetParent, and Awake is not repeated because the child woke when its
    // recorder was added.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:OnEnable"}));
}

// A component that destroys or disables others from inside its own Update.
class Saboteur : public Component {
public:
    // Held as handles, so a target that has been destroyed reads as null and the checks in Update
    // skip it on later frames.
    Ref<GameObject> destroyTarget;
    Ref<Component> disableTarget;

protected:
    void Update() override {
        if (destroyTarget) GetWorld().Destroy(destroyTarget.Get());
        if (disableTarget) disableTarget->SetEnabled(false);
    }
};

TEST_F(LifecycleTest, DestroyDuringFrameTakesEffectAtEndOfFrame) {
    // The saboteur is created before the victim and its Update runs first. The test depends on
    // this: otherwise "v:Update" would come before the Destroy and prove nothing.
    auto* s = world.CreateGameObject("s")->AddComponent<Saboteur>();
    GameObject* victim = world.CreateGameObject("v");
    AddRecorder(victim, "v");
    Ref<GameObject> ref = victim;
    // Runs with no target set yet, so the victim's first-frame hooks are over before the list is
    // cleared.
    world.RunFrames(1);
    s->destroyTarget = victim;
    g_calls.clear();
    world.Step(0.001f);
    // Destroyed in Saboteur's Update: the victim still runs this frame, then goes.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"v:Update", "v:LateUpdate", "v:OnDisable", "v:OnDestroy"}));
    // The handle is already null when Step returns: the removal belongs to the same frame as the
    // Destroy call.
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DisableDuringPassSkipsTheRestOfIt) {
    auto* s = world.CreateGameObject("s")->AddComponent<Saboteur>();
    auto* r = AddRecorder(world.CreateGameObject("v"), "v");
    // Set before the first frame, so the disabling falls inside the very pass that would have
    // brought v its first Update.
    s->disableTarget = r;
    world.RunFrames(1);
    // Frame 1 ran Start for both, then the saboteur disabled v before v's Update.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "v:Update"), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "v:OnDisable"), 1);
}

TEST_F(LifecycleTest, BuildScopeDefersHooksUntilEveryComponentExists) {
    struct NeedsSibling : Component {
        bool sawSibling = false;
        // Looks for a component that the template adds only after this one, so it succeeds only if
        // Awake waits until the template has finished.
        void Awake() override { sawSibling = GetComponent<Recorder>() != nullptr; }
    };
    world.RegisterTemplate("pair", [](World& w) {
        GameObject* go = w.CreateGameObject("pair");
        go->AddComponent<NeedsSibling>();
        go->AddComponent<Recorder>("late");
        return go;
    });
    GameObject* go = world.Instantiate("pair");
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->GetComponent<NeedsSibling>()->sawSibling);
    // Recorder hooks are delivered by the time Instantiate returns; no step is needed.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
    TestSupport::LogCapture log;
    // An unknown name gives null and a log line, so callers have to check the result.
    EXPECT_EQ(world.Instantiate("missing"), nullptr);
    EXPECT_TRUE(log.Contains("no template named 'missing'"));
}

TEST_F(LifecycleTest, InstantiateUnderParentKeepsLocalOrWorldPlacement) {
    world.RegisterTemplate("thing", [](World& w) {
        GameObject* go = w.CreateGameObject("thing");
        // The new object has no parent at this point, so x = 1 is both its local and its world
        // position.
        go->GetTransform()->SetLocalPosition({1, 0, 0});
        return go;
    });
    GameObject* parent = world.CreateGameObject("p");
    parent->GetTransform()->SetPosition({10, 0, 0});
    GameObject* local = world.Instantiate("thing", parent->GetTransform(), false);
    GameObject* kept = world.Instantiate("thing", parent->GetTransform(), true);
    // With false the local x = 1 is kept under a parent at 10, giving 11 in the world. With true
    // the world x = 1 is kept, which makes the local x -9.
    EXPECT_FLOAT_EQ(local->GetTransform()->Position().x, 11);
    EXPECT_FLOAT_EQ(kept->GetTransform()->Position().x, 1);
    EXPECT_EQ(local->GetTransform()->Parent(), parent->GetTransform());
}

TEST_F(LifecycleTest, FindersAndMessages) {
    struct Hider : Component {
        int hidden = 0;
        // The result says whether the message was taken. SendMessage passes it on, and logs a
        // complaint when nobody took it, unless told not to.
        bool ReceiveMessage(std::string_view name) override {
            if (name != "ForceHide") return false;
            ++hidden;
            return true;
        }
    };
    GameObject* root = world.CreateGameObject("root");
    GameObject* child = world.CreateGameObject("child", root->GetTransform());
    GameObject* grandchild = world.CreateGameObject("grandchild", child->GetTransform());
    auto* h = grandchild->AddComponent<Hider>();
    EXPECT_EQ(root->GetComponentInChildren<Hider>(), h);
    // The upward search begins at the object itself, so the grandchild's own Transform is found,
    // not its parent's.
    EXPECT_EQ(grandchild->GetComponentInParent<Transform>(), grandchild->GetTransform());
    // The path starts below the object searched from, so "root" is not part of it.
    EXPECT_EQ(root->GetTransform()->Find("child/grandchild"), grandchild->GetTransform());
    EXPECT_EQ(world.FindObjectOfType<Hider>(), h);
    // The grandchild's own flag stays true, but it now counts as inactive through its parent. The
    // searches below skip it unless passed true.
    child->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Hider>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Hider>(true), h);
    EXPECT_EQ(world.FindObjectOfType<Hider>(), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Hider>(true).size(), 1u);

    TestSupport::LogCapture log;
    // The message arrives although the grandchild is inactive in the hierarchy.
    EXPECT_TRUE(grandchild->SendMessage("ForceHide"));
    EXPECT_EQ(h->hidden, 1);
    EXPECT_FALSE(grandchild->SendMessage("UpdateView", SendMessageOptions::DontRequireReceiver));
    // Covers both sends above: one was answered, and the other was unanswered but allowed to be.
    // The same unanswered message without the option is logged below.
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_FALSE(grandchild->SendMessage("UpdateView"));
    EXPECT_TRUE(log.Contains("UpdateView"));
}

TEST_F(LifecycleTest, UnloadSceneKeepsPersistentRoots) {
    GameObject* keep = world.CreateGameObject("keep");
    GameObject* child = world.CreateGameObject("child", keep->GetTransform());
    world.DontDestroyOnLoad(child);  // marks its root
    Ref<GameObject> drop = world.CreateGameObject("drop");
    world.UnloadScene();
    // A frame passes before the checks, so they hold whether objects go at once or at the end of
    // the frame.
    world.RunFrames(1);
    EXPECT_FALSE(drop);
    // Getting the same object back shows that the whole root survived, although only its child was
    // passed to DontDestroyOnLoad.
    EXPECT_EQ(world.Find("keep"), keep);
}

TEST_F(LifecycleTest, ApplicationNotificationsReachLiveComponents) {
    struct AppWatcher : Component {
        std::vector<std::string> seen;
        void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { seen.push_back("quit"); }
    };
    auto* live = world.CreateGameObject("a")->AddComponent<AppWatcher>();
    auto* off = world.CreateGameObject("b")->AddComponent<AppWatcher>();
    off->SetEnabled(false);
    world.SendApplicationPause(true);
    world.SendApplicationFocus(false);
    world.SendApplicationQuit();
    // Sent twice on purpose: components hear of quitting once, so the expected list holds a single
    // "quit".
    world.SendApplicationQuit();
    EXPECT_EQ(live->seen, (std::vector<std::string>{"pause", "blur", "quit"}));
    EXPECT_TRUE(off->seen.empty());
}

}  // namespace
