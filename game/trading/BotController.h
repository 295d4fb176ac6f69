#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/foundation/GameConfig.h"
#include "game/meta/ShopItemConfig.h"
#include "game/trading/ButtonForPress.h"
#include "game/trading/ButtonType.h"
#include "game/trading/HandsController.h"
#include "game/trading/TableLayout.h"
#include "platform/engine/Engine.h"

namespace Game {

class ButtonForPress;
class ExchangeController;
class HandsController;
class Item;
class Level;
class Player;

// One toy the bot can offer: the template that builds it at the table and the shop entry the
// new toy is initialized with (its item configuration carries the price).
struct BotInventoryItem {
    std::string TemplateName;
    ShopItemPtr ShopItem;
    int32_t NumberOfItems = 100;

    // The toy's trading value; 0 without a toy configuration.
    int32_t Price() const;
};

// The computer trader across the table. It opens the trade by placing a toy, answers every toy
// the player adds and the player's Plus and Accept presses, and cancels when it cannot or will
// not go on. Its judgement is one threshold drawn per level, compared with the exchange's
// relative profit of the bot, and a price window for the toys it offers. It places toys with
// its hands and presses its own three buttons.
class BotController : public Engine::Component {
public:
    // The bot's delays, price limits and hand speed are tuning values: GameConfig's BotSettings
    // ("BotSettings" in GameConfig.json).
    static constexpr int32_t kDefaultNumberOfItems = 100;
    static constexpr float kMaxPlusPriceLimit = 2147483648.0f;
    static constexpr const char* kFailPlacement = "BOT_TRADE_FAIL";

    // ---- scene wiring ----
    float DelayBeforePlaceItem() const { return _delayBeforePlaceItem; }
    void SetDelayBeforePlaceItem(float seconds) { _delayBeforePlaceItem = seconds; }
    Engine::Transform* ItemSpawnPos() const { return _itemSpawnPos.Get(); }
    void SetItemSpawnPos(Engine::Transform* t) { _itemSpawnPos = t; }
    Engine::Transform* ItemPlaceByHandPos() const { return _itemPlaceByHandPos.Get(); }
    void SetItemPlaceByHandPos(Engine::Transform* t) { _itemPlaceByHandPos = t; }
    // The part of the bot's half where its toys may land, in the drop point's x and z (the
    // cloth, clear of the bot's buttons and of the middle line). Each toy then lands beside the
    // bot's toys already there, near where the carry's random offset would have put it; with
    // no area (zero size) a toy lands at the random offset itself, wherever the others lie.
    const TableFootprint& ItemPlaceArea() const { return _itemPlaceArea; }
    void SetItemPlaceArea(const TableFootprint& area) { _itemPlaceArea = area; }
    // The room kept between two of the bot's toys (metres).
    static constexpr float kItemPlaceGap = 0.06f;
    ButtonForPress* CancelButton() const { return _cancelButton.Get(); }
    void SetCancelButton(ButtonForPress* b) { _cancelButton = b; }
    ButtonForPress* PlusButton() const { return _plusButton.Get(); }
    void SetPlusButton(ButtonForPress* b) { _plusButton = b; }
    ButtonForPress* AcceptButton() const { return _acceptButton.Get(); }
    void SetAcceptButton(ButtonForPress* b) { _acceptButton = b; }
    HandsController* HandController() const { return _handController.Get(); }
    void SetHandController(HandsController* hands) { _handController = hands; }

    // ---- state ----
    const Game::LevelConfig& LevelConfig() const { return _levelConfig; }
    const std::vector<BotInventoryItem>& CurrentInventory() const { return _currentInventory; }
    float ExpectedMinRelativelyProfit() const { return _expectedMinRelativelyProfit; }
    // Overrides this level's drawn threshold (tuning and tests).
    void SetExpectedMinRelativelyProfit(float value) { _expectedMinRelativelyProfit = value; }
    bool IsBotActive() const { return _isBotActive; }
    int32_t TutorialStep() const { return _tutorialStep; }
    bool IsInitialTurnDone() const { return _isInitialTurnDone; }
    bool HasPlayerBet() const { return _hasPlayerBet; }
    // Raised with the type after each bot press while the tutorial flag reads 0.
    Engine::Event<ButtonType>& OnBotPressButton() { return _onBotPressButton; }

