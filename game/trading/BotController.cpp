/*
 * Plays the bot's side of a trade: judging the balance, pressing buttons and laying toys on the
 * table. Init takes the level's exchange and fills the offer list; EnableBotLogic then subscribes
 * to that exchange, so Init has to come first. Changes of the player's value and the player's
 * presses lead to PressButton or to PlaceRandomItem, which picks a toy and starts a delayed
 * coroutine. That coroutine builds the toy, counts it in the exchange and hands it to the bot's
 * hand. Footprints of toys still being carried wait in _carried, so later toys can avoid them.
 */
#include "game/trading/BotController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "game/flow/BaseGameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelTimer.h"
#include "game/meta/ShopController.h"
#include "game/trading/ButtonForPress.h"
#include "game/trading/ExchangeController.h"
#include "game/trading/HandsController.h"
#include "game/trading/Item.h"
#include "game/trading/Player.h"

namespace Game {

namespace {

const GameConfig& Config() { return BaseGameManager::ConfigOrDefaults(); }
const BotSettings& Settings() { return Config().BotSettings; }

}  // namespace

int32_t BotInventoryItem::Price() const {
    const PopItItemConfig* config = ShopItem ? ShopItem->PopItConfig() : nullptr;
    return config ? config->InGamePrice : 0;
}

// ---- judgement ----

bool BotController::IsSatisfied() const {
    const ExchangeController* exchange = _exchangeController.Get();
    // Without an exchange the bot counts as unsatisfied, so outside the tutorial it answers an
    // Accept with Plus.
    if (!exchange) return false;
    // IEEE comparison on purpose: NaN is never satisfied, +inf always is.
    return exchange->GetBotRelativetyProfit() >= _expectedMinRelativelyProfit;
}

int32_t BotController::PriceAllowance(int32_t price, float botDealThreshold) {
    // Price 50 at threshold 5 gives 2.5 and rounds to 2; price 150 at threshold 1 gives 1.5 and
    // also rounds to 2.
    const float allowance = static_cast<float>(price) / 100.0f * botDealThreshold;
    // nearbyint rounds in the default mode: to nearest, halves to the even neighbour.
    return static_cast<int32_t>(std::nearbyint(allowance));
}

bool BotController::IsInPriceWindow(int32_t price, float maxItemPrice, float botDealThreshold) {
    // Price 200 at threshold 10 has an allowance of 20, so a limit of 180 passes and 179 does not.
    // There is no lower bound on the price, so cheap toys fit too. The subtraction is done in 64
    // bits to avoid overflow, and the comparison in double, which holds large prices exactly where
    // float would round them.
    const int64_t lowest = static_cast<int64_t>(price) - PriceAllowance(price, botDealThreshold);
    return static_cast<double>(maxItemPrice) >= static_cast<double>(lowest);
}

// ---- level life ----

void BotController::Init(Level* level) {
    _level = level;
    _levelConfig = level ? level->LevelConfig() : Game::LevelConfig{};
    _exchangeController = level ? level->GetExchangeController() : nullptr;

    const GameConfig& config = Config();
    _expectedMinRelativelyProfit =
        Engine::Random::Range(config.MinReletivelyProfit, config.MaxRelativelyProfit);

    _currentInventory.clear();
    ShopController* shop = ShopController::Instance();
    // Without a shop the offer list stays empty, so every later pick fails and no toy is placed.
    if (!shop) return;
    for (const auto& [configName, shopItem] : shop->ItemsPool()) {
        (void)configName;
        if (!shopItem) continue;
        PopItItemConfig* itemConfig = shopItem->PopItConfig();
        if (!itemConfig) continue;
        // The configuration is shared by every user of this toy, so the price drawn here holds
        // for the rest of the process.
        if (itemConfig->InGamePrice == 0)
            itemConfig->InGamePrice = Engine::Random::Range(Settings().MinRandomPrice, Settings().MaxRandomPrice + 1);
        _currentInventory.push_back(
            BotInventoryItem{itemConfig->TemplateName, shopItem, kDefaultNumberOfItems});
    }
    // A pick yields at most one candidate per entry, so this capacity spares later picks an
    // allocation.
    _candidates.reserve(_currentInventory.size());
}

void BotController::EnableBotLogic() {
    _player = GetComponent<Player>();
    // The next change of the player's value is treated as the opening turn again.
    _isInitialTurnDone = false;
    if (Level::IsTutorialRunning()) {
        if (Player* player = _player.Get()) {
            player->SetButtonsActive(false, false, false);
            player->SetButtonScalingAnamation(false, false, false);
        }
    }
    _isBotActive = true;
    if (ExchangeController* exchange = _exchangeController.Get()) {
        Engine::Ref<BotController> self(this);
        _playerValueSubscription = exchange->OnPlayerValueChange().Subscribe([self](int32_t value) {
            if (BotController* bot = self.Get()) bot->OnPlayerValueChanged(value);
        });
    }
}

void BotController::DisableBotPlayLogic() {
    _isBotActive = false;
    _playerValueSubscription.Reset();
    // A toy still waiting for its delay would land after the deal closed or the level failed.
    StopAllRoutines();
}

void BotController::OnDestroy() {
    _playerValueSubscription.Reset();
}

Player* BotController::GetPlayer() const {
    // The stored reference is empty before EnableBotLogic has run, or once the Player is gone; the
    // component is then looked up afresh.
    if (Player* player = _player.Get()) return player;
    return GetComponent<Player>();
}

// ---- reactions ----

void BotController::OnPlayerValueChanged(int32_t value) {
    (void)value;
    if (!_isBotActive) return;
    // After the opening turn, a change of the player's value is answered with a button press
    // alone; further toys are placed in reply to Plus.
    if (_isInitialTurnDone) {
        PressButton(IsSatisfied() ? ButtonType::Accept : ButtonType::Plus);
        return;
    }
    ExchangeController* exchange = _exchangeController.Get();
    if (exchange && (exchange->CurrentPlayerValue() < 1 || exchange->CurrentBotValue() <= 0)) {
        const int32_t playerValue = exchange->CurrentPlayerValue();
        // The opening toy may be worth about twice the player's side: a value of 300 gives a limit
        // of 600. With nothing on the player's side there is nothing to measure against, so the
        // limit is lifted.
        const float limit =
            playerValue == 0 ? std::numeric_limits<float>::max() : 2.0f * static_cast<float>(playerValue);
        const float delay = Engine::Random::Range(Settings().MinOpeningDelay, _delayBeforePlaceItem);
        if (PlaceRandomItem(delay, limit)) StartLevelTimerIfDue();
    }
    // Set even when no toy fitted or none was due, so the opening is not tried again on the next
    // change.
    _isInitialTurnDone = true;
}

void BotController::StartLevelTimerIfDue() {
    Level* level = _level.Get();
    if (!level || !level->UseTimer() || Level::IsTutorialNeeded() > 0) return;
    LevelTimer* timer = level->GetLevelTimer();
    // A timer that is already running is left alone, so a repeated opening does not restart it.
    if (timer && timer->IsTimerStarted()) return;
    level->StartLevelTimer();
}

void BotController::OnPlayerPressedPlus_Reaction() {
    if (!_isBotActive) return;
    if (Level::IsTutorialRunning()) {
        // The result is ignored on purpose of the flow here: in the tutorial, finding no toy does
        // not cancel the trade.
        PlaceRandomItem(Engine::Random::Range(0.0f, Settings().MaxAnswerDelay), Settings().TutorialPriceLimit);
        return;
    }
    ExchangeController* exchange = _exchangeController.Get();
    if (!exchange) return;
    // A player without toys on the table gets one answer and is cancelled on the next Plus.
    if (exchange->CurrentPlayerValue() != 0) {
        // A Plus with toys on the table renews the one free answer. The flag starts out true, so
        // the first empty Plus is answered as well.
        _hasPlayerBet = true;
    } else if (_hasPlayerBet) {
        _hasPlayerBet = false;
    } else {
        PressButton(ButtonType::Cancel);
        return;
    }
    // Below its threshold the bot adds nothing and asks for more by pressing Plus itself.
    if (!IsSatisfied()) {
        PressButton(ButtonType::Plus);
        return;
    }
    // Widened before subtracting, so two values far apart cannot overflow.
    const int64_t difference =
        std::llabs(static_cast<int64_t>(exchange->CurrentPlayerValue()) - exchange->CurrentBotValue());
    // The limit is twice the gap between the sides: 500 against 350 gives 300, raised to the
    // configured minimum if that is higher. Doubles keep the doubled gap exact before it is
    // clamped.
    const double limit =
        std::clamp(2.0 * static_cast<double>(difference), static_cast<double>(Settings().MinPlusPriceLimit),
                   static_cast<double>(kMaxPlusPriceLimit));
    // A satisfied bot with no suitable toy gives up, and that Cancel also fails the level.
    if (!PlaceRandomItem(Engine::Random::Range(0.0f, Settings().MaxAnswerDelay), static_cast<float>(limit)))
        PressButton(ButtonType::Cancel);
}

void BotController::OnPlayerPressedAccept_Reaction() {
    if (!_isBotActive) return;
    if (Level::IsTutorialRunning()) {
        // In the tutorial the bot accepts whatever the balance.
        PressButton(ButtonType::Accept);
        return;
    }
    PressButton(IsSatisfied() ? ButtonType::Accept : ButtonType::Plus);
}

// ---- presses ----

void BotController::PressButton(ButtonType buttonType) {
    switch (buttonType) {
        case ButtonType::Accept:
            PressButton(_acceptButton.Get(), ButtonType::Accept);
            break;
        case ButtonType::Plus:
            PressButton(_plusButton.Get(), ButtonType::Plus);
            break;
        case ButtonType::Cancel:
            PressButton(_cancelButton.Get(), ButtonType::Cancel);
            if (Level* level = _level.Get()) level->FailLevelBehindInterstitial(kFailPlacement);
            break;
        default:
            break;
    }
    // Any non-zero tutorial flag keeps the bot's answer off the gameplay panel.
    if (Level::IsTutorialNeeded() == 0) _onBotPressButton.Invoke(buttonType);
}

void BotController::PressButton(ButtonForPress* button, ButtonType buttonType) {
    ExchangeController* exchange = _exchangeController.Get();
    // Once the exchange is done the press is no longer recorded, though the hand may still move to
    // the button.
    if (exchange && !exchange->IsExchangeDone()) exchange->OnBotPressButton(buttonType);
    // The decision is recorded; the animation may be dropped while the hand is busy.
    if (HandsController* hands = _handController.Get(); hands && button) hands->MoveHandToButton(*button, {});
}

// ---- placing toys ----

const BotInventoryItem* BotController::PickItem(float maxItemPrice) const {
    ShopController* shop = ShopController::Instance();
    const PlayerInventory* inventory = shop ? shop->CurrentPlayerInventory() : nullptr;
    if (!inventory) return nullptr;
    const float threshold = Config().BotDealThreshold;
    // The candidates point into _currentInventory, so they are gathered anew for each pick;
    // pointers kept from before Init rebuilt the list would dangle.
    _candidates.clear();
    for (const BotInventoryItem& item : _currentInventory) {
        if (!item.ShopItem || !inventory->PlayerOnceOned(item.ShopItem->Name)) continue;
        if (IsInPriceWindow(item.Price(), maxItemPrice, threshold)) _candidates.push_back(&item);
    }
    if (_candidates.empty()) return nullptr;
    return _candidates[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(_candidates.size())))];
}

