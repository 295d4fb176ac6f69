#include "game/ui/InventoryStripBuilder.h"

#include <array>
#include <string>
#include <utility>

#include "game/ui/UILayout.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"

namespace Game {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Transform;
using Engine::Vector2;
using UILayout::AddImage;
using UILayout::AddText;
using UILayout::Fill;
using UILayout::Stretch;

constexpr float kTabBarHeight = 100;
constexpr Vector2 kSlotSize{240, 320};
// The dark brown of texts printed on the white card.
constexpr Color kCardTextColor{0.3f, 0.2f, 0.15f, 1};

// A purchase group of a slot: button with icon and price, and the "GET n" line above it.
struct PurchaseGroup {
    GameObject* root;
    PurchaseButton button;
    UICashView* price;
    Engine::Text* amount;
};

PurchaseGroup AddPurchaseGroup(const std::string& name, Transform* slot, BUTTONTYPE type,
                               const char* iconSprite) {
    PurchaseGroup out{};
    out.root = Stretch(name, slot, {0, 0}, {1, 1});
    GameObject* buttonGo = Stretch(name + "Button", out.root->GetTransform(), {0.05f, 0.02f}, {0.95f, 0.22f});
    auto* background = AddImage(buttonGo, "button", Color(1.0f, 0.78f, 0.2f, 1), true);
    auto* button = buttonGo->AddComponent<Engine::Button>();
    button->SetTargetGraphic(background);
    GameObject* iconGo = Stretch("Icon", buttonGo->GetTransform(), {0, 0}, {0.35f, 1});
    auto* icon = AddImage(iconGo, iconSprite, Color::White(), false);
    GameObject* priceGo = Stretch("Price", buttonGo->GetTransform(), {0.35f, 0}, {1, 1});
    // Dark-brown figures read on the yellow bar and on the grey one alike.
    auto* priceText = AddText(priceGo, "", 40, UILayout::kButtonLabelColor);
    auto* price = priceGo->AddComponent<UICashView>();
    price->SetValue(priceText);
    // "GET n" along the card's top, dark on the white card (the owned badge there shows only
    // once the toy is owned, when the purchase groups are hidden).
    GameObject* amountGo = Stretch("Amount", out.root->GetTransform(), {0.04f, 0.86f}, {0.96f, 0.99f});
    out.amount = AddText(amountGo, "", 26, kCardTextColor);
    out.amount->SetAlignment(Engine::TextAnchor::MiddleLeft);
    out.price = price;
    out.button.Name = name;
    out.button.bType = type;
    out.button.PriceText = priceText;
    out.button.Button = button;
    out.button.IconGraphics = icon;
    out.button.PriceAnchorMin = {0.35f, 0};
    // Dark-brown figures on the yellow bar, a paler brown on the greyed one: never grey on grey.
    out.button.ActiveTextColor = UILayout::kButtonLabelColor;
    out.button.NotActiveTextcolor = {0.36f, 0.27f, 0.2f, 1};
    return out;
}

// One slot: the toy's picture (tap to pick in the try-toys mode), its owned-count badge, a
// selection frame, and the coin and video purchase groups.
GameObject* BuildSlot(Engine::World& world) {
    GameObject* go = Engine::UI::CreateObject("InventoryListItem");
    Engine::UI::Rect(go)->SetSizeDelta(kSlotSize);
    AddImage(go, "inventory_slot", Color::White(), true);
    auto* slot = go->AddComponent<UIPlayerInventoryListItem>();
    Transform* t = go->GetTransform();

    // The selection frame lies under the card's content, so that its border never hides the ends
    // of a long name.
    GameObject* selection = Fill("SelectionFrame", t);
    AddImage(selection, "selection_frame", Color(1.0f, 0.78f, 0.2f, 1), false);
    selection->SetActive(false);

    // The toy's portrait over most of the card, its name under it, the buy bar at the bottom.
    GameObject* iconGo = Stretch("Icon", t, {0.06f, 0.41f}, {0.94f, 0.99f});
    auto* icon = AddImage(iconGo, "", Color::White(), true);
    auto* pick = iconGo->AddComponent<Engine::Button>();
    pick->SetTargetGraphic(icon);
    GameObject* nameGo = Stretch("Name", t, {0.03f, 0.235f}, {0.97f, 0.41f});
    auto* name = AddText(nameGo, "", 26, kCardTextColor);

    GameObject* counter = Stretch("NumCounter", t, {0.65f, 0.8f}, {1, 1});
    AddImage(counter, "badge", Color(0.9f, 0.2f, 0.3f, 1), false);
    GameObject* countGo = Fill("Count", counter->GetTransform());
    auto* count = AddText(countGo, "0", 40);

    PurchaseGroup coins = AddPurchaseGroup("Cash", t, BUTTONTYPE::COINS, "coin");
    PurchaseGroup videos = AddPurchaseGroup("Rewarded", t, BUTTONTYPE::REWARDED, "video");

    Engine::Ref<UIPlayerInventoryListItem> self(slot);
    for (Engine::Button* buy : {coins.button.Button.Get(), videos.button.Button.Get()}) {
        buy->OnClick().SubscribeForever([self] {
            if (UIPlayerInventoryListItem* s = self.Get()) s->Purchase();
        });
    }

    slot->SetIcon(icon);
    // A toy not owned yet keeps its colours (a see-through picture reads washed out on the white
    // card), a little darker: its buy bar under the name is what marks it as not owned.
    slot->SetIconAlphaIfNoItems(1.0f);
    slot->SetIconBrightnessIfNoItems(0.88f);
    slot->SetNameText(name);
    slot->SetPickButton(pick);
    slot->SetNumCounterRoot(counter);
    slot->SetItemsAmountValue(count);
    slot->SetSelectionFrame(selection);
    slot->SetCashRoot(coins.root);
    slot->SetCoinPrice(coins.price);
    slot->SetAmounGetForCoinsValue(coins.amount);
    slot->SetRewardedRoot(videos.root);
    slot->SetRewardedPrice(videos.price);
    slot->SetAmounGetForRewardedValue(videos.amount);
    slot->SetPurchaseButtons({coins.button, videos.button});
    (void)world;
    return go;
}

struct TabDef {
    const char* name;
    const char* label;
    const char* labelKey;
    ItemSortType sortType;
};

constexpr std::array<TabDef, 4> kTabs{{
    {"Squishes", "SQUISH", "tab_squish", ItemSortType::SQUSH},
    {"PopIts", "POP IT", "tab_popit", ItemSortType::POPIT},
    {"SimpleDimples", "DIMPLE", "tab_dimple", ItemSortType::SIMPLEDIMPLE},
    {"Tech", "TECH", "tab_tech", ItemSortType::TECH},
}};

}  // namespace

