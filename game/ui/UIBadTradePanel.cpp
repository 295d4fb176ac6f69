/*
 * Fills the cash view with the current level's trade profit when the panel shows, and asks the
 * game manager for the next level on continue.
 */
#include "game/ui/UIBadTradePanel.h"

#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/trading/ExchangeController.h"

namespace Game {

void UIBadTradePanel::OnShow() {
    UICashView* view = _profitCashView.Get();
    BaseGameManager* manager = BaseGameManager::Instance();
    // A current level of another type gives null here, and the view then keeps what it showed.
    auto* level = manager ? dynamic_cast<Level*>(manager->CurrentLevel()) : nullptr;
    ExchangeController* exchange = level ? level->GetExchangeController() : nullptr;
    if (!view || !exchange) return;
    view->UpdateView(exchange->GetProfit(), true, true);
}

void UIBadTradePanel::StartNextLevel() {
    if (GameManager* manager = GameManager::Instance()) manager->CreateLevelAndStart();
}

}  // namespace Game
