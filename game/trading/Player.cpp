/*
 * Turns presses of three table buttons into trade decisions. A press runs a PlayerPress method,
 * which sends the hand out through PressThroughHand; the matching Arrived method then informs the
 * exchange and the bot, in an order that differs between the buttons. Whether the exchange is done
 * is checked at the press and again on arrival, because time passes in between. The button
 * subscriptions are made in OnEnable, dropped in OnDisable, and rebuilt when a button is set on an
 * enabled player.
 */
#include "game/trading/Player.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"

#include "game/flow/Level.h"
#include "game/trading/BotController.h"
#include "game/trading/ButtonForPress.h"
#include "game/trading/ExchangeController.h"
#include "game/trading/HandsController.h"

namespace Game {

void Player::Start() {
    _exchangeController = GetComponent<ExchangeController>();
    _botController = GetComponent<BotController>();
}

// Falls back to a fresh lookup on this object when the cached reference is empty, for example
// before Start has run. The result can be null, and the callers here check for that.
ExchangeController* Player::GetExchangeController() const {
    if (ExchangeController* exchange = _exchangeController.Get()) return exchange;
    return GetComponent<ExchangeController>();
}

BotController* Player::GetBotController() const {
    if (BotController* bot = _botController.Get()) return bot;
    return GetComponent<BotController>();
}

// ---- button wiring ----

void Player::SetCancelButton(ButtonForPress* button) {
    _cancelButton = button;
    // While the player is disabled only the reference is stored, and OnEnable subscribes later, so
    // buttons can be wired before or after enabling.
    if (IsActiveAndEnabled()) Subscribe();
}

void Player::SetPlusButton(ButtonForPress* button) {
    _plusButton = button;
    if (IsActiveAndEnabled()) Subscribe();
}

void Player::SetAcceptButton(ButtonForPress* button) {
    _acceptButton = button;
    if (IsActiveAndEnabled()) Subscribe();
}

void Player::OnEnable() {
    Subscribe();
}

void Player::OnDisable() {
    Unsubscribe();
}

void Player::Subscribe() {
    // Dropping the old subscriptions first also covers a button that was replaced by null: the
    // branches below skip it, so they would leave its old handler in place.
    Unsubscribe();
    // The handlers capture a Ref instead of `this` and resolve it at each press, so one that finds
    // no player does nothing.
    Engine::Ref<Player> self(this);
    if (ButtonForPress* b = _cancelButton.Get())
        _cancelSubscription = b->OnButtonPress().Subscribe([self] {
            if (Player* p = self.Get()) p->PlayerPressCancelButton();
        });
    if (ButtonForPress* b = _plusButton.Get())
        _plusSubscription = b->OnButtonPress().Subscribe([self] {
            if (Player* p = self.Get()) p->PlayerPressPlusButton();
        });
    if (ButtonForPress* b = _acceptButton.Get())
        _acceptSubscription = b->OnButtonPress().Subscribe([self] {
            if (Player* p = self.Get()) p->PlayerPressAcceptButton();
        });
}

void Player::Unsubscribe() {
    _cancelSubscription.Reset();
    _plusSubscription.Reset();
    _acceptSubscription.Reset();
}

// ---- buttons ----

void Player::SetButtonsActive(bool isPlusActive, bool isAcceptactive, bool isCancelActive) {
    // Each button is optional. The parameters run plus, accept, cancel, so (true, false, false)
    // leaves only plus active.
    if (ButtonForPress* b = _cancelButton.Get()) b->SetIsActive(isCancelActive);
    if (ButtonForPress* b = _plusButton.Get()) b->SetIsActive(isPlusActive);
    if (ButtonForPress* b = _acceptButton.Get()) b->SetIsActive(isAcceptactive);
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("trade", {{"event", "buttons"},
                                       {"plus", isPlusActive},
                                       {"accept", isAcceptactive},
                                       {"cancel", isCancelActive}});
}

void Player::SetButtonScalingAnamation(bool isPlusActive, bool isAcceptactive, bool isCancelActive) {
    if (ButtonForPress* b = _plusButton.Get()) b->ActivateScalingAnimation(isPlusActive);
    if (ButtonForPress* b = _acceptButton.Get()) b->ActivateScalingAnimation(isAcceptactive);
    if (ButtonForPress* b = _cancelButton.Get()) b->ActivateScalingAnimation(isCancelActive);
}

// ---- presses ----

template <class F>
void Player::PressThroughHand(ButtonForPress* button, F onArrived) {
    ExchangeController* exchange = GetExchangeController();
    // A press with no exchange or a finished one is dropped here, before the hand moves.
    if (!exchange || exchange->IsExchangeDone()) return;
    HandsController* hands = _handController.Get();
    if (!hands || !button) return;
    Engine::Ref<Player> self(this);
    hands->MoveHandToButton(*button, [self, onArrived] {
        // onArrived is a pointer to a member function, so it is called on the player resolved at
        // arrival, not on the one that started the move.
        if (Player* p = self.Get()) (p->*onArrived)();
    });
}

void Player::PlayerPressPlusButton() {
    PressThroughHand(_plusButton.Get(), &Player::OnPlusArrived);
}

void Player::PlayerPressAcceptButton() {
    PressThroughHand(_acceptButton.Get(), &Player::OnAcceptArrived);
}

void Player::PlayerPressCancelButton() {
    PressThroughHand(_cancelButton.Get(), &Player::OnCancelArrived);
}

void Player::OnPlusArrived() {
    if (ExchangeController* exchange = GetExchangeController(); exchange && !exchange->IsExchangeDone())
        exchange->OnPlayerPressButton(ButtonType::Plus);
    // Runs after the exchange has received the Plus, and also when the exchange was already done
    // and received nothing.
    if (BotController* bot = GetBotController()) bot->OnPlayerPressedPlus_Reaction();
}

void Player::OnAcceptArrived() {
    // The bot answers first, so its Accept and the player's close the deal together.
    if (BotController* bot = GetBotController()) bot->OnPlayerPressedAccept_Reaction();
    // Looked up and checked after the bot's reaction, so the player's Accept is not sent if the
    // deal is done by then.
    if (ExchangeController* exchange = GetExchangeController(); exchange && !exchange->IsExchangeDone())
        exchange->OnPlayerPressButton(ButtonType::Accept);
}

void Player::OnCancelArrived() {
    ExchangeController* exchange = GetExchangeController();
    if (exchange && !exchange->IsExchangeDone()) exchange->OnPlayerPressButton(ButtonType::Cancel);
    // The bot's play logic stops after the Cancel has been passed on and before the level is
    // failed.
    if (BotController* bot = GetBotController()) bot->DisableBotPlayLogic();
    if (Level* level = exchange ? exchange->GetLevel() : nullptr)
        level->FailLevelBehindInterstitial(kFailPlacement);
}

void Player::CollectItems() {
    ExchangeController* exchange = GetExchangeController();
    HandsController* hands = _handController.Get();
    // Unlike the presses, this does not test IsExchangeDone, so the sweep can run once the deal
    // has closed.
    if (!exchange || !hands || exchange->BotItemsOnTable().empty()) return;
    hands->CollectItems(exchange->BotItemsOnTable());
}

}  // namespace Game
