#pragma once

#include "game/trading/ButtonForPress.h"
#include "game/trading/ButtonType.h"
#include "game/trading/HandsController.h"
#include "platform/engine/Engine.h"

namespace Game {

class BotController;
class ButtonForPress;
class ExchangeController;
class HandsController;

// The player's side of the table. A press of one of the player's buttons sends the player's
// hand to it; when the hand arrives the press becomes the player's trade decision and the bot
// answers. While the hand is busy with an earlier press, a new press is dropped.
//
// Listens to its three buttons' OnButtonPress while enabled.
class Player : public Engine::Component {
public:
    static constexpr const char* kFailPlacement = "PLAYER_TRADE_FAIL";

    // ---- scene wiring ----
    ButtonForPress* CancelButton() const { return _cancelButton.Get(); }
    void SetCancelButton(ButtonForPress* button);
    ButtonForPress* PlusButton() const { return _plusButton.Get(); }
    void SetPlusButton(ButtonForPress* button);
    ButtonForPress* AcceptButton() const { return _acceptButton.Get(); }
    void SetAcceptButton(ButtonForPress* button);
    HandsController* HandController() const { return _handController.Get(); }
    void SetHandController(HandsController* hands) { _handController = hands; }

    // The exchange and the bot of this object (taken when the component starts).
    ExchangeController* GetExchangeController() const;
    BotController* GetBotController() const;

    // Sets the cancel, plus and accept buttons' active state, in that order.
    void SetButtonsActive(bool isPlusActive, bool isAcceptactive, bool isCancelActive);
    // Starts the tutorial pulsing of each button whose flag is true; false leaves a button as it is.
    void SetButtonScalingAnamation(bool isPlusActive, bool isAcceptactive, bool isCancelActive);

    void PlayerPressPlusButton();
    void PlayerPressAcceptButton();
    void PlayerPressCancelButton();

    // The final sweep: the player's hands collect the bot's toys, when there are any.
    void CollectItems();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Subscribe();
    void Unsubscribe();
    // Sends the hand to the button; onArrived runs when it gets there. Nothing once the deal
    // closed.
    template <class F>
    void PressThroughHand(ButtonForPress* button, F onArrived);
    void OnPlusArrived();
    void OnAcceptArrived();
    void OnCancelArrived();

    Engine::Ref<ExchangeController> _exchangeController;
    Engine::Ref<BotController> _botController;
    Engine::Ref<ButtonForPress> _cancelButton;
    Engine::Ref<ButtonForPress> _plusButton;
    Engine::Ref<ButtonForPress> _acceptButton;
    Engine::Ref<HandsController> _handController;
    Engine::Subscription _cancelSubscription;
    Engine::Subscription _plusSubscription;
    Engine::Subscription _acceptSubscription;
};

}  // namespace Game
