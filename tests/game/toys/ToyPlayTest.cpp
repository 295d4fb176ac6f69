#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/ads/IAdsManager.h"
#include "game/flow/GameSettingsManager.h"
#include "game/foundation/GameConfig.h"
#include "game/toys/PopItBoard.h"
#include "game/toys/PopItBubble.h"
#include "game/toys/PopitTryGame.h"
#include "game/toys/Squish.h"
#include "game/toys/SquishToy.h"
#include "platform/engine/Application.h"
#include "platform/engine/Random.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

using namespace Game;

namespace {

// Records the interstitials asked for and closes each at once.
struct FakeAds final : IAdsManager {
    std::vector<std::string> interstitials;
    bool IsCanShowRewarded(std::string_view) const override { return false; }
    void ShowRewarded(std::string_view, std::function<void()>, std::function<void()>) override {}
    void ShowInterstitial(std::string_view placement, std::function<void()> onClosed) override {
        interstitials.emplace_back(placement);
        if (onClosed) onClosed();
    }
};

struct AdsScope {
    FakeAds ads;
    AdsScope() { IAdsManager::SetInstance(&ads); }
    ~AdsScope() { IAdsManager::SetInstance(nullptr); }
};

// A board of `count` bubbles in a row, each with its pivot on the board.
PopItBoard* MakeBoard(Engine::World& world, int count) {
    Engine::GameObject* root = world.CreateGameObject("Board");
    for (int i = 0; i < count; ++i) {
        Engine::GameObject* b = world.CreateGameObject("Bubble_" + std::to_string(i), root->GetTransform());
        b->GetTransform()->SetLocalPosition({0.2f * static_cast<float>(i), 0, 0});
        b->AddComponent<PopItBubble>();
    }
    return root->AddComponent<PopItBoard>();
}

std::vector<PopItBubble*> BubblesOf(PopItBoard& board) {
    return board.GetGameObject()->GetComponentsInChildren<PopItBubble>();
}

// A blob whose blend shape 0 flattens it.
SquishToy* MakeSquishToy(Engine::World& world) {
    Engine::GameObject* root = world.CreateGameObject("Squish");
    auto* collider = root->AddComponent<Engine::MeshCollider>();
    Engine::GameObject* blob = world.CreateGameObject("Blob", root->GetTransform());
    auto mesh = std::make_shared<Engine::Mesh>("blob");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->SetTriangles({0, 1, 2});
    mesh->AddBlendShapeFrame("squeezed", 100.0f, {{0, 0, 0}, {0, 0, 0}, {0, -0.5f, 0}});
    blob->AddComponent<Engine::SkinnedMeshRenderer>()->SetSharedMesh(mesh);
    auto* toy = root->AddComponent<SquishToy>();
    toy->SetItemMeshCollider(collider);
    return toy;
}

// A main camera three units in front of the blob made by MakeSquishToy; returns the screen
// point of the blob's middle.
Engine::Vector2 LookAtSquish(Engine::World& world) {
    Engine::Application::SetScreenSize(1080, 1920);
    Engine::GameObject* go = world.CreateGameObject("Camera");
    go->SetTag("MainCamera");
    auto* camera = go->AddComponent<Engine::Camera>();
    go->GetTransform()->SetPosition({0.3f, 0.3f, -3});
    return Engine::Vector2(camera->WorldToScreenPoint({0.3f, 0.3f, 0}));
}

}  // namespace

// The reward count is a uniform draw from the minimum up to, not including, the maximum: every
// value of the range comes up, nothing outside it, and a range of one value always gives it.
TEST(TryToysSettings, TheRewardCountIsDrawnFromMinimumUpToButNotIncludingMaximum) {
    struct Case {
        int32_t min, max;
    };
    for (Case c : {Case{15, 25}, Case{7, 8}, Case{1, 4}}) {
        Engine::Random::InitState(7);
        TryToysSettings settings;
        settings.MinNumClicksBeforeReward = c.min;
        settings.MaxNumClicksBeforeReward = c.max;
        std::set<int32_t> drawn;
        for (int i = 0; i < 2000; ++i) drawn.insert(settings.GetRandomClickNum());
        EXPECT_EQ(*drawn.begin(), c.min) << c.min << ".." << c.max;
        EXPECT_EQ(*drawn.rbegin(), c.max - 1) << c.min << ".." << c.max;
        EXPECT_EQ(drawn.size(), static_cast<size_t>(c.max - c.min)) << c.min << ".." << c.max;
    }
}

