/*
 * Keeps a store-review ticket ready and spends it to launch the store's review flow, with the
 * schedule held in PlayerPrefs. The config creates and registers the module; PrepareForLevel may
 * then call Initialize, which fetches the store service and starts RequestRoutine to obtain the
 * ticket. ShowReview starts LaunchRoutine, which uses the ticket up. Two flags keep each routine
 * to one run at a time, and no request starts during a launch.
 */
#include "game/ui/Review.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "game/ui/ReviewGate.h"
#include "game/ui/TemporaryRoutineRunner.h"
#include "platform/engine/Trace.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Game::RateUs {

namespace {
void WriteInt(std::string_view key, int32_t value) {
    Engine::PlayerPrefs::SetInt(key, value);
    Engine::PlayerPrefs::Save();
}
}  // namespace

void ReviewModuleConfig::CreateModule() {
    auto module = std::make_shared<Review>();
    // shared_from_this needs the config itself to be owned by a shared_ptr; on a plain object it
    // throws std::bad_weak_ptr.
    module->Register<Review>(shared_from_this());
}

bool Review::IsVoted() { return Engine::PlayerPrefs::GetInt(kVotedStateKey, 0) > 0; }
void Review::SetIsVoted(bool voted) { WriteInt(kVotedStateKey, voted ? 1 : 0); }
int32_t Review::StarsVoted() { return Engine::PlayerPrefs::GetInt(kStarsVotedKey, -1); }
void Review::SetStarsVoted(int32_t stars) { WriteInt(kStarsVotedKey, stars); }
int32_t Review::DisplayTargetLevel() { return Engine::PlayerPrefs::GetInt(kDisplayTargetLevelKey, -1); }
void Review::SetDisplayTargetLevel(int32_t level) { WriteInt(kDisplayTargetLevelKey, level); }
int32_t Review::RateUsDisplayCountDown() { return Engine::PlayerPrefs::GetInt(kDisplayCountDownKey, kCountDownUnset); }
void Review::SetRateUsDisplayCountDown(int32_t value) { WriteInt(kDisplayCountDownKey, value); }

void Review::PrepareForLevel(int32_t levelId) {
    Review* module = BaseGameManager::GetModule<Review>();
    if (!module) return;
    // The target is compared with the next level: with a target of 9, level 8 can still prepare a
    // ticket (9 >= 9) and level 9 cannot (9 >= 10). An unset target reads as -1, so for levels
    // from 0 up the first call just seeds it below and the ticket waits for a later call.
    if (!module->IsAvailable() && DisplayTargetLevel() >= levelId + 1) module->Initialize();
    const ReviewModuleConfig* config = module->ModuleConfig();
    const ReviewModuleConfig defaults;
    if (!config) config = &defaults;
    if (DisplayTargetLevel() < 0) SetDisplayTargetLevel(config->MinLevelToShowPreview);
    // Compared with the sentinel and not with zero, so a countdown that has run down to 0 or just
    // below is not refilled.
    if (RateUsDisplayCountDown() == kCountDownUnset) SetRateUsDisplayCountDown(config->RateUsCancelsNum);
}

void Review::OnRegistrationSucces() {
    // The module is looked up at each question and not captured, so the answer turns to false if
    // the lookup no longer finds it.
    ReviewGate::SetReviewAvailable([] {
        const Review* module = BaseGameManager::GetModule<Review>();
        return module && module->IsAvailable();
    });
}

void Review::OnRelease() { _reviewManager = nullptr; }

void Review::Initialize() {
    try {
        _reviewManager = &Platform::CurrentStoreReview();
    } catch (const std::exception& e) {
        // Carries on without a service: RequestRoutine then finds the null pointer, logs
        // PlayStoreNotFound and clears its flag.
        Engine::Debug::LogError(e.what());
        _reviewManager = nullptr;
    }
    PrepareReview();
}

void Review::PrepareReview() {
    if (_isRequestLaunched || _isLaunchedReview) return;
    // Set before the routine starts: were it set afterwards, a routine that finished within
    // RunRoutine would leave the flag stuck at true.
    _isRequestLaunched = true;
    ServiceTools::TemporaryRoutineRunner::RunRoutine(RequestRoutine());
}

void Review::ShowReview(std::function<void()> action) {
    // A call made during a launch is dropped, and its action is not run.
    if (_isLaunchedReview) return;
    Engine::Debug::Log("Review: launch");
    _isLaunchedReview = true;
    ServiceTools::TemporaryRoutineRunner::RunRoutine(LaunchRoutine(std::move(action)));
}

Engine::Routine Review::RequestRoutine() {
    // The module lives in the registry for the whole run; the routine holds it alive anyway.
    auto self = std::static_pointer_cast<Review>(shared_from_this());
    if (!_reviewManager) {
        Engine::Debug::LogError("RequestReviewInfo error: " + std::string(Platform::ToString(Platform::ReviewErrorCode::PlayStoreNotFound)));
        _isRequestLaunched = false;
        co_return;
    }
    std::shared_ptr<Platform::ReviewOperation> op = _reviewManager->RequestReviewFlow();
    while (!op->IsDone) co_await Engine::NextFrame{};
    if (op->Error != Platform::ReviewErrorCode::NoError)
        Engine::Debug::LogError("RequestReviewInfo error: " + std::string(Platform::ToString(op->Error)));
    else
        _playReviewInfo = op->Info;
    _isRequestLaunched = false;
}

Engine::Routine Review::LaunchRoutine(std::function<void()> action) {
    auto self = std::static_pointer_cast<Review>(shared_from_this());
    Platform::ReviewErrorCode error = Platform::ReviewErrorCode::NoError;
    if (_playReviewInfo && _reviewManager) {
        std::shared_ptr<Platform::ReviewOperation> op = _reviewManager->LaunchReviewFlow(*_playReviewInfo);
        while (!op->IsDone) co_await Engine::NextFrame{};
        error = op->Error;
    } else {
        error = _reviewManager ? Platform::ReviewErrorCode::NoReviewFlowAvailable
                               : Platform::ReviewErrorCode::PlayStoreNotFound;
    }
    // A ticket serves one launch, successful or not; with it gone, IsAvailable is false and
    // PrepareForLevel may request another.
    _playReviewInfo = nullptr;
    if (error != Platform::ReviewErrorCode::NoError)
        Engine::Debug::LogError("LaunchReview error: " + std::string(Platform::ToString(error)));
    if (Engine::Trace::Enabled()) Engine::Trace::Write("review", {{"event", "result"}, {"error", Platform::ToString(error)}});
    // Cleared before the action runs, so that the action itself can call PrepareReview for the
    // next ticket.
    _isLaunchedReview = false;
    if (action) action();
}

}  // namespace Game::RateUs
