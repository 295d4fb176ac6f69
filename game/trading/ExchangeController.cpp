/*
 * Keeps the account of one trade and closes it once. Toys arrive with a price that adds to their
 * side's value; presses arrive as button types, and each is stored and then checked for a double
 * Accept. A toy on the player's side sets both presses back to None, so both traders have to
 * accept again, while a toy on the bot's side leaves them alone. LevelPrize turns the result into
 * coins.
 */
#include "game/trading/ExchangeController.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "game/flow/Level.h"
#include "game/flow/LevelTimer.h"
#include "platform/engine/Trace.h"

namespace Game {

namespace {

// Here value is the side's total after the toy was added, while price is the toy's own share.
void TraceToy(const char* side, int32_t price, int32_t value) {
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("trade", {{"event", "toy"}, {"side", side}, {"price", price}, {"value", value}});
}

void TracePress(const char* trader, ButtonType type) {
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("trade", {{"event", "press"}, {"trader", trader}, {"button", ToString(type)}});
}

}  // namespace

Level* ExchangeController::GetLevel() const {
    return _level.Get();
}

void ExchangeController::Init(Level* level) {
    _level = level;
    _currentPlayerValue = 0;
    _currentBotValue = 0;
}

void ExchangeController::AddOnce(ItemList& list, Engine::Component& item) {
    // Compares the component itself, so two toys with equal prices are both listed.
    if (std::none_of(list.begin(), list.end(),
                     [&](const Engine::Ref<Engine::Component>& r) { return r == &item; }))
        list.emplace_back(&item);
}

void ExchangeController::AddItemOnPlayerSide(Engine::Component& item, int32_t price) {
    _currentPlayerValue += price;
    AddOnce(_playerItemsOnTable, item);
    TraceToy("player", price, _currentPlayerValue);
    if (Level* level = _level.Get()) {
        LevelTimer* timer = level->GetLevelTimer();
        // A missing timer counts as not started. A tutorial value above 0 holds the countdown
        // back.
        if (level->UseTimer() && !(timer && timer->IsTimerStarted()) && Level::IsTutorialNeeded() <= 0)
            level->StartLevelTimer();
    }
    // The reset comes before the event, so a press made by a listener in response is kept instead
    // of being wiped.
    ResetLastPressButtons();
    _onPlayerValueChange.Invoke(_currentPlayerValue);
}

void ExchangeController::AddItemOnBotSide(Engine::Component& item, int32_t price) {
    _currentBotValue += price;
    AddOnce(_botItemsOnTable, item);
    TraceToy("bot", price, _currentBotValue);
}

void ExchangeController::OnPlayerPressButton(ButtonType type) {
    if (_isExchangeDone) return;
    _lastPlayerPressButton = type;
    TracePress("player", type);
    CheckIsExchangeReady();
}

void ExchangeController::OnBotPressButton(ButtonType type) {
    if (_isExchangeDone) return;
    _lastBotPressButton = type;
    TracePress("bot", type);
    CheckIsExchangeReady();
}

void ExchangeController::CheckIsExchangeReady() {
    if (_isExchangeDone) return;
    // The presses need not come together: after player Accept and bot Plus nothing happens, and a
    // later bot Accept closes the deal because the player's Accept is still stored.
    if (_lastPlayerPressButton != ButtonType::Accept || _lastBotPressButton != ButtonType::Accept) return;
    if (Engine::Trace::Enabled())
        Engine::Trace::Write(
            "trade",
            {{"event", "deal"}, {"player_value", _currentPlayerValue}, {"bot_value", _currentBotValue}});
    if (Level* level = _level.Get()) level->ActivateFinalStage();
    _isExchangeDone = true;
}

void ExchangeController::ResetLastPressButtons() {
    _lastPlayerPressButton = ButtonType::None;
    _lastBotPressButton = ButtonType::None;
}

void ExchangeController::ClearItemsOnTable() {
    _playerItemsOnTable.clear();
    _botItemsOnTable.clear();
}

int32_t LevelPrize(int32_t minLevelReward, bool isGoodTrade, int64_t profit) {
    // Added in 64 bits so that two 32-bit amounts cannot wrap before the clamp: 2147483647 plus
    // 100 ends at 2147483647. With a minimum of 50 and a profit of 30, a good trade pays 80 and
    // any other pays 50.
    const int64_t prize = static_cast<int64_t>(minLevelReward) + (isGoodTrade ? profit : 0);
    return static_cast<int32_t>(
        std::clamp<int64_t>(prize, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t LevelPrize(int32_t minLevelReward, const ExchangeController* exchange) {
    return exchange ? LevelPrize(minLevelReward, exchange->IsAGoodTrade(), exchange->GetProfit())
                    : LevelPrize(minLevelReward, false, 0);
}

}  // namespace Game
