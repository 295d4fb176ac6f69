#pragma once

#include <functional>
#include <vector>

#include "game/flow/LevelStage.h"
#include "game/foundation/GameConfig.h"
#include "platform/engine/Engine.h"

namespace Game {

// A level created from a level template: its stages in order, the configuration it came
// from, and the events through which the game manager follows it.
class BaseLevel : public Engine::Component {
public:
    // Set by the game manager; cleared by it when the level is replaced.
    Engine::Event<BaseLevel&>& OnLevelReady() { return _onLevelReady; }
    Engine::Event<BaseLevel&>& OnLevelStarted() { return _onLevelStarted; }
    Engine::Event<BaseLevel&>& OnLevelComplete() { return _onLevelComplete; }
    Engine::Event<LevelStage&>& OnStageComplete() { return _onStageComplete; }
    Engine::Event<LevelStage&>& OnStageFailed() { return _onStageFailed; }
    void ClearLevelEvents();

    // The stages in order, set when the template is built; at least one is required.
    void SetStages(std::vector<LevelStage*> stages);
    const std::vector<Engine::Ref<LevelStage>>& Stages() const { return _stages; }

    const Game::LevelConfig& LevelConfig() const { return _levelConfig; }
    LevelStage* CurrentStage() const { return _currentStage.Get(); }
    // Stages not yet completed.
    const std::vector<Engine::Ref<LevelStage>>& LevelStages() const { return _levelStages; }
    bool HasMoreStages() const { return !_levelStages.empty(); }
    bool IsCompleted() const { return _isCompleted; }

    // Stores the configuration, initialises the stages and makes the first one current, runs
    // OnInitialize and raises OnLevelReady. A level without stages cannot be played: it logs
    // an error and stays without a current stage, so StartLevel does nothing.
    void Initialize(const Game::LevelConfig& config);
    // Review check, PrepareLevelStart, the current stage starts, the manager is told, then
    // OnLevelStarted. Does nothing without a current stage.
    void StartLevel();
    // Once: marks the level completed, runs OnCompleteLevel and raises OnLevelComplete.
    void CompleteLevel();
    // Called by the current stage when it completed or failed.
    void CompleteStage(LevelStage& stage, bool isStageFailed);
    // The first stage still to be played, or null.
    LevelStage* GetNextStage() const;
    // Moves to the next stage and starts it; with none left, calls onFailedStartNextStage.
    void SetupNextStage(std::function<void()> onFailedStartNextStage);

protected:
    virtual void PrepareLevelStart() {}
    virtual void OnCompleteLevel() {}
    virtual void OnInitialize() {}
    virtual void MoveToNextStage(LevelStage& stage, std::function<void()> onComplete);

private:
    void RunReviewCheck();

    Engine::Event<BaseLevel&> _onLevelReady;
    Engine::Event<BaseLevel&> _onLevelStarted;
    Engine::Event<BaseLevel&> _onLevelComplete;
    Engine::Event<LevelStage&> _onStageComplete;
    Engine::Event<LevelStage&> _onStageFailed;

    std::vector<Engine::Ref<LevelStage>> _stages;
    Game::LevelConfig _levelConfig;
    Engine::Ref<LevelStage> _currentStage;
    std::vector<Engine::Ref<LevelStage>> _levelStages;
    bool _isCompleted = false;
};

}  // namespace Game