bool BotController::PlaceRandomItem(float delay, float maxItemPrice) {
    const BotInventoryItem* item = PickItem(maxItemPrice);
    // False means that no toy was found; true means that placing has started, not that the toy is
    // on the table yet.
    if (!item) return false;
    StartRoutine(PlaceItemRoutine(*item, delay));
    return true;
}

// The item is taken by value because the coroutine lives on through the wait, when the inventory
// entry it came from may have been replaced.
Engine::Routine BotController::PlaceItemRoutine(BotInventoryItem item, float delay) {
    // The tutorial uses its own fixed delay and ignores the one passed in.
    co_await Engine::Seconds{Level::IsTutorialRunning() ? Settings().TutorialPlaceDelay : delay};
    PlaceItemByHand(item);
    if (!Level::IsTutorialRunning()) co_return;
    Player* player = GetPlayer();
    if (!player) co_return;
    // The first tutorial toy enables the player's first button alone. Later ones turn it off and
    // enable the other two; the step stays at 1 from then on.
    if (_tutorialStep == 0) {
        _tutorialStep = 1;
        player->SetButtonsActive(true, false, false);
        player->SetButtonScalingAnamation(true, false, false);
    } else {
        player->SetButtonsActive(false, true, true);
        player->SetButtonScalingAnamation(false, true, true);
    }
}

