/*
 * Routes the click on this object's button to the game manager, directly or as the callback handed
 * to the interstitial.
 */
#include "game/ui/UIHomeButton.h"

#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/toys/ToyPlay.h"
#include "platform/ui/Selectable.h"

namespace Game {

void UIHomeButton::Start() {
    auto* button = GetComponent<Engine::Button>();
    if (!button) return;
    button->OnClick().Clear();
    Engine::Ref<UIHomeButton> self(this);
    button->OnClick().SubscribeForever([self] {
        if (UIHomeButton* b = self.Get()) b->G_Home();
    });
}

void UIHomeButton::G_Home() {
    // Looks the manager up when it runs, not at the click, because the interstitial may come in
    // between.
    auto goHome = [] {
        if (GameManager* manager = GameManager::Instance()) manager->GoHome();
    };
    if (Level::IsTutorialNeeded() > 0) {
        goHome();
        return;
    }
    ToyPlay::ShowInterstitial(kInterstitialPlacement, goHome);
}

}  // namespace Game