// Each bubble goes down once per pass: its scale mirrors through its base over the next frames,
// and a second press in the same pass changes nothing.
TEST(PopItBoard, ABubbleGoesDownOncePerPassAndEasesToItsMirrorImage) {
    TestSupport::TestWorld world;
    world.UseMemoryPrefs();
    PopitTryGame::SetIsTutorialNeeded(0);
    PopItBoard* board = MakeBoard(world, 3);
    world.RunFrames(1);
    ASSERT_EQ(board->PopItBubbles().size(), 3u);
    PopItBubble* b = BubblesOf(*board)[0];
    b->PoopBubble();
    EXPECT_TRUE(b->IsPooped());
    EXPECT_FLOAT_EQ(b->TargetScale().y, -1.0f);
    world.RunFrames(1);
    const float half = b->GetTransform()->LocalScale().y;
    EXPECT_LT(half, 1.0f);
    EXPECT_GT(half, -1.0f) << "eased, not jumped";
    world.RunSeconds(1);
    EXPECT_NEAR(b->GetTransform()->LocalScale().y, -1.0f, 1e-3f);
    b->PoopBubble();
    EXPECT_FLOAT_EQ(b->TargetScale().y, -1.0f) << "pressed twice in one pass";
    EXPECT_EQ(board->DoneBubbles().size(), 1u);
}

// Pressing every bubble turns the board over about its z axis within a second; then every
// bubble is pressable again (still mirrored, raised on the turned side) and the interstitial of
// the mode is asked for once. The next pass turns it back.
TEST(PopItBoard, AllBubblesDownTurnsTheBoardOverAndStartsAgainFromTheOtherSide) {
    TestSupport::TestWorld world;
    world.UseMemoryPrefs();
    AdsScope ads;
    PopitTryGame::SetIsTutorialNeeded(0);
    PopItBoard* board = MakeBoard(world, 4);
    world.RunFrames(1);
    for (int pass = 1; pass <= 2; ++pass) {
        for (PopItBubble* b : BubblesOf(*board)) b->PoopBubble();
        EXPECT_TRUE(board->IsTurning()) << pass;
        world.RunSeconds(0.5);
        EXPECT_EQ(ads.ads.interstitials.size(), static_cast<size_t>(pass - 1)) << "not before the turn ends";
        world.RunSeconds(0.6);
        EXPECT_FALSE(board->IsTurning()) << pass;
        EXPECT_EQ(board->IsInverse(), pass % 2 == 1) << pass;
        const float z = board->GetTransform()->LocalEulerAngles().z;
        EXPECT_NEAR(std::fabs(std::remainder(z - 180.0f * static_cast<float>(pass), 360.0f)), 0.0f, 0.5f) << pass;
        EXPECT_TRUE(board->DoneBubbles().empty()) << pass;
        for (PopItBubble* b : BubblesOf(*board)) {
            EXPECT_FALSE(b->IsPooped()) << pass;
            EXPECT_FLOAT_EQ(b->TargetScale().y, pass % 2 == 1 ? -1.0f : 1.0f) << pass;
        }
        EXPECT_EQ(ads.ads.interstitials, std::vector<std::string>(static_cast<size_t>(pass),
                                                                  PopItBoard::kInterstitialPlacement));
    }
}