void BotController::PlaceItemByHand(const BotInventoryItem& entry) {
    Engine::Transform* spawn = _itemSpawnPos.Get();
    const Engine::Vector3 at = spawn ? spawn->Position() : Engine::Vector3{};
    Engine::GameObject* go = GetWorld().Instantiate(entry.TemplateName, at, Engine::Quaternion::Identity());
    if (!go) return;
    Item* item = go->GetComponent<Item>();
    if (!item) {
        Engine::Debug::LogError("[BotController] Template '" + entry.TemplateName + "' has no Item.");
        GetWorld().Destroy(go);
        return;
    }
    // The shop entry and the owner are set before the exchange counts the toy.
    item->Init(entry.ShopItem);
    item->SetIsPlayerItem(false);
    // Counted before it lands, so a quick answer of the player already sees its value.
    if (ExchangeController* exchange = _exchangeController.Get())
        exchange->AddItemOnBotSide(*item, item->Price());
    // This has to precede LandingSpot, which measures the toy as it stands; at another scale it
    // would reserve the wrong amount of room.
    go->GetTransform()->SetLocalScale(Engine::Vector3::One() * item->ScaleOnTable());

    HandsController* hands = _handController.Get();
    if (!hands) {
        if (spawn) go->GetTransform()->SetParent(spawn);
        return;
    }
    // LandingSpot uses this transform without checking it. With no drop point the toy stays where
    // it was built, already counted in the exchange.
    if (!_itemPlaceByHandPos.Get()) return;
    // The carry's random offset around the drop point, drawn as the hand always drew it; the
    // toy then lands at the free spot of the bot's half nearest that point.
    const float offsetRange = Config().HandSettings.CarryOffsetRange;
    const float offsetX = Engine::Random::Range(-offsetRange, offsetRange);
    const float offsetZ = Engine::Random::Range(-offsetRange, offsetRange);
    const Engine::Vector3 spot = LandingSpot(*item, offsetX, offsetZ);
    // The carry ends later, when any of these objects may be gone, so the callback holds
    // references and checks them.
    Engine::Ref<Item> placed(item);
    Engine::Ref<Engine::Transform> parent = _itemSpawnPos;
    Engine::Ref<BotController> self(this);
    hands->PickItemByHandTo(*item, spot, Settings().HandCarryDuration, [placed, parent, self] {
        Item* toy = placed.Get();
        Engine::Transform* p = parent.Get();
        if (toy && p) toy->GetTransform()->SetParent(p);
        // Landed: from now on its footprint is read where it lies.
        if (BotController* bot = self.Get())
            std::erase_if(bot->_carried, [toy](const Carried& c) { return !c.item.Get() || c.item.Get() == toy; });
    });
}

