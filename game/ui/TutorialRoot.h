#pragma once

#include "platform/engine/Engine.h"

namespace Game {

// Holds the two tutorial overlays. Both start off; the trading overlay opens when a level
// needs the trading tutorial, and both close when the player leaves for the try-toys mode or
// goes home.
class TutorialRoot : public Engine::Component {
public:
    Engine::GameObject* TradingGameTutorial() const { return _tradingGameTutorial.Get(); }
    void SetTradingGameTutorial(Engine::GameObject* go) { _tradingGameTutorial = go; }
    Engine::GameObject* ToysTryGameTutorial() const { return _toysTryGameTutorial.Get(); }
    void SetToysTryGameTutorial(Engine::GameObject* go) { _toysTryGameTutorial = go; }

    void CloseAll();
    void ShowTradingTutorial();
    void ShowToysTryTutorial();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<Engine::GameObject> _tradingGameTutorial;
    Engine::Ref<Engine::GameObject> _toysTryGameTutorial;
    Engine::Subscription _tryToysSubscription;
    Engine::Subscription _goHomeSubscription;
    Engine::Subscription _tutorialNeededSubscription;
    Engine::Subscription _toysTutorialNeededSubscription;
};

}  // namespace Game
