/*
 * Switches the two tutorial overlays on and off in answer to events from the level, the toy
 * try-out game, the try-toys button and the game manager. The subscriptions last only while the
 * component is enabled, and each change is also written to the trace.
 */
#include "game/ui/TutorialRoot.h"

#include <nlohmann/json.hpp>

#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/toys/PopitTryGame.h"
#include "game/ui/UITryToysButton.h"
#include "platform/engine/Trace.h"

namespace Game {

namespace {

// An overlay that is not wired or no longer exists is skipped, so callers need no check.
void SetActive(const Engine::Ref<Engine::GameObject>& ref, bool active) {
    if (Engine::GameObject* go = ref.Get()) go->SetActive(active);
}

void TraceTutorial(const char* event) {
    if (Engine::Trace::Enabled()) Engine::Trace::Write("tutorial", {{"event", event}});
}

}  // namespace

void TutorialRoot::Awake() {
    SetActive(_tradingGameTutorial, false);
    SetActive(_toysTryGameTutorial, false);
}

void TutorialRoot::OnEnable() {
    // The handlers hold a Ref and look the root up on each event, so one that outlives the
    // component finds null and does nothing.
    Engine::Ref<TutorialRoot> self(this);
    auto close = [self] {
        if (TutorialRoot* root = self.Get()) root->CloseAll();
    };
    _tryToysSubscription = UITryToysButton::OnTryToysClicked().Subscribe(close);
    _goHomeSubscription = GameManager::OnGoHomeClicked().Subscribe(close);
    _tutorialNeededSubscription = Level::OnTutorialNeeded().Subscribe([self] {
        if (TutorialRoot* root = self.Get()) root->ShowTradingTutorial();
    });
    _toysTutorialNeededSubscription = PopitTryGame::OnTutorialNeeded().Subscribe([self] {
        if (TutorialRoot* root = self.Get()) root->ShowToysTryTutorial();
    });
}

// Pairs with OnEnable: without the resets, a disabled root would still open and close overlays.
void TutorialRoot::OnDisable() {
    _tryToysSubscription.Reset();
    _goHomeSubscription.Reset();
    _tutorialNeededSubscription.Reset();
    _toysTutorialNeededSubscription.Reset();
}

void TutorialRoot::CloseAll() {
    SetActive(_tradingGameTutorial, false);
    SetActive(_toysTryGameTutorial, false);
    TraceTutorial("closed");
}

void TutorialRoot::ShowTradingTutorial() {
    SetActive(_tradingGameTutorial, true);
    TraceTutorial("trading_shown");
}

void TutorialRoot::ShowToysTryTutorial() {
    SetActive(_toysTryGameTutorial, true);
    TraceTutorial("try_toys_shown");
}

}  // namespace Game
