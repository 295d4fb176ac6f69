/*
 * Builds the contents of result panels that already exist. The entry point looks each panel up by
 * type, adds elements under its root, hands it the parts it drives through setters and subscribes
 * its methods to button clicks. References to the parts are gathered in one struct; a panel that
 * is absent, gone or of another class is skipped and its fields keep their defaults. The top bar
 * and then the effect layer follow, with the coin counter's icon as the point coins fly to.
 */
#include "game/ui/ResultPanelsBuilder.h"

#include <string>

#include "game/meta/ProfileCurrencyListner.h"
#include "game/ui/UILayout.h"
#include "game/ui/UIStageCompletePanel.h"
#include "game/ui/UIStageFailedPanel.h"
#include "game/ui/UITryToysButton.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

namespace Game {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Transform;
using Engine::Vector2;
using UILayout::AddButton;
using UILayout::AddImage;
using UILayout::AddText;
using UILayout::Element;
using UILayout::Fill;

const Color kLabelColor{0.2f, 0.1f, 0.05f, 1};
const Color kGoodTradeColor{1.0f, 0.84f, 0.1f, 1};
const Color kOtherTradeColor{0.55f, 0.9f, 1.0f, 1};

// Calls fn on the component while it lives.
template <class T, class Fn>
void OnClick(Engine::Button* button, T* target, Fn fn) {
    // The subscription is not undone here, so the handler captures a Ref and not the raw pointer.
    // Once the component is gone, Get() yields null and a click does nothing.
    Engine::Ref<T> ref(target);
    button->OnClick().SubscribeForever([ref, fn] {
        if (T* t = ref.Get()) (t->*fn)();
    });
}

Engine::Text* Headline(Transform* root, const std::string& text) {
    return AddText(Element("Header", root, {0.5f, 0.5f}, {0, 620}, {960, 260}), text, 120);
}

// A number with a coin in front of it.
UICashView* CoinAmount(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                       Vector2 size, int fontSize) {
    // Layout follows from size: a square of side size.y on the left holds the icon and the value
    // takes the rest. For 560 x 140 with centred pivots, the icon is 112 wide and centred 70 from
    // the left edge, and the value is 420 wide, running from 140 to 560.
    GameObject* go = Element(name, parent, anchor, position, size);
    // BuildResultPanels looks this child up by the name "Icon" to aim the flying coins, so a
    // rename must be made in both places.
    GameObject* icon =
        Element("Icon", go->GetTransform(), {0, 0.5f}, {size.y / 2, 0}, {size.y * 0.8f, size.y * 0.8f});
    AddImage(icon, "coin");
    GameObject* valueGo =
        Element("Value", go->GetTransform(), {0.5f, 0.5f}, {size.y / 2, 0}, {size.x - size.y, size.y});
    auto* view = go->AddComponent<UICashView>();
    view->SetValue(AddText(valueGo, "0", fontSize));
    return view;
}

// Elements are created unconditionally, so a second call for the same panel would leave two sets
// of children, with `out` pointing at the second.
void BuildLevelComplete(UILevelCompletePanel* panel, ResultPanelsObjects& out) {
    Transform* root = panel->Root();
    panel->SetHeader(Headline(root, UILevelCompletePanel::kGoodTradeHeadline));
    panel->SetExelentTradeColor(kGoodTradeColor);
    panel->SetBadTradeColor(kOtherTradeColor);
    panel->SetEmodjiImage(
        AddImage(Element("Emoji", root, {0.5f, 0.5f}, {0, 330}, {300, 300}), "emoji_happy"));
    panel->SetExelentEmodji("emoji_happy");
    panel->SetBadTradeEmoji("star");

    UICashView* profit = CoinAmount("ProfitView", root, {0.5f, 0.5f}, {0, 90}, {560, 140}, 96);
    profit->SetPrefix("+");
    panel->SetProfitView(profit);

    // The bar of five segments reading 1, 2, 3, 2, 1 with the arrow riding above it.
    GameObject* game = Element("MultiplierGame", root, {0.5f, 0.5f}, {0, -150}, {800, 200});
    GameObject* bar = Element("Bar", game->GetTransform(), {0.5f, 0.5f}, {0, -30}, {800, 90});
    AddImage(bar, "bar");
    constexpr const char* kSegments[] = {"x1", "x2", "x3", "x2", "x1"};
    // Centres are 160 apart, from -320 to 320, which gives the 640 units between the outer
    // segments; at 480 units a second that is 640 / 480 = 1.33 s. Each label is 150 wide, leaving
    // gaps of 10.
    for (int i = 0; i < 5; ++i)
        AddText(Element(std::string("Segment") + std::to_string(i + 1), bar->GetTransform(), {0.5f, 0.5f},
                        {-320.0f + 160.0f * static_cast<float>(i), 0}, {150, 90}),
                kSegments[i], 56, kLabelColor);
    // A child of the bar, so its position is in the bar's space: 90 tall and centred at height 90,
    // it spans 45 to 135 and rests on the top edge of the 90-tall bar.
    GameObject* arrow = Element("Arrow", bar->GetTransform(), {0.5f, 0.5f}, {0, 90}, {70, 90});
    AddImage(arrow, "arrow");
    auto* minigame = game->AddComponent<UIMultiplyerMinigame>();
    minigame->SetBar(Engine::UI::Rect(bar));
    minigame->SetArrow(Engine::UI::Rect(arrow));
    // One pass over the bar's playing width (640 units) takes about 1.3 s.
    minigame->SetSpeed(480);
    panel->SetMultiplierGame(minigame);
    out.Multiplier = minigame;

    // The multiply button shows what it would pay; without a rewarded video it stays greyed.
    Engine::Button* multiply = AddButton("MultiplyButton", root, {0.5f, 0.5f}, {0, -390}, {640, 180}, "");
    multiply->SetInteractable(false);
    // The button's own caption is empty and the coin amount built next takes its place, so the
    // label object is switched off. It is found by name; if the lookup fails, the label just stays
    // active.
    if (Transform* label = multiply->GetTransform()->Find("MultiplyButton Label"))
        label->GetGameObject()->SetActive(false);
    auto* result =
        CoinAmount("MultiplierResultView", multiply->GetTransform(), {0.5f, 0.5f}, {0, 0}, {520, 150}, 72);
    result->SetPrefix("GET ");
    result->Value()->SetColor(kLabelColor);
    panel->SetMultiplierResultView(result);
    panel->SetMultiplyButton(multiply);
    OnClick(multiply, panel, &UILevelCompletePanel::G_Multiply);
    out.MultiplyButton = multiply;

    Engine::Button* noThanks = AddButton("NoThanksButton", root, {0.5f, 0.5f}, {0, -600}, {520, 130},
                                         UILevelCompletePanel::kDeclineLabel, 54);
    // Starts inactive. The panel receives the object and not the Button, so it can switch the
    // whole thing on and off.
    noThanks->GetGameObject()->SetActive(false);
    panel->SetLooseButton(noThanks->GetGameObject());
    OnClick(noThanks, panel, &UILevelCompletePanel::G_continue);
    out.NoThanksButton = noThanks;

    // Shown once the try-toys mode is in the game (GameFeatures).
    Engine::Button* tryToys =
        AddButton("TryToysButton", root, {0.5f, 0.5f}, {0, -790}, {440, 130}, "PLAY TOYS");
    UILayout::Localize(tryToys, "play_toys");
    tryToys->GetGameObject()->AddComponent<UITryToysButton>();
    panel->SetTryToysButton(tryToys->GetGameObject());
    out.CompleteTryToysButton = tryToys;
}

void BuildLevelFailed(UILevelFailedPanel* panel, ResultPanelsObjects& out) {
    Transform* root = panel->Root();
    UILayout::Localize(Headline(root, "NO DEAL!"), "no_deal");
    Engine::Button* again =
        AddButton("ContinueButton", root, {0.5f, 0.5f}, {0, -250}, {640, 180}, "TRADE AGAIN");
    UILayout::Localize(again, "trade_again");
    OnClick(again, panel, &UILevelFailedPanel::G_Continue);
    out.FailedContinueButton = again;
    Engine::Button* home = AddButton("MainMenuButton", root, {0.5f, 0.5f}, {0, -480}, {480, 140}, "HOME");
    UILayout::Localize(home, "home");
    OnClick(home, panel, &UILevelFailedPanel::G_MainMenu);
    out.FailedMainMenuButton = home;
}

Engine::GameObject* RegisterCoin(Engine::World& world) {
    // The world gets this function as a template builder, so it opens its own scope instead of
    // relying on one held by the caller.
    Engine::World::BuildScope scope(world);
    GameObject* coin = Engine::UI::CreateObject(kUICoinTemplate);
    Engine::UI::Rect(coin)->SetSizeDelta({90, 90});
    AddImage(coin, "coin");
    return coin;
}

Engine::GameObject* RegisterFloatingText(Engine::World& world) {
    Engine::World::BuildScope scope(world);
    GameObject* go = Engine::UI::CreateObject(kUIFloatingTextTemplate);
    Engine::UI::Rect(go)->SetSizeDelta({400, 100});
    // Starts transparent and fades in while it rises.
    AddText(go, "+0", 72, Color(1, 0.9f, 0.3f, 0));
    return go;
}

}  // namespace

