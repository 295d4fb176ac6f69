/*
 * Follows the review prompt from its schedule to the store's card, in a simulated world. A level
 * start seeds or keeps the target level and countdown and asks the store for a ticket ahead of
 * time. The popup then takes a vote: a high one spends the ticket on the store's card, a low one
 * ends at the thank-you panel, and closing without a vote moves the target on. Tests build the
 * scene before calling Review's static functions, because the module is looked up through the game
 * manager made there. Tickets arrive over frames, so the world has to run between asking for one
 * and expecting it.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

#include "game/flow/GameManager.h"
#include "game/meta/PlayerProfileSystem.h"
#include "game/ui/Review.h"
#include "game/ui/ReviewGate.h"
#include "game/ui/UIReviewPopup.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sim/Knobs.h"
#include "platform/sim/SimNetworkReachability.h"
#include "platform/sim/SimStoreReview.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UI.h"
#include "support/TestWorld.h"

using namespace Game;
using Game::RateUs::Review;

namespace {

// A game manager at a chosen level id with the review module registered, and a bare popup
// (vote and thank-you roots, five lit stars, a close button).
struct RateUsScene {
    // Declared first and so destroyed last, after the other members. The raw pointers below refer
    // to objects created in this world and own nothing.
    TestSupport::TestWorld world;
    TestSupport::LogCapture logs;
    GameManager* manager = nullptr;
    RateUs::UIReviewPopup* popup = nullptr;
    std::vector<Engine::GameObject*> stars;
    // Left at its defaults, which supply the target 9 and countdown 4 that the first schedule test
    // expects.
    std::shared_ptr<RateUs::ReviewModuleConfig> config = std::make_shared<RateUs::ReviewModuleConfig>();

    explicit RateUsScene(int levelId = 8) {
        // Memory preferences come first, so that the profile string is written into them and is in
        // place before PlayerProfileSystem is added.
        world.UseMemoryPrefs();
        // The saved profile puts the game at that level.
        Engine::PlayerPrefs::SetString("profile.data",
                                       R"({"GameInfo":{"CurrentLevelID":)" + std::to_string(levelId) + "}}");
        Engine::World::BuildScope scope(world);
        Engine::GameObject* root = world.CreateGameObject("GameRoot");
        auto* profile = root->AddComponent<PlayerProfileSystem>();
        manager = root->AddComponent<GameManager>();
        manager->SetProfileSystem(profile);
        manager->SetReviewModuleConfig(config);
        Engine::GameObject* canvas = Engine::UI::CreateCanvas("Canvas");
        Engine::GameObject* host = Engine::UI::CreateObject("Popup", canvas->GetTransform());
        popup = host->AddComponent<RateUs::UIReviewPopup>();
        Engine::GameObject* popupRoot = Engine::UI::CreateObject("Root", host->GetTransform());
        popup->SetRoot(popupRoot);
        popup->SetVoteRoot(Engine::UI::Rect(Engine::UI::CreateObject("VoteRoot", popupRoot->GetTransform())));
        popup->SetThanksRoot(Engine::UI::Rect(Engine::UI::CreateObject("ThanksRoot", popupRoot->GetTransform())));
        Engine::GameObject* close = Engine::UI::CreateObject("Close", popupRoot->GetTransform());
        popup->SetCloseButton(close->AddComponent<Engine::Button>());
        for (int i = 0; i < 5; ++i)
            stars.push_back(Engine::UI::CreateObject("Lit" + std::to_string(i), popupRoot->GetTransform()));
        popup->SetColoredStars(stars);
    }
    Review* Module() const { return BaseGameManager::GetModule<Review>(); }
    Platform::SimStoreReview& Store() { return world.Module<Platform::SimStoreReview>(); }
    // Reads the stars' own active flags, so the count does not depend on whether the popup above
    // them is showing.
    int Lit() const {
        int n = 0;
        for (auto* s : stars) n += s->ActiveSelf() ? 1 : 0;
        return n;
    }
};

TEST(RateUsSchedule, LevelStartsSeedTheScheduleAndPrepareATicketAhead) {
    RateUsScene s(0);
    ASSERT_NE(s.Module(), nullptr);
    Review::PrepareForLevel(0);  // nothing stored yet: seeded from the configuration
    EXPECT_EQ(Review::DisplayTargetLevel(), 9);
    EXPECT_EQ(Review::RateUsDisplayCountDown(), 4);
    s.world.RunFrames(3);
    EXPECT_FALSE(s.Module()->IsAvailable()) << "the target was not stored when the level started";
    Review::PrepareForLevel(1);  // 9 >= 2: the ticket is asked for ahead of the popup
    EXPECT_TRUE(s.Module()->IsRequestLaunched());
    s.world.RunFrames(3);
    EXPECT_TRUE(s.Module()->IsAvailable());
    EXPECT_TRUE(ReviewGate::IsReviewAvailable());
    EXPECT_EQ(s.Store().Requests(), 1);
    // Stored values are kept.
    Review::SetDisplayTargetLevel(14);
    // 14 and 2 differ from the seeded 9 and 4, so a second seeding at the next level start would
    // show up below.
    Review::SetRateUsDisplayCountDown(2);
    Review::PrepareForLevel(9);
    EXPECT_EQ(Review::DisplayTargetLevel(), 14);
    EXPECT_EQ(Review::RateUsDisplayCountDown(), 2);
    EXPECT_EQ(s.Store().Requests(), 1) << "a held ticket is not asked for again";
}

TEST(RateUsSchedule, WithoutAStoreFlowNoTicketIsHeld) {
    RateUsScene s(1);
    // Target 9 at level 1 gets a ticket in the test above, so this knob alone makes the difference
    // here.
    Platform::Knobs::Set("review.available", false);
    Review::SetDisplayTargetLevel(9);
    Review::PrepareForLevel(1);
    s.world.RunFrames(3);
    EXPECT_FALSE(s.Module()->IsAvailable());
    // The failed request has to drop this flag as well, or it would look as if an answer were
    // still on its way.
    EXPECT_FALSE(s.Module()->IsRequestLaunched());
    EXPECT_TRUE(s.logs.Contains("RequestReviewInfo error: NoReviewFlowAvailable"));
}

TEST(RateUsPopup, ClosingWithoutAVotePostponesByTheConfiguredLevels) {
    RateUsScene s(8);
    s.popup->Show();
    EXPECT_TRUE(s.popup->IsVisible());
    s.popup->G_Close();
    s.world.RunSeconds(0.5);
    EXPECT_FALSE(s.popup->IsVisible());
    // The test stores no target of its own, so 14 is the result of closing at level id 8 with the
    // default configuration.
    EXPECT_EQ(Review::DisplayTargetLevel(), 14);
    EXPECT_FALSE(Review::IsVoted());
}

TEST(RateUsPopup, VotesEndTheScheduleAndOnlyHighOnesReachTheStore) {
    struct Case {
        // The cases sit on both sides of the limit: index 2 is three stars and stays in the game,
        // index 3 is four stars and goes to the store.
        int star;  // 0-based
        bool store;
    } cases[] = {{0, false}, {2, false}, {3, true}, {4, true}};
    for (const Case& c : cases) {
        // A new scene for each case starts with no vote, no launches and an unused ticket.
        RateUsScene s(8);
        Review::SetDisplayTargetLevel(9);
        Review::PrepareForLevel(8);
        s.world.RunFrames(3);
        ASSERT_TRUE(s.Module()->IsAvailable());
        s.popup->Show();
        s.popup->Vote(c.star);
        s.popup->Vote(0);  // a second press is ignored
        // Had the second press counted, a five-star vote would read 1 here instead of 5.
        EXPECT_EQ(Review::StarsVoted(), c.star + 1);
        EXPECT_TRUE(Review::IsVoted());
        EXPECT_EQ(s.Lit(), c.star + 1);
        EXPECT_FALSE(s.popup->CloseButton()->IsInteractable());
        s.world.RunSeconds(1.0);  // the auto-hide delay and the vote panel's close
        EXPECT_EQ(s.Store().Launches(), c.store ? 1 : 0) << c.star;
        if (!c.store) {
            EXPECT_TRUE(s.popup->IsVisible()) << "the thank-you panel waits for its button";
            EXPECT_TRUE(s.popup->ThanksRoot()->GetGameObject()->ActiveSelf());
            s.popup->G_HideThanksPopup();
            s.world.RunSeconds(1.0);
            EXPECT_FALSE(s.popup->IsVisible());
            // Closing without a vote at this same level gives 14, so an unchanged 9 shows that the
            // popup's hide after a vote takes another path.
            EXPECT_EQ(Review::DisplayTargetLevel(), 9) << "a vote does not postpone";
            continue;
        }
        // The store's card stays up for its frames; the popup goes 0.5 s after it ends.
        s.world.RunFrames(Platform::SimStoreReview::kFlowFrames + 2);
        EXPECT_EQ(s.Store().CompletedFlows(), 1);
        EXPECT_TRUE(s.popup->IsVisible());
        // Just past the 0.5 s wait, with 0.1 s to spare for the hide itself.
        s.world.RunSeconds(0.6);
        EXPECT_FALSE(s.popup->IsVisible());
        EXPECT_FALSE(s.Module()->IsAvailable()) << "the ticket is used once";
    }
}

TEST(RateUsPopup, AFailedStoreLaunchStillClosesThePopup) {
    RateUsScene s(8);
    // The ticket request still succeeds under this knob; it is the launch after the vote that
    // reports the error, so the popup must not depend on a card finishing.
    Platform::Knobs::Set("review.launch_fails", true);
    Review::SetDisplayTargetLevel(9);
    Review::PrepareForLevel(8);
    s.world.RunFrames(3);
    s.popup->Show();
    s.popup->Vote(4);
    s.world.RunSeconds(2.0);
    EXPECT_FALSE(s.popup->IsVisible());
    EXPECT_TRUE(s.logs.Contains("LaunchReview error: ErrorLaunchingFlow"));
}

TEST(RateUsPopup, LosingTheNetworkHidesItAtOnce) {
    RateUsScene s(8);
    bool hiddenSeen = false;
    s.popup->SetVisibilityCallback([&](bool visible, bool) {
        if (!visible) hiddenSeen = true;
    });
    s.popup->Show();
    // Cleared after Show, so that only a report made after the network goes can set it.
    hiddenSeen = false;
    s.world.Module<Platform::SimNetworkReachability>().SetOnline(false);
    s.world.RunFrames(2);
    EXPECT_FALSE(s.popup->IsVisible());
    EXPECT_TRUE(hiddenSeen) << "which ends the level's wait for it";
}

}  // namespace
