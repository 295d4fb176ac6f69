#include "game/meta/UIPlayerInventoryListItem.h"

#include "game/flow/GameManager.h"
#include "game/meta/ShopController.h"
#include "game/toys/PopitTryGame.h"
#include "game/ui/Localization.h"
#include "game/ui/ToyThumbnails.h"
#include "platform/ui/RectTransform.h"

namespace Game {

namespace {

void SetActiveIfSet(Engine::GameObject* go, bool active) {
    if (go && go->ActiveSelf() != active) go->SetActive(active);
}

}  // namespace

void PurchaseButton::SetActive(bool isActive) const {
    if (Engine::Button* button = Button.Get()) button->SetInteractable(isActive);
    if (IsIconNeedSwapColor)
        if (Engine::Image* icon = IconGraphics.Get()) icon->SetColor(isActive ? ActiveIcon : NotActiveIcon);
    if (IsTextNeedSwapColor)
        if (Engine::Text* text = PriceText.Get())
            text->SetColor(isActive ? ActiveTextColor : NotActiveTextcolor);
}

void PurchaseButton::ShowAsFree(bool isFree) const {
    if (Engine::Image* icon = IconGraphics.Get())
        if (icon->GetGameObject()->ActiveSelf() == isFree) icon->GetGameObject()->SetActive(!isFree);
    if (Engine::Text* text = PriceText.Get())
        if (Engine::RectTransform* rect = text->GetRectTransform())
            rect->SetAnchorMin(isFree ? Engine::Vector2{0.04f, PriceAnchorMin.y} : PriceAnchorMin);
}

GameManager* UIPlayerInventoryListItem::Manager() const {
    return _gm.Get();
}

ShopController* UIPlayerInventoryListItem::Shop() const {
    GameManager* gm = Manager();
    if (gm && gm->ShopController()) return gm->ShopController();
    return Engine::World::Current().FindObjectOfType<ShopController>(true);
}

bool UIPlayerInventoryListItem::IsTryToysMode() const {
    GameManager* gm = Manager();
    return gm && gm->CurrentGameMode() == GameModeType::TRYTOYS;
}

bool UIPlayerInventoryListItem::IsTradingMode() const {
    GameManager* gm = Manager();
    return gm && gm->CurrentGameMode() == GameModeType::TRADING;
}

int32_t UIPlayerInventoryListItem::Coins() const {
    ShopController* shop = Shop();
    PlayerProfileSystem* profile = shop ? shop->ProfileSystem() : nullptr;
    return profile ? profile->SoftCurrency() : 0;
}

void UIPlayerInventoryListItem::Init(ShopItemPtr shopItem) {
    _gm = GameManager::Instance();
    _shopItem = std::move(shopItem);
    if (Engine::Button* pick = _pickButton.Get()) {
        pick->SetInteractable(IsTryToysMode());
        // The picture shows the pick button's state only where a tap picks (try-toys). In a
        // trading level the button is off, the drag takes the toy, and a switched-off button's
        // graphic is drawn greyed and see-through: every card would look washed out.
        pick->SetTargetGraphic(IsTryToysMode() ? _icon.Get() : nullptr);
        pick->OnClick().Clear();
        Engine::Ref<UIPlayerInventoryListItem> self(this);
        pick->OnClick().SubscribeForever([self] {
            if (UIPlayerInventoryListItem* item = self.Get()) item->G_Pick();
        });
    }
    UpdateView();
}

bool UIPlayerInventoryListItem::PlayerHasItem() const {
    ShopController* shop = Shop();
    return _shopItem && shop && shop->OwnedCount(_shopItem->Name) > 0;
}

void UIPlayerInventoryListItem::G_Pick() {
    if (!_shopItem) return;
    if (IsTryToysMode()) {
        if (PlayerHasItem())
            if (PopitTryGame* game = PopitTryGame::Instance()) game->CreatePopit(_shopItem);
    } else if (IsTradingMode() && PlayerHasItem()) {
        // Held here: the shop's change notification may rebuild the strip and drop this slot.
        // The toy goes onto the table's stake, not away: it stays the player's until the deal.
        ShopItemPtr item = _shopItem;
        ShopController* shop = Shop();
        if (shop && shop->StakeItem(item.get())) OnItemPick().Invoke(*item);
    }
    UpdateView();
}

void UIPlayerInventoryListItem::G_Putback() {
    if (!_shopItem) return;
    // Only a toy still staked comes back: a trade that ended meanwhile has already returned it.
    if (IsTradingMode())
        if (ShopController* shop = Shop()) shop->ReturnStakedItem(_shopItem.get());
    UpdateView();
}

void UIPlayerInventoryListItem::Purchase() {
    ShopController* shop = Shop();
    if (!_shopItem || !shop) return;
    ShopItemPtr item = _shopItem;
    if (item->IsRewarded) {
        Engine::Ref<UIPlayerInventoryListItem> self(this);
        // Runs once per video (or at once when none could be shown): refresh after every one,
        // and pick the toy at once when it arrived in the try-toys mode.
        shop->BuyForRewardedVideo(*item, [self](bool delivered) {
            UIPlayerInventoryListItem* slot = self.Get();
            if (!slot) return;
            if (delivered && slot->IsTryToysMode()) slot->G_Pick();
            slot->UpdateView();
        });
    } else if (Coins() >= item->Price && shop->BuyForCoins(*item)) {
        if (IsTryToysMode()) G_Pick();
    }
    UpdateView();
}

void UIPlayerInventoryListItem::UpdateView() {
    const ShopItemConfig* item = _shopItem.get();
    if (!item) return;
    ShopController* shop = Shop();
    const int32_t owned = shop ? shop->OwnedCount(item->Name) : 0;
    const bool hasItem = owned > 0;
    const bool tryToys = IsTryToysMode();

    Engine::Image* icon = _icon.Get();
    if (icon) {
        icon->SetSprite(item->Icon);
        // The toy's own model, drawn once for the session; the sprite shows until it is drawn.
        if (ToyThumbnails* thumbnails = ToyThumbnails::Instance()) icon->SetTexture(thumbnails->ThumbnailFor(*item));
    }
    if (Engine::Text* name = _nameText.Get()) name->SetText(Localization::Get(item->LocalizedName));

    std::string getText = Localization::Get("get");
    if (!tryToys) getText += " " + std::to_string(item->AmountPerPurchase);
    if (Engine::Text* text = _amounGetForRewardedValue.Get()) text->SetText(getText);
    if (Engine::Text* text = _amounGetForCoinsValue.Get()) text->SetText(getText);
    if (Engine::Text* text = _itemsAmountValue.Get()) text->SetText(std::to_string(owned));

    const PopItItemConfig* config = item->PopItConfig();
    const ItemSortType sortType = config ? config->ItemType : ItemSortType::UNKNOWN;
    for (const FrameType& frame : _sortyTypeFrames)
        SetActiveIfSet(frame.Frame.Get(), frame.SortType == sortType);

    // A toy that costs nothing says so instead of showing an empty bar.
    if (UICashView* price = _coinPrice.Get()) {
        if (item->Price > 0)
            price->UpdateView(item->Price, true, true);
        else
            price->UpdateView(Localization::Get("free"));
    }
    for (const PurchaseButton& button : _purchaseButtons)
        if (button.bType == BUTTONTYPE::COINS) button.ShowAsFree(item->Price <= 0);
    if (UICashView* videos = _rewardedPrice.Get())
        videos->UpdateView(std::to_string(ShopController::GetReawardedCount(*item)) + "/" +
                           std::to_string(item->RewardsCountPrice));

    SetActiveIfSet(_rewardedRoot.Get(), !hasItem && item->IsRewarded);
    SetActiveIfSet(_cashRoot.Get(), !hasItem && !item->IsRewarded);

    if (icon) {
        const float brightness = hasItem ? 1.0f : _iconBrightnessIfNoItems;
        icon->SetColor({brightness, brightness, brightness, hasItem ? 1.0f : _iconAlphaIfNoItems});
    }
    SetActiveIfSet(_numCounterRoot.Get(), hasItem && !tryToys);
}

void UIPlayerInventoryListItem::UpdateState(bool hasReward) {
    const ShopItemConfig* item = _shopItem.get();
    if (!item) return;
    PopitTryGame* game = IsTryToysMode() ? PopitTryGame::Instance() : nullptr;
    SetActiveIfSet(_selectionFrame.Get(), game && game->SelectedItem() == _shopItem);
    const int32_t coins = Coins();
    for (const PurchaseButton& button : _purchaseButtons)
        button.SetActive(button.bType == BUTTONTYPE::REWARDED ? hasReward : coins >= item->Price);
}

}  // namespace Game