ResultPanelsObjects BuildResultPanels(Engine::World& world, Engine::Transform* overlay,
                                      const std::map<UIPanelType, Engine::Ref<UIPanel>>& panels) {
    Engine::World::BuildScope scope(world);
    ResultPanelsObjects out;
    // Folds two cases into null: no entry for the type, and a Ref whose panel is gone.
    // dynamic_cast of null is null too, so the blocks below need a single test, which also rejects
    // a panel of another class.
    auto panel = [&](UIPanelType type) -> UIPanel* {
        auto it = panels.find(type);
        return it == panels.end() ? nullptr : it->second.Get();
    };

    if (auto* complete = dynamic_cast<UILevelCompletePanel*>(panel(UIPanelType::LEVEL_COMPLETE_PANEL))) {
        BuildLevelComplete(complete, out);
        out.LevelComplete = complete;
    }
    if (auto* failed = dynamic_cast<UILevelFailedPanel*>(panel(UIPanelType::LEVEL_FAILED_PANEL))) {
        BuildLevelFailed(failed, out);
        out.LevelFailed = failed;
    }
    // Any UIPanel will do for the two stage panels, so there is no cast; they get a headline and
    // nothing is recorded in `out`.
    if (UIPanel* stage = panel(UIPanelType::STAGE_COMPLETE_PANEL)) UILayout::Localize(Headline(stage->Root(), "STAGE COMPLETE!"), "stage_complete");
    if (UIPanel* stage = panel(UIPanelType::STAGE_FAILED_PANEL)) UILayout::Localize(Headline(stage->Root(), "STAGE FAILED"), "stage_failed");

    if (auto* menu = dynamic_cast<UIMainMenuPanel*>(panel(UIPanelType::MAIN_MENU_PANEL))) {
        // Mirrors the room-upgrade button in the other top corner; shown once the try-toys
        // mode is in the game (GameFeatures).
        Engine::Button* toys =
            AddButton("TryToysButton", menu->Root(), {0, 1}, {180, -300}, {240, 240}, "TOYS", 46);
        UILayout::Localize(toys, "toys");
        toys->GetGameObject()->AddComponent<UITryToysButton>();
        menu->SetToysButton(toys->GetGameObject());
        out.MenuTryToysButton = toys;
    }

    // The top bar with the coin counter on its right (the countdown takes the middle during a
    // trade), bound to the profile's coins.
    GameObject* topBar = Engine::UI::CreateObject("TopBar", overlay);
    RectTransform* barRect = Engine::UI::Rect(topBar);
    // Anchored to both top corners with a width delta of 0, the bar is as wide as its parent; the
    // pivot at its top edge makes it hang down 170 units from there.
    barRect->SetAnchorMin({0, 1});
    barRect->SetAnchorMax({1, 1});
    barRect->SetPivot({0.5f, 1});
    barRect->SetSizeDelta({0, 170});
    barRect->SetAnchoredPosition({0, 0});
    UICashView* counter =
        CoinAmount("CoinCounter", topBar->GetTransform(), {1, 0.5f}, {-190, -10}, {340, 120}, 72);
    counter->GetGameObject()->AddComponent<ProfileCurrencyListner>()->SetSoftCurrencyCashView(counter);
    out.CoinCounter = counter;

    // The reward effects draw over the panels and the top bar and never take touches.
    if (!world.HasTemplate(kUICoinTemplate)) world.RegisterTemplate(kUICoinTemplate, RegisterCoin);
    // Templates belong to the world and not to this build, so the checks let the function run
    // again in the same world without registering a name twice.
    if (!world.HasTemplate(kUIFloatingTextTemplate))
        world.RegisterTemplate(kUIFloatingTextTemplate, RegisterFloatingText);
    GameObject* effectsGo = Fill("UIEffects", overlay);
    GameObject* coins = Fill("Coins", effectsGo->GetTransform());
    auto* effects = effectsGo->AddComponent<UIEffectController>();
    effects->SetCoinTemplate(kUICoinTemplate);
    effects->SetFloatingTextTemplate(kUIFloatingTextTemplate);
    effects->SetContainer(coins->GetTransform());
    // Coins aim at the icon and not at the centre of the counter. Without an "Icon" child no
    // target is set.
    if (Transform* icon = counter->GetTransform()->Find("Icon"))
        effects->SetTargetCoinsPosition(dynamic_cast<RectTransform*>(icon));
    out.Effects = effects;
    return out;
}

}  // namespace Game
