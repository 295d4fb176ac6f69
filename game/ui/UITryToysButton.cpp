/*
 * Takes a click through an optional interstitial to G_TryToys, which ends a running trade, clears
 * the current panel and hands over to the menu camera. The camera's arrival callback starts the
 * toys game.
 */
#include "game/ui/UITryToysButton.h"

#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/MainMenuSceneController.h"
#include "game/meta/UIPlayerInventory.h"
#include "game/toys/ToyPlay.h"
#include "game/trading/BotController.h"
#include "game/ui/UIController.h"
#include "platform/ui/Selectable.h"

namespace Game {

void UITryToysButton::Start() {
    auto* button = GetComponent<Engine::Button>();
    if (!button) return;
    button->OnClick().Clear();
    Engine::Ref<UITryToysButton> self(this);
    button->OnClick().SubscribeForever([self] {
        if (UITryToysButton* b = self.Get()) b->OnClicked();
    });
}

void UITryToysButton::OnClicked() {
    if (UIPlayerInventory::IsPopItGameTutorialEnabled()) {
        G_TryToys();
        return;
    }
    Engine::Ref<UITryToysButton> self(this);
    ToyPlay::ShowInterstitial(kInterstitialPlacement, [self] {
        if (UITryToysButton* b = self.Get()) b->G_TryToys();
    });
}

void UITryToysButton::G_TryToys() {
    // Raised before the manager check, so listeners hear of the click even when the rest cannot
    // run.
    OnTryToysClicked().Invoke();
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    // Null for a level that is not a Level; the trade and light steps are then skipped, but the
    // camera still moves.
    auto* level = dynamic_cast<Level*>(manager->CurrentLevel());
    // Only a trade in play is left (see GameManager::GoHome).
    if (level && !level->IsCompleted() && manager->CurrentGameMode() == GameModeType::TRADING) {
        level->ActivateLightAndCamera(false);
        if (BotController* bot = level->GetBotController()) bot->DisableBotPlayLogic();
        level->FailLevel(true);
    }
    if (UIController* ui = UIController::Instance()) ui->ShowPanelByType(UIPanelType::UNKNOWN);
    // Also covers a Level that the block above passed over, such as a completed one.
    if (level) level->ActivateLightAndCamera(false);

    Engine::Ref<GameManager> managerRef(manager);
    // The flight takes time, so the manager is held by Ref and checked again on arrival.
    auto arrived = [managerRef] {
        GameManager* m = managerRef.Get();
        if (!m) return;
        m->StartToysGame();
    };
    MainMenuSceneController* menu = manager->MainMenuSceneController();
    // With no menu camera to fly, the toys game starts at once.
    if (!menu) {
        arrived();
        return;
    }
    menu->SetCameraAcitive(true);
    menu->GoTo_TryToys(arrived);
}

}  // namespace Game
