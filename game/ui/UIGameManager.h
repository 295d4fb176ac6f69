#pragma once

#include "platform/engine/Engine.h"

namespace Game {

class BaseLevel;
class LevelStage;

// Maps level events to panels. It subscribes to nothing by itself: the handlers act only where
// the scene binds them to the game manager's events.
class UIGameManager : public Engine::Component {
public:
    void OnLevelCreated(BaseLevel& level);   // MAIN_MENU_PANEL
    void OnLevelStarted(BaseLevel& level);   // GAMEPLAY_PANEL
    void OnLevelComplete(BaseLevel& level);  // LEVEL_COMPLETE_PANEL
    void OnLevelFailed(BaseLevel& level);    // LEVEL_FAILED_PANEL
    void OnStageFailed(LevelStage& stage);   // STAGE_FAILED_PANEL

protected:
    void OnEnable() override { SubscribeEvents(); }
    void OnDisable() override { UnsubscribeEvents(); }

private:
    void SubscribeEvents() {}
    void UnsubscribeEvents() {}
};

}  // namespace Game