// The reward comes at exactly the drawn count of presses, across passes, and the count is drawn
// again each time; the press that empties a pass can be the reward press too.
TEST(PopItBoard, TheRewardIsPaidAtTheDrawnCountAcrossPasses) {
    TestSupport::TestWorld world;
    world.UseMemoryPrefs();
    AdsScope ads;
    TestSupport::TraceLines trace;
    PopitTryGame::SetIsTutorialNeeded(0);
    PopItBoard* board = MakeBoard(world, 3);
    world.RunFrames(1);
    const int32_t first = board->CurrentPopsToReward();
    EXPECT_GE(first, 15);
    EXPECT_LT(first, 25);
    board->SetCurrentPopsToReward(3);  // the pass's last press is the reward press
    std::vector<int> rewardsAfter;
    int presses = 0;
    constexpr int kPasses = 40;
    for (int pass = 0; pass < kPasses; ++pass) {
        for (PopItBubble* b : BubblesOf(*board)) {
            const size_t before = trace.lines.size();
            b->PoopBubble();
            ++presses;
            if (trace.Find({{"kind", "toys"}, {"event", "reward"}}, static_cast<int>(before)) >= 0)
                rewardsAfter.push_back(presses);
        }
        world.RunSeconds(1.1);
    }
    // 120 presses: the one at 3, then one every 15 to 24 presses.
    ASSERT_GE(rewardsAfter.size(), 5u);
    EXPECT_EQ(rewardsAfter[0], 3) << "the pass's last press paid";
    EXPECT_EQ(ads.ads.interstitials.size(), static_cast<size_t>(kPasses)) << "and the board turned every pass";
    std::set<int> gaps;
    for (size_t i = 1; i < rewardsAfter.size(); ++i) {
        const int gap = rewardsAfter[i] - rewardsAfter[i - 1];
        EXPECT_GE(gap, 15) << i;
        EXPECT_LT(gap, 25) << i;
        gaps.insert(gap);
    }
    EXPECT_GT(gaps.size(), 1u) << "the count is drawn again every time";
    EXPECT_GE(120 - rewardsAfter.back(), 0);
    EXPECT_LT(120 - rewardsAfter.back(), 25) << "no reward was skipped at the end";
}

// A click plays on every press with sound on and none with sound off; the press itself works
// the same either way.
TEST(PopItBoard, ClicksFollowTheSoundSetting) {
    for (bool sound : {true, false}) {
        TestSupport::TestWorld world;
        world.UseMemoryPrefs();
        PopitTryGame::SetIsTutorialNeeded(0);
        GameSettingsManager::SetIsSoundEnabled(sound);
        PopItBoard* board = MakeBoard(world, 3);
        world.RunFrames(1);
        board->SetSounds({"pop_a", "pop_b"});
        for (PopItBubble* b : BubblesOf(*board)) b->PoopBubble();
        ASSERT_NE(board->AudioSource(), nullptr);
        EXPECT_EQ(board->AudioSource()->PlayedClips().size(), sound ? 3u : 0u) << sound;
        EXPECT_EQ(board->DoneBubbles().size(), 3u) << sound;
    }
}

// The first press while the try-toys tutorial is needed clears the flag for good and tells the
// hint once; later presses leave it.
TEST(PopItBoard, TheFirstPressEndsTheTryToysTutorial) {
    TestSupport::TestWorld world;
    world.UseMemoryPrefs();
    EXPECT_EQ(PopitTryGame::IsTutorialNeeded(), 1) << "needed from installation";
    PopItBoard* board = MakeBoard(world, 3);
    world.RunFrames(1);
    int told = 0;
    auto sub = PopItBoard::OnCanDisableTutorial().Subscribe([&] { ++told; });
    for (PopItBubble* b : BubblesOf(*board)) b->PoopBubble();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(PopitTryGame::IsTutorialNeeded(), 0);
}

// Hint particles play only when every unpressed bubble has some.
TEST(PopItBoard, HintParticlesPlayOnlyWhenEveryUnpressedBubbleHasThem) {
    TestSupport::TestWorld world;
    world.UseMemoryPrefs();
    PopitTryGame::SetIsTutorialNeeded(0);
    PopItBoard* board = MakeBoard(world, 3);
    std::vector<PopItBubble*> bubbles = BubblesOf(*board);
    std::vector<Engine::ParticleSystem*> particles;
    for (int i : {1, 2}) {
        Engine::GameObject* p = world.CreateGameObject("Hint", bubbles[static_cast<size_t>(i)]->GetTransform());
        particles.push_back(p->AddComponent<Engine::ParticleSystem>());
        bubbles[static_cast<size_t>(i)]->SetParticles(particles.back());
    }
    world.RunFrames(1);
    board->CheckBubblesParticles();
    for (auto* p : particles) EXPECT_FALSE(p->IsPlaying()) << "bubble 0 has none";
    bubbles[0]->PoopBubble();  // checks again: only particle bubbles are left
    for (auto* p : particles) EXPECT_TRUE(p->IsPlaying());
    bubbles[1]->PoopBubble();
    EXPECT_FALSE(particles[0]->IsPlaying()) << "a pressed bubble's particles stop";
}

