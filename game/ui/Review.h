#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "game/flow/MetaModule.h"
#include "game/flow/ModuleConfig.h"
#include "platform/engine/Engine.h"
#include "platform/services/IStoreReview.h"

namespace Game::RateUs {

// The rate-us schedule's tuning: from which level the popup may show, how many levels a close
// without a vote postpones it, and the allowance of shows.
class ReviewModuleConfig : public ModuleConfig, public std::enable_shared_from_this<ReviewModuleConfig> {
public:
    int32_t MinLevelToShowPreview = 9;
    int32_t LevelsCompleteToNextShow = 5;
    int32_t RateUsCancelsNum = 4;

    // Creates the review module and registers it with the game manager's registry.
    void CreateModule() override;
};

// The store review: prepares a review ticket through the store's in-app review service and
// launches the store's review flow with it. Keeps the rate-us schedule in the preference
// store.
class Review : public MetaModule {
public:
    static constexpr std::string_view kVotedStateKey = "RateUsVotedState";
    static constexpr std::string_view kStarsVotedKey = "RateUsStarsVoted";
    static constexpr std::string_view kDisplayTargetLevelKey = "DisplayTargetLevel";
    static constexpr std::string_view kDisplayCountDownKey = "RateUsDisplayCountDown";
    static constexpr int32_t kCountDownUnset = -500;

    // ---- the schedule (each setter writes and flushes the store)
    static bool IsVoted();
    static void SetIsVoted(bool voted);
    static int32_t StarsVoted();
    static void SetStarsVoted(int32_t stars);
    static int32_t DisplayTargetLevel();
    static void SetDisplayTargetLevel(int32_t level);
    static int32_t RateUsDisplayCountDown();
    static void SetRateUsDisplayCountDown(int32_t value);

    // The level-start preparation: initialise when no ticket is held and the display target is
    // at least levelId + 1; seed an unset display target and countdown from the configuration.
    static void PrepareForLevel(int32_t levelId);

    const ReviewModuleConfig* ModuleConfig() const { return GetConfig<ReviewModuleConfig>(); }
    // A review ticket is held.
    bool IsAvailable() const { return _playReviewInfo != nullptr; }
    bool IsRequestLaunched() const { return _isRequestLaunched; }
    bool IsLaunchedReview() const { return _isLaunchedReview; }

    // Takes the store's review service and prepares a ticket.
    void Initialize();
    void PrepareReview();
    // Launches the store's review flow (once at a time); `action` runs when it ends, whatever
    // happened.
    void ShowReview(std::function<void()> action);

    void OnRegistrationSucces() override;
    void OnRelease() override;

private:
    Engine::Routine RequestRoutine();
    Engine::Routine LaunchRoutine(std::function<void()> action);

    Platform::IStoreReview* _reviewManager = nullptr;
    std::shared_ptr<Platform::ReviewInfo> _playReviewInfo;
    bool _isRequestLaunched = false;
    bool _isLaunchedReview = false;
};

}  // namespace Game::RateUs
