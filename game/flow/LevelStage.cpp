/*
 * Moves a stage from started to completed or failed and reports the end to its level, where the
 * last argument of CompleteStage is true for a failure.
 */
#include "game/flow/LevelStage.h"

#include "game/flow/BaseLevel.h"

namespace Game {

BaseLevel* LevelStage::Parent() const {
    return _parent.Get();
}

void LevelStage::Initialize(BaseLevel* parent) {
    _parent = parent;
    _isCompleted = false;
    _isStarted = false;
    _isFailed = false;
}

void LevelStage::StartStage() {
    _isCompleted = false;
    _isFailed = false;
    _isStarted = true;
    OnStageStarted();
}

void LevelStage::CompleteStage() {
    if (_isCompleted || _isFailed || !_isStarted) return;
    // Set before the hook runs, so a hook that calls CompleteStage or FailStage returns at once.
    _isCompleted = true;
    OnStageCompleted();
    if (BaseLevel* level = _parent.Get()) level->CompleteStage(*this, false);
}

void LevelStage::FailStage() {
    if (_isCompleted || _isFailed || !_isStarted) return;
    _isFailed = true;
    OnStageFailed();
    if (BaseLevel* level = _parent.Get()) level->CompleteStage(*this, true);
}

void LevelStage::Update() {
    if (_isStarted && !_isCompleted && !_isFailed) OnLogicUpdate();
}

}  // namespace Game
