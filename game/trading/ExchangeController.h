#pragma once

#include <cstdint>
#include <vector>

#include "game/trading/ButtonType.h"
#include "platform/engine/Engine.h"

namespace Game {

class Level;

// The referee of one trade: the toys counted on each side and the sum of their prices, the
// button each trader pressed last, and the closing of the deal when both last pressed Accept.
//
// A toy on the table is held as its component (the toy's own Item component) and counted with
// its configured price, which the caller passes along.
class ExchangeController : public Engine::Component {
public:
    using ItemList = std::vector<Engine::Ref<Engine::Component>>;

    int32_t CurrentPlayerValue() const { return _currentPlayerValue; }
    int32_t CurrentBotValue() const { return _currentBotValue; }
    // Raised with the new player value after each toy counted on the player's side.
    Engine::Event<int32_t>& OnPlayerValueChange() { return _onPlayerValueChange; }
    ButtonType LastPlayerPressButton() const { return _lastPlayerPressButton; }
    ButtonType LastBotPressButton() const { return _lastBotPressButton; }
    const ItemList& PlayerItemsOnTable() const { return _playerItemsOnTable; }
    const ItemList& BotItemsOnTable() const { return _botItemsOnTable; }
    bool IsExchangeDone() const { return _isExchangeDone; }
    Level* GetLevel() const;

    // Remembers the level; both values start at 0.
    void Init(Level* level);
    // Counts a toy on the player's side: adds its price, lists it once, starts the level's
    // countdown when due, clears both last presses and raises OnPlayerValueChange.
    void AddItemOnPlayerSide(Engine::Component& item, int32_t price);
    // Counts a toy on the bot's side: adds its price and lists it once. No event, no reset.
    void AddItemOnBotSide(Engine::Component& item, int32_t price);
    // A trader's press: ignored once the deal is closed; otherwise stored, then readiness is
    // checked.
    void OnPlayerPressButton(ButtonType type);
    void OnBotPressButton(ButtonType type);
    // Both last pressed Accept and the deal is open: the level's final stage starts, then the
    // deal is closed.
    void CheckIsExchangeReady();
    void ResetLastPressButtons();
    // Empties both toy lists; the values keep their amounts for the result panels.
    void ClearItemsOnTable();

    // The bot's side is worth more than the player's.
    bool IsAGoodTrade() const { return _currentPlayerValue < _currentBotValue; }
    // The player's gain: bot value minus player value.
    int32_t GetProfit() const { return _currentBotValue - _currentPlayerValue; }
    // The bot's relative gain, player / bot - 1 in 32-bit floats: +inf when the bot side is
    // empty and the player's is not, NaN when both are empty.
    float GetBotRelativetyProfit() const {
        return static_cast<float>(_currentPlayerValue) / static_cast<float>(_currentBotValue) - 1.0f;
    }

protected:
    void OnDisable() override { _onPlayerValueChange.Clear(); }

private:
    static void AddOnce(ItemList& list, Engine::Component& item);

    int32_t _currentPlayerValue = 0;
    int32_t _currentBotValue = 0;
    Engine::Event<int32_t> _onPlayerValueChange;
    ButtonType _lastPlayerPressButton = ButtonType::Cancel;
    ButtonType _lastBotPressButton = ButtonType::Cancel;
    ItemList _playerItemsOnTable;
    ItemList _botItemsOnTable;
    Engine::Ref<Level> _level;
    bool _isExchangeDone = false;
};

// The coins a won level pays: the level's minimum reward, plus the trade's profit (what the bot
// gave above what the player gave) when the trade was a good one. Kept inside 32 bits.
int32_t LevelPrize(int32_t minLevelReward, bool isGoodTrade, int64_t profit);
// The same for a finished exchange; the minimum reward alone without one.
int32_t LevelPrize(int32_t minLevelReward, const ExchangeController* exchange);

}  // namespace Game