float UIStripScaler::ScaleFor(Engine::Vector2 canvasSize) {
    return canvasSize.x > canvasSize.y ? kInventoryStripLandscapeScale : 1.0f;
}

void UIStripScaler::Apply() {
    auto* rect = dynamic_cast<RectTransform*>(GetTransform());
    auto* parent = rect ? dynamic_cast<RectTransform*>(rect->Parent()) : nullptr;
    if (!parent) return;
    const Engine::Rect area = parent->Rect();
    const Vector2 size{area.width, area.height};
    if (size.x == _appliedFor.x && size.y == _appliedFor.y) return;
    _appliedFor = size;
    const float k = ScaleFor(size);
    // Narrower by the scale, centred over the pivot in the bottom edge's middle: once scaled,
    // exactly the parent's width again.
    const float inset = (size.x - size.x / k) * 0.5f;
    rect->SetLocalScale({k, k, 1});
    rect->SetOffsetMin({inset, rect->OffsetMin().y});
    rect->SetOffsetMax({-inset, rect->OffsetMax().y});
}

UIPlayerInventory* BuildInventoryStrip(Engine::World& world, Engine::Transform* parent) {
    Engine::World::BuildScope scope(world);
    if (!world.HasTemplate(kInventoryListItemTemplate))
        world.RegisterTemplate(std::string(kInventoryListItemTemplate), BuildSlot);

    GameObject* strip = Stretch("InventoryStrip", parent, {0, 0}, {1, 0}, {0, kBannerReserve},
                                {0, kBannerReserve + kInventoryStripHeight});
    // Pivot on the bottom edge (the strip grows upwards); changing the pivot moves the rectangle,
    // so the offsets are set again after it: the strip sits on the banner's room at the bottom.
    Engine::UI::Rect(strip)->SetPivot({0.5f, 0});
    Engine::UI::Rect(strip)->SetOffsetMin({0, kBannerReserve});
    Engine::UI::Rect(strip)->SetOffsetMax({0, kBannerReserve + kInventoryStripHeight});
    // The strip takes touches, so that a toy released over it counts as over the list.
    AddImage(strip, "inventory_background", Color(0.1f, 0.1f, 0.2f, 0.8f), true);
    auto* inventory = strip->AddComponent<UIPlayerInventory>();
    strip->AddComponent<UIStripScaler>();
    inventory->SetListItemTemplate(std::string(kInventoryListItemTemplate));
    Transform* st = strip->GetTransform();

    GameObject* tabBar = Stretch("TabBar", st, {0, 1}, {1, 1}, {0, -kTabBarHeight}, {0, 0});
    std::vector<UIPlayerInventory::Tab> tabs;
    const float tabWidth = 1.0f / static_cast<float>(kTabs.size());
    for (size_t i = 0; i < kTabs.size(); ++i) {
        const TabDef& def = kTabs[i];
        const float x = tabWidth * static_cast<float>(i);
        GameObject* section =
            Stretch(std::string(def.name) + "Tab", tabBar->GetTransform(), {x, 0}, {x + tabWidth, 1});
        auto* hit = AddImage(section, "", Color(0, 0, 0, 0), true);
        auto* button = section->AddComponent<Engine::Button>();
        button->SetTargetGraphic(hit);
        GameObject* active = Fill("Active", section->GetTransform());
        AddImage(active, "tab_active", Color(1.0f, 0.78f, 0.2f, 1), false);
        GameObject* inactive = Fill("InActive", section->GetTransform());
        AddImage(inactive, "tab_inactive", Color(0.5f, 0.5f, 0.5f, 1), false);
        GameObject* icon = Fill("Icon", section->GetTransform());
        UILayout::Localize(AddText(icon, def.label, 40), def.labelKey);

        // The tab's row: a horizontal scroll view whose content grows with its slots.
        GameObject* root =
            Stretch(std::string(def.name) + "Root", st, {0, 0}, {1, 1}, {0, 0}, {0, -kTabBarHeight});
        root->AddComponent<Engine::RectMask2D>();
        auto* scroll = root->AddComponent<Engine::ScrollRect>();
        scroll->SetHorizontal(true);
        scroll->SetVertical(false);
        scroll->SetViewport(Engine::UI::Rect(root));
        GameObject* content = Stretch("Content", root->GetTransform(), {0, 0}, {0, 1});
        RectTransform* contentRect = Engine::UI::Rect(content);
        contentRect->SetPivot({0, 0.5f});
        auto* row = content->AddComponent<Engine::HorizontalLayoutGroup>();
        row->SetSpacing(20);
        row->SetPadding({20, 20, 10, 10});
        row->SetChildAlignment(Engine::TextAnchor::MiddleLeft);
        content->AddComponent<Engine::ContentSizeFitter>()->SetHorizontalFit(
            Engine::ContentSizeFitter::FitMode::PreferredSize);
        scroll->SetContent(contentRect);

        switch (def.sortType) {
            case ItemSortType::SQUSH:
                inventory->SetSqueshesContentRoot(content->GetTransform());
                break;
            case ItemSortType::POPIT:
                inventory->SetPopItsRoot(content->GetTransform());
                break;
            case ItemSortType::SIMPLEDIMPLE:
                inventory->SetSimpleDimpleRoot(content->GetTransform());
                break;
            default:
                inventory->SetTechRoot(content->GetTransform());
                break;
        }

        Engine::Ref<UIPlayerInventory> inventoryRef(inventory);
        Engine::Ref<GameObject> sectionRef(section);
        button->OnClick().SubscribeForever([inventoryRef, sectionRef] {
            if (UIPlayerInventory* inv = inventoryRef.Get()) inv->ShowTab(sectionRef.Get());
        });

        UIPlayerInventory::Tab tab;
        tab.Icon = icon->GetTransform();
        tab.TabSection = section;
        tab.Root = root;
        tab.ActiveImage = active;
        tab.InActiveImage = inactive;
        // Tech toys have no playable model: their tab stays out of the try-toys mode.
        tab.IsEnabledInTryToys = def.sortType != ItemSortType::TECH;
        tabs.push_back(std::move(tab));
    }
    inventory->SetTabs(std::move(tabs));
    // The gameplay panel is a plain panel: the strip rebuilds itself whenever the panel shows.
    inventory->SetInitializeOnEnable(true);
    return inventory;
}

}  // namespace Game
