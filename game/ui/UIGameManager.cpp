/*
 * Turns each level or stage event into one static UIController::ShowPanel call; the event's
 * argument is ignored and nothing is remembered, so what shows depends on the latest event alone.
 */
#include "game/ui/UIGameManager.h"

#include "game/ui/UIController.h"

namespace Game {

void UIGameManager::OnLevelCreated(BaseLevel&) {
    UIController::ShowPanel(UIPanelType::MAIN_MENU_PANEL);
}
void UIGameManager::OnLevelStarted(BaseLevel&) {
    UIController::ShowPanel(UIPanelType::GAMEPLAY_PANEL);
}
void UIGameManager::OnLevelComplete(BaseLevel&) {
    UIController::ShowPanel(UIPanelType::LEVEL_COMPLETE_PANEL);
}
void UIGameManager::OnLevelFailed(BaseLevel&) {
    UIController::ShowPanel(UIPanelType::LEVEL_FAILED_PANEL);
}
void UIGameManager::OnStageFailed(LevelStage&) {
    UIController::ShowPanel(UIPanelType::STAGE_FAILED_PANEL);
}

}  // namespace Game
