#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/meta/ShopItemConfig.h"
#include "game/meta/UICashView.h"
#include "game/trading/ItemSortType.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace Game {

class GameManager;
class ShopController;

// Kind of a slot's purchase button.
enum class BUTTONTYPE : int32_t {
    REWARDED = 1,
    COINS = 2,
};

// One buy button of a slot, greyed out while the purchase is not possible.
struct PurchaseButton {
    // Label for whoever builds the slot.
    std::string Name;
    BUTTONTYPE bType = BUTTONTYPE::COINS;
    Engine::Color ActiveIcon{1, 1, 1, 1};
    Engine::Color NotActiveIcon{0.5f, 0.5f, 0.5f, 1};
    Engine::Ref<Engine::Text> PriceText;
    Engine::Color ActiveTextColor{1, 1, 1, 1};
    Engine::Color NotActiveTextcolor{0.5f, 0.5f, 0.5f, 1};
    Engine::Ref<Engine::Button> Button;
    Engine::Ref<Engine::Image> IconGraphics;
    bool IsIconNeedSwapColor = true;
    bool IsTextNeedSwapColor = true;
    // Where the price text's box starts across the button beside the icon (its anchor).
    Engine::Vector2 PriceAnchorMin{0.35f, 0};

    // The button is interactable exactly when isActive; icon and price text take the matching
    // colours when they are set to swap.
    void SetActive(bool isActive) const;
    // A toy that costs nothing: the icon goes and the price text ("FREE") takes the whole button,
    // room enough for the word in every language; otherwise the icon and the text beside it.
    void ShowAsFree(bool isFree) const;
};

// A decorative frame of a slot, shown for one kind of toy.
struct FrameType {
    Engine::Ref<Engine::GameObject> Frame;
    ItemSortType SortType = ItemSortType::UNKNOWN;
};

// One slot of the inventory strip: the toy's picture, the owned count and, while the toy is
// not owned, the way to buy it (coins or rewarded videos). In a trading level the drag code
// takes toys out of the slot (G_Pick) and gives them back (G_Putback); in the try-toys mode a
// tap on the slot picks the toy.
class UIPlayerInventoryListItem : public Engine::Component {
public:
    // Raised with the toy when one is taken out of a slot in a trading level.
    static Engine::Event<const ShopItemConfig&>& OnItemPick() { return _onItemPick.Get(); }

    // ---- scene wiring ----
    const std::vector<PurchaseButton>& PurchaseButtons() const { return _purchaseButtons; }
    void SetPurchaseButtons(std::vector<PurchaseButton> buttons) { _purchaseButtons = std::move(buttons); }
    // The toy's picture: its portrait (see ToyThumbnails) once drawn, its sprite icon until then.
    Engine::Image* Icon() const { return _icon.Get(); }
    void SetIcon(Engine::Image* image) { _icon = image; }
    // The toy's name under the picture, in the player's language.
    Engine::Text* NameText() const { return _nameText.Get(); }
    void SetNameText(Engine::Text* text) { _nameText = text; }
    Engine::GameObject* RewardedRoot() const { return _rewardedRoot.Get(); }
    void SetRewardedRoot(Engine::GameObject* go) { _rewardedRoot = go; }
    Engine::GameObject* CashRoot() const { return _cashRoot.Get(); }
    void SetCashRoot(Engine::GameObject* go) { _cashRoot = go; }
    UICashView* CoinPrice() const { return _coinPrice.Get(); }
    void SetCoinPrice(UICashView* view) { _coinPrice = view; }
    UICashView* RewardedPrice() const { return _rewardedPrice.Get(); }
    void SetRewardedPrice(UICashView* view) { _rewardedPrice = view; }
    Engine::Text* AmounGetForRewardedValue() const { return _amounGetForRewardedValue.Get(); }
    void SetAmounGetForRewardedValue(Engine::Text* text) { _amounGetForRewardedValue = text; }
    Engine::Text* AmounGetForCoinsValue() const { return _amounGetForCoinsValue.Get(); }
    void SetAmounGetForCoinsValue(Engine::Text* text) { _amounGetForCoinsValue = text; }
    Engine::Text* ItemsAmountValue() const { return _itemsAmountValue.Get(); }
    void SetItemsAmountValue(Engine::Text* text) { _itemsAmountValue = text; }
    const std::vector<FrameType>& SortyTypeFrames() const { return _sortyTypeFrames; }
    void SetSortyTypeFrames(std::vector<FrameType> frames) { _sortyTypeFrames = std::move(frames); }
    Engine::Button* PickButton() const { return _pickButton.Get(); }
    void SetPickButton(Engine::Button* button) { _pickButton = button; }
    Engine::GameObject* SelectionFrame() const { return _selectionFrame.Get(); }
    void SetSelectionFrame(Engine::GameObject* go) { _selectionFrame = go; }
    Engine::GameObject* NumCounterRoot() const { return _numCounterRoot.Get(); }
    void SetNumCounterRoot(Engine::GameObject* go) { _numCounterRoot = go; }
    float IconAlphaIfNoItems() const { return _iconAlphaIfNoItems; }
    void SetIconAlphaIfNoItems(float alpha) { _iconAlphaIfNoItems = alpha; }
    // How bright the picture of a toy not owned is drawn (its colour's red, green and blue; the
    // picture's own colour is white): 1 draws it as an owned one.
    float IconBrightnessIfNoItems() const { return _iconBrightnessIfNoItems; }
    void SetIconBrightnessIfNoItems(float brightness) { _iconBrightnessIfNoItems = brightness; }

