/*
 * Works through a level's stages as a shrinking list: Initialize fills it and makes the front
 * stage current, StartLevel starts that stage, and each success takes one out. Completing a stage
 * does not advance by itself: there is no current stage until SetupNextStage picks the next one.
 * Initialize must come before StartLevel, which returns at once without a current stage.
 */
#include "game/flow/BaseLevel.h"

#include "game/ui/Review.h"

#include <algorithm>

#include "game/flow/BaseGameManager.h"
#include "game/flow/LevelStage.h"

namespace Game {

void BaseLevel::ClearLevelEvents() {
    _onLevelReady.Clear();
    _onLevelStarted.Clear();
    _onLevelComplete.Clear();
    _onStageComplete.Clear();
    _onStageFailed.Clear();
}

void BaseLevel::SetStages(std::vector<LevelStage*> stages) {
    _stages.clear();
    for (LevelStage* s : stages) _stages.emplace_back(s);
}

void BaseLevel::Initialize(const Game::LevelConfig& config) {
    _levelConfig = config;
    // Empty references go first, so the loop below can dereference each entry and front() yields a
    // real stage.
    std::erase_if(_stages, [](const Engine::Ref<LevelStage>& s) { return !s; });
    if (_stages.empty()) {
        Engine::Debug::LogError("[Level] '" + Name() + "' has no stage and cannot be initialized.");
        return;
    }
    for (auto& stage : _stages) stage->Initialize(this);
    // The working copy shrinks as stages complete, while _stages keeps the full list.
    _levelStages = _stages;
    _currentStage = _levelStages.front();
    OnInitialize();
    _onLevelReady.Invoke(*this);
}

void BaseLevel::StartLevel() {
    if (!_currentStage) return;
    RunReviewCheck();
    PrepareLevelStart();
    if (LevelStage* stage = _currentStage.Get()) stage->StartStage();
    if (BaseGameManager* manager = BaseGameManager::Instance()) manager->LevelStarted(*this);
    _onLevelStarted.Invoke(*this);
}

void BaseLevel::RunReviewCheck() {
    // The rate-us module (registered by the game manager) prepares a store review ticket for
    // this level and seeds its display target and countdown; without it nothing happens.
    BaseGameManager* manager = BaseGameManager::Instance();
    RateUs::Review::PrepareForLevel(manager ? manager->CurrentLevelID() : 0);
}

void BaseLevel::CompleteLevel() {
    if (_isCompleted) return;
    // Set before the hook and the event, so a nested call from either returns at once.
    _isCompleted = true;
    OnCompleteLevel();
    _onLevelComplete.Invoke(*this);
}

void BaseLevel::CompleteStage(LevelStage& stage, bool isStageFailed) {
    // Only the current stage may report. A second success from the same stage is ignored, because
    // the first one cleared _currentStage.
    if (_currentStage.Get() != &stage) return;
    // A failed stage stays current and in the list, so GetNextStage can still return it.
    if (isStageFailed) {
        _onStageFailed.Invoke(stage);
        return;
    }
    // Removed before the event, so listeners see only what is left: with two stages, finishing the
    // first leaves HasMoreStages true, finishing the second makes it false.
    std::erase_if(_levelStages, [&](const Engine::Ref<LevelStage>& s) { return s.Get() == &stage; });
    _currentStage = nullptr;
    _onStageComplete.Invoke(stage);
}

LevelStage* BaseLevel::GetNextStage() const {
    for (auto& s : _levelStages)
        if (s) return s.Get();
    return nullptr;
}

void BaseLevel::SetupNextStage(std::function<void()> onFailedStartNextStage) {
    LevelStage* next = GetNextStage();
    if (!next) {
        if (onFailedStartNextStage) onFailedStartNextStage();
        return;
    }
    // Made current before the move, because CompleteStage ignores reports from other stages.
    _currentStage = next;
    // An override may call back later, so the callback checks that the stage still exists.
    Engine::Ref<LevelStage> nextRef(next);
    MoveToNextStage(*next, [nextRef] {
        if (LevelStage* s = nextRef.Get()) s->StartStage();
    });
}

void BaseLevel::MoveToNextStage(LevelStage& stage, std::function<void()> onComplete) {
    (void)stage;
    if (onComplete) onComplete();
}

}  // namespace Game
