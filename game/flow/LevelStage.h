#pragma once

#include "platform/engine/Engine.h"

namespace Game {

class BaseLevel;

// One stage of a level. Every frame a started stage that is neither completed nor failed runs
// OnLogicUpdate. The trading levels use one plain stage from start to end.
class LevelStage : public Engine::Component {
public:
    bool IsCompleted() const { return _isCompleted; }
    bool IsStarted() const { return _isStarted; }
    bool IsFailed() const { return _isFailed; }
    BaseLevel* Parent() const;

    // Sets the parent and clears the three flags.
    void Initialize(BaseLevel* parent);
    void StartStage();
    // Only a started stage that is neither completed nor failed reacts; it then tells its level.
    void CompleteStage();
    void FailStage();

protected:
    void Update() override;

    virtual void OnLogicUpdate() {}
    virtual void OnStageCompleted() {}
    virtual void OnStageFailed() {}
    virtual void OnStageStarted() {}

private:
    Engine::Ref<BaseLevel> _parent;
    bool _isCompleted = false;
    bool _isStarted = false;
    bool _isFailed = false;
};

}  // namespace Game