    // ---- operations ----
    // Takes the level's configuration and exchange, draws this level's threshold and builds the
    // offer list from the shop's pool (pricing unpriced toys once per process).
    void Init(Level* level);
    // Level start: takes the Player of this object, deactivates its buttons in the tutorial and
    // starts answering the toys the player adds.
    void EnableBotLogic();
    // Switches the bot off: no more answers, and a toy still waiting to be placed is dropped.
    void DisableBotPlayLogic();
    // Presses the bot's button of that type; a Cancel also fails the level behind an
    // interstitial. Raises OnBotPressButton afterwards outside the tutorial.
    void PressButton(ButtonType buttonType);
    // The logical press (recorded in the exchange) at once, then the hand animation.
    void PressButton(ButtonForPress* button, ButtonType buttonType);
    // Picks an affordable toy the player has owned and starts placing it after `delay`
    // seconds; false when no toy fits.
    bool PlaceRandomItem(float delay, float maxItemPrice);
    // The final sweep: the bot's hands collect the player's toys.
    void CollectItemsFromTable();

    // ---- the player's presses ----
    void OnPlayerPressedPlus_Reaction();
    void OnPlayerPressedAccept_Reaction();

    // ---- judgement ----
    // The exchange's relative profit of the bot reaches the threshold. NaN (both sides empty)
    // never does; +inf (bot side empty, player's not) always does.
    bool IsSatisfied() const;
    // A toy's allowance: price / 100 * threshold, rounded to the nearest integer, halves to even.
    static int32_t PriceAllowance(int32_t price, float botDealThreshold);
    // The toy may be offered against that limit: limit >= price - allowance.
    static bool IsInPriceWindow(int32_t price, float maxItemPrice, float botDealThreshold);

protected:
    void OnDestroy() override;

private:
    void OnPlayerValueChanged(int32_t value);
    const BotInventoryItem* PickItem(float maxItemPrice) const;
    Engine::Routine PlaceItemRoutine(BotInventoryItem item, float delay);
    void PlaceItemByHand(const BotInventoryItem& item);
    // Where the new toy (already at its table scale) lands: world position of its origin.
    Engine::Vector3 LandingSpot(Item& item, float offsetX, float offsetZ);
    void StartLevelTimerIfDue();
    Player* GetPlayer() const;

    float _delayBeforePlaceItem = 0;
    Engine::Ref<Engine::Transform> _itemSpawnPos;
    Engine::Ref<Engine::Transform> _itemPlaceByHandPos;
    TableFootprint _itemPlaceArea{};
    // The footprints chosen for toys the hand still carries (in the drop point's frame).
    struct Carried {
        Engine::Ref<Item> item;
        TableFootprint footprint;
    };
    std::vector<Carried> _carried;
    Engine::Ref<ButtonForPress> _cancelButton;
    Engine::Ref<ButtonForPress> _plusButton;
    Engine::Ref<ButtonForPress> _acceptButton;
    Engine::Ref<HandsController> _handController;
    Game::LevelConfig _levelConfig;
    Engine::Ref<Level> _level;
    Engine::Ref<ExchangeController> _exchangeController;
    std::vector<BotInventoryItem> _currentInventory;
    mutable std::vector<const BotInventoryItem*> _candidates;  // reused by every pick
    float _expectedMinRelativelyProfit = 0;
    Engine::Event<ButtonType> _onBotPressButton;
    Engine::Subscription _playerValueSubscription;
    bool _isBotActive = false;
    int32_t _tutorialStep = 0;
    Engine::Ref<Player> _player;
    bool _isInitialTurnDone = false;
    bool _hasPlayerBet = true;
};

}  // namespace Game