    // The toy of this slot; null before Init.
    const ShopItemConfig* ShopItem() const { return _shopItem.get(); }
    // The same entry as shared by the shop (what a toy made from this slot is initialized with).
    const ShopItemPtr& ShopItemEntry() const { return _shopItem; }

    // Takes the toy, enables the pick button only in the try-toys mode (a tap picks it there),
    // and shows the slot.
    void Init(ShopItemPtr shopItem);
    // Whether the player owns at least one of the toy.
    bool PlayerHasItem() const;
    // Takes one toy out of the slot. Trading: one owned unit leaves the collection and
    // OnItemPick is raised; nothing happens when none is owned. Then the slot refreshes.
    void G_Pick();
    // Gives one unit back (a trading drag that ended without a placement), and refreshes.
    // Outside a trading level nothing was taken out, so nothing is given back.
    void G_Putback();
    // Buys the toy: with videos for a video toy, else with coins when there are enough.
    void Purchase();
    // Shows the toy's picture, counts, prices and the purchase group that fits.
    void UpdateView();
    // Per physics step: the selection frame, and which purchase buttons are usable
    // (video buttons exactly when hasReward; coin buttons when the coins cover the price).
    void UpdateState(bool hasReward);
    // A toy can be dropped here; nothing to do.
    void OnCanDrop() {}

private:
    GameManager* Manager() const;
    ShopController* Shop() const;
    bool IsTryToysMode() const;
    bool IsTradingMode() const;
    int32_t Coins() const;

    inline static Engine::Static<Engine::Event<const ShopItemConfig&>> _onItemPick{};

    std::vector<PurchaseButton> _purchaseButtons;
    Engine::Ref<Engine::Image> _icon;
    Engine::Ref<Engine::Text> _nameText;
    ShopItemPtr _shopItem;
    Engine::Ref<GameManager> _gm;
    Engine::Ref<Engine::GameObject> _rewardedRoot;
    Engine::Ref<Engine::GameObject> _cashRoot;
    Engine::Ref<UICashView> _coinPrice;
    Engine::Ref<UICashView> _rewardedPrice;
    Engine::Ref<Engine::Text> _amounGetForRewardedValue;
    Engine::Ref<Engine::Text> _amounGetForCoinsValue;
    Engine::Ref<Engine::Text> _itemsAmountValue;
    std::vector<FrameType> _sortyTypeFrames;
    Engine::Ref<Engine::Button> _pickButton;
    Engine::Ref<Engine::GameObject> _selectionFrame;
    Engine::Ref<Engine::GameObject> _numCounterRoot;
    float _iconAlphaIfNoItems = 0.5f;
    float _iconBrightnessIfNoItems = 1.0f;
};

}  // namespace Game