Engine::Vector3 BotController::LandingSpot(Item& item, float offsetX, float offsetZ) {
    Engine::Transform* frame = _itemPlaceByHandPos.Get();
    const Engine::Vector3 drop = frame->Position();
    const Engine::Vector3 wanted = drop + Engine::Vector3{offsetX, 0.0f, offsetZ};
    if (_itemPlaceArea.half.x <= 0 || _itemPlaceArea.half.y <= 0) return wanted;
    const std::optional<TableFootprint> own = TableLayout::FootprintOf(*item.GetGameObject(), *frame);
    // With no measurable footprint the toy goes to the random offset, and no room is reserved for
    // it.
    if (!own) return wanted;

    // Every other toy of the bot: where the hand is taking it, or where it lies.
    std::erase_if(_carried, [](const Carried& c) { return !c.item.Get(); });
    std::vector<TableFootprint> taken;
    if (ExchangeController* exchange = _exchangeController.Get())
        for (const Engine::Ref<Engine::Component>& ref : exchange->BotItemsOnTable()) {
            auto* other = dynamic_cast<Item*>(ref.Get());
            // The new toy is already in the exchange's list, so it has to be skipped or it would
            // block its own spot.
            if (!other || other == &item || !other->GetGameObject()->ActiveInHierarchy()) continue;
            const auto carried = std::find_if(_carried.begin(), _carried.end(),
                                              [other](const Carried& c) { return c.item.Get() == other; });
            // A carried toy is somewhere between spawn and landing, so its reserved footprint is
            // used instead of its present position.
            if (carried != _carried.end()) {
                taken.push_back(carried->footprint);
            } else if (const std::optional<TableFootprint> lies = TableLayout::FootprintOf(*other->GetGameObject(), *frame)) {
                taken.push_back(*lies);
            }
        }

    // The footprint's middle, relative to the toy's origin, goes to the chosen spot.
    const Engine::Vector3 origin = frame->InverseTransformPoint(item.GetTransform()->Position());
    // Footprints are centred on the toy's middle, while the hand places its origin. With the
    // origin at x 1.0 and the middle at 1.1 the shift is 0.1: a wanted x of 0.3 asks for a middle
    // at 0.4, and if 0.6 is the free spot, the origin goes to 0.5. The footprint's y is the
    // frame's z.
    const Engine::Vector2 fromOrigin{own->center.x - origin.x, own->center.y - origin.z};
    const Engine::Vector3 local = frame->InverseTransformPoint(wanted);
    const Engine::Vector2 spot = TableLayout::FreeSpot({local.x + fromOrigin.x, local.z + fromOrigin.y}, own->half,
                                                       _itemPlaceArea, taken, kItemPlaceGap);
    // Reserved until the landing callback removes it, so a toy placed during this carry keeps
    // clear of the spot.
    _carried.push_back({Engine::Ref<Item>(&item), {spot, own->half}});
    // The zero height puts the origin level with the drop point in its own frame.
    return frame->TransformPoint({spot.x - fromOrigin.x, 0.0f, spot.y - fromOrigin.y});
}

void BotController::CollectItemsFromTable() {
    HandsController* hands = _handController.Get();
    ExchangeController* exchange = _exchangeController.Get();
    // The sweep needs both the hands and the exchange; without either, the player's toys stay
    // where they are.
    if (hands && exchange) hands->CollectItems(exchange->PlayerItemsOnTable());
}

}  // namespace Game