// The playable squish's weight over time: full after its squeeze time while held, relaxing over
// its relax time from wherever it got to, and the relax interstitial asked for once when it is
// back at 0.
TEST(SquishToy, TheBlendShapeWeightFollowsSqueezeAndReleaseOverTime) {
    struct Case {
        const char* name;
        double holdSeconds;
        float minAtRelease, maxAtRelease;
    };
    for (Case c : {Case{"held 3 s", 3.0, 99.0f, 100.0f}, Case{"released half-way", 0.3, 40.0f, 95.0f}}) {
        TestSupport::TestWorld world;
        world.UseMemoryPrefs();
        AdsScope ads;
        SquishToy* toy = MakeSquishToy(world);
        const Engine::Vector2 onToy = LookAtSquish(world);
        world.RunFrames(1);
        world.Hold(onToy, c.holdSeconds);
        const float atRelease = toy->Weight();  // the release frame has begun to relax
        EXPECT_GE(atRelease, c.minAtRelease) << c.name;
        EXPECT_LE(atRelease, c.maxAtRelease) << c.name;
        toy->Unsquish();
        world.RunFrames(1);
        EXPECT_LT(toy->Weight(), atRelease) << c.name;
        EXPECT_GT(toy->Weight(), atRelease * 0.9f) << c.name << ": relaxes from where it was";
        world.RunSeconds(2.5);
        EXPECT_GT(toy->Weight(), 0.0f) << c.name << ": slowly";
        EXPECT_TRUE(ads.ads.interstitials.empty()) << c.name;
        world.RunSeconds(2.6);
        EXPECT_EQ(toy->Weight(), 0.0f) << c.name;
        EXPECT_EQ(ads.ads.interstitials, std::vector<std::string>{SquishToy::kInterstitialPlacement}) << c.name;
        world.RunSeconds(2);
        EXPECT_EQ(ads.ads.interstitials.size(), 1u) << c.name;
    }
}

// With the finger held beside the toy it stays relaxed.
TEST(SquishToy, AFingerBesideTheToySqueezesNothing) {
    TestSupport::TestWorld world;
    world.UseMemoryPrefs();
    SquishToy* toy = MakeSquishToy(world);
    const Engine::Vector2 onToy = LookAtSquish(world);
    world.RunFrames(1);
    world.Hold({onToy.x + 400, onToy.y}, 1.5);
    EXPECT_EQ(toy->Weight(), 0.0f);
    EXPECT_FALSE(toy->IsSquish());
}

// A squish released in the very frame it was squeezed still sits at weight 0 for the whole
// relax: it asks for one interstitial, not one per frame.
TEST(SquishToy, AReleaseBeforeAnySqueezeAsksForOneInterstitial) {
    TestSupport::TestWorld world;
    world.UseMemoryPrefs();
    AdsScope ads;
    SquishToy* toy = MakeSquishToy(world);
    world.RunFrames(1);
    toy->Squish();
    toy->Unsquish();
    world.RunSeconds(6);
    EXPECT_EQ(ads.ads.interstitials.size(), 1u);
}

// Taking the squish's shape: the collider holds the blob's triangles once the toy wakes.
TEST(SquishToy, TheColliderTakesTheVisibleShape) {
    TestSupport::TestWorld world;
    SquishToy* toy = MakeSquishToy(world);
    auto* collider = toy->GetComponent<Engine::MeshCollider>();
    EXPECT_EQ(collider->Vertices().size(), 3u);
    EXPECT_EQ(collider->Indices().size(), 3u);
}
