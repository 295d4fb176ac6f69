/*
 * Builds the widget trees of the gameplay and bad-trade panels in code and wires them to their
 * components. BuildGameplayPanels is the entry: it looks up the two panels and passes each one
 * found to BuildGameplay or BuildBadTrade. The smaller builders create one widget each, and most
 * return the part that the panel must keep, which is then handed over through setters. Parts that
 * wait for a later moment are built complete and then switched off, so showing them only takes
 * activating them.
 */
#include "game/ui/UIReviewPopup.h"
#include "platform/render/ParticleSystem.h"
#include "game/ui/GameplayPanelBuilder.h"

#include <string>

#include "game/meta/UICashView.h"
#include "game/toys/UIPopItTryToyPanel.h"
#include "game/ui/LevelProgressPanel.h"
#include "game/ui/Localization.h"
#include "game/ui/UIHomeButton.h"
#include "game/ui/TutorialRoot.h"
#include "game/ui/UIBadTradePanel.h"
#include "game/ui/UIGamePlayPanel.h"
#include "game/ui/UILayout.h"
#include "game/ui/UIProfitBar.h"
#include "game/ui/UITradingTutorialPanel.h"
#include "game/ui/UITryToysButton.h"
#include "game/ui/UiTimer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"

namespace Game {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using UILayout::AddButton;
using UILayout::AddImage;
using UILayout::AddLabel;
using UILayout::Element;
using UILayout::Fill;
using UILayout::Localize;

// Dark text for the light windows and badges; labels on dark plates leave the colour to AddLabel's
// default.
const Color kInk(0.2f, 0.1f, 0.05f, 1);

// The countdown at the top centre, on a dark plate.
UiTimer* BuildTimer(Transform* parent) {
    // The pairs after the parent are the anchor, the offset from it and the size. Here (0.5, 1) is
    // the middle of the parent's top edge, and -140 moves the plate down from it.
    GameObject* go = Element("Timer", parent, {0.5f, 1}, {0, -140}, {320, 160});
    AddImage(go, "panel_background", Color(0, 0, 0, 0.55f));
    Engine::Text* text = AddLabel("Text", go->GetTransform(), ":60", 110);
    auto* timer = go->AddComponent<UiTimer>();
    timer->SetCurrentTimerText(text);
    return timer;
}

// The gauge along the right edge: a bar (profit up top, loss below) with a sliding arrow.
UIProfitBar* BuildProfitBar(Transform* parent) {
    GameObject* go = Element("ProfitBar", parent, {1, 0.5f}, {-90, 200}, {64, 720});
    AddImage(go, "bar", Color(0.95f, 0.95f, 0.95f, 0.9f));
    // Anchored to the bar's top edge and moved 50 further up, so the sign stands beyond the end of
    // the bar; the minus mirrors it at the bottom.
    AddLabel("Plus", Element("PlusLabel", go->GetTransform(), {0.5f, 1}, {0, 50}, {80, 80})->GetTransform(),
             "+", 64);
    AddLabel("Minus",
             Element("MinusLabel", go->GetTransform(), {0.5f, 0}, {0, -50}, {80, 80})->GetTransform(), "-",
             64);
    // The zero mark: 84 wide on a bar of 64, so it sticks out 10 on either side. The arrow below
    // starts at the same point.
    GameObject* middle = Element("Middle", go->GetTransform(), {0.5f, 0.5f}, {0, 0}, {84, 6});
    AddImage(middle, "bar", Color(0.3f, 0.3f, 0.3f, 1));
    GameObject* arrow = Element("Arrow", go->GetTransform(), {0.5f, 0.5f}, {0, 0}, {120, 64});
    AddImage(arrow, "arrow", Color(1.0f, 0.45f, 0.1f, 1));
    auto* bar = go->AddComponent<UIProfitBar>();
    // The component gets both rectangles, since the arrow's place only has meaning relative to the
    // bar.
    bar->SetBar(Engine::UI::Rect(go));
    bar->SetArrow(Engine::UI::Rect(arrow));
    return bar;
}

// An emoji above the bot's side of the table; off until the bot presses a button.
Engine::Image* BuildEmoji(const std::string& name, Transform* parent, Color tint, const std::string& mark,
                          const std::string& markKey = {}) {
    // Both emojis are built at this same spot, so they would cover each other if shown together.
    GameObject* go = Element(name, parent, {0.5f, 1}, {0, -460}, {240, 240});
    // The picture is the same for each emoji; only the tint and the badge tell them apart.
    auto* image = AddImage(go, "emoji_happy", tint);
    Engine::Text* badge =
        AddLabel("Mark", Element("MarkBadge", go->GetTransform(), {1, 0}, {-20, 20}, {110, 110})->GetTransform(),
                 mark, 64, kInk);
    // Without a key the mark stays as written, which suits a sign such as "+"; "OK" is passed with
    // a key and gets translated.
    if (!markKey.empty()) Localize(badge, markKey);
    go->SetActive(false);
    return image;
}

// The cover shown when time is up with both sides on the table. It leaves the table's Accept
// and Cancel buttons below it touchable.
GameObject* BuildTimeOutCover(Transform* parent) {
    GameObject* go = Element("TimeOutDilame", parent, {0.5f, 0.5f}, {0, 260}, {920, 300});
    AddImage(go, "panel_background", Color(0.1f, 0.05f, 0.15f, 0.8f));
    // The English text is what the label is created with; the key ties it to its translations.
    Localize(AddLabel("Text", go->GetTransform(), "TIME IS UP!\nACCEPT OR CANCEL?", 72), "time_is_up");
    go->SetActive(false);
    return go;
}

// Two full-size bars lie in the same place, and the fill image shows progress by how much of it is
// visible. The level numbers sit 60 outside the left and right ends.
LevelProgressPanel* BuildLevelProgress(Transform* parent) {
    GameObject* go = Element("LevelProgress", parent, {0.5f, 1}, {0, -300}, {640, 64});
    GameObject* back = Fill("Background", go->GetTransform());
    AddImage(back, "bar", Color(0.2f, 0.2f, 0.2f, 0.8f));
    GameObject* fill = Fill("Fill", go->GetTransform());
    Engine::Image* fillImage = AddImage(fill, "bar", Color(0.3f, 0.85f, 0.35f, 1));
    // The fill amount works with the Filled type: 0 shows none of the bar and 1 shows all of it,
    // growing horizontally.
    fillImage->SetType(Engine::ImageType::Filled);
    fillImage->SetFillMethod(Engine::FillMethod::Horizontal);
    fillImage->SetFillAmount(0);
    GameObject* current = Element("CurrentLevel", go->GetTransform(), {0, 0.5f}, {-60, 0}, {100, 100});
    GameObject* next = Element("NextLevel", go->GetTransform(), {1, 0.5f}, {60, 0}, {100, 100});
    auto* progress = go->AddComponent<LevelProgressPanel>();
    progress->SetFillImage(fillImage);
    progress->SetCurrentLevelText(AddLabel("Text", current->GetTransform(), "", 56));
    progress->SetNextLevelText(AddLabel("Text", next->GetTransform(), "", 56));
    // Nothing in the game fills it in yet.
    go->SetActive(false);
    return progress;
}

// The tutorial overlays. The trading overlay's finger points from the inventory strip up at
// the table, with the hint next to it.
// The try-toys hint: a finger over the toy, aimed and pulsed by its panel.
void BuildToysHintFinger(GameObject* overlay) {
    GameObject* finger = Element("Finger", overlay->GetTransform(), {0.5f, 0.5f}, {0, 0}, {140, 140});
    AddImage(finger, "arrow", Color::White());
    // The component sits on the overlay and not on the finger, so it goes on and off with the
    // whole overlay.
    auto* panel = overlay->AddComponent<UIPopItTryToyPanel>();
    panel->SetFinger(Engine::UI::Rect(finger));
}

// Builds one root with two full-size overlays and registers both with TutorialRoot. The trading
// overlay is left active here, while the try-toys one starts switched off.
void BuildTutorials(Transform* parent) {
    GameObject* rootGo = Fill("TutorialRoot", parent);
    GameObject* trading = Fill("TradingGameTutorial", rootGo->GetTransform());
    // Groups the arrow and the hint, so the panel that receives this object controls both through
    // it.
    GameObject* finger = Element("FingerRoot", trading->GetTransform(), {0.5f, 0}, {0, 840}, {900, 260});
    GameObject* arrow = Element("Finger", finger->GetTransform(), {0.5f, 0}, {0, 60}, {140, 140});
    // The arrow sprite points down: half a turn makes it point up, the way the toy goes.
    AddImage(arrow, "arrow", Color::White());
    arrow->GetTransform()->SetLocalEulerAngles({0, 0, 180});
    // A dark plate under the hint keeps it readable over the white table cloth.
    GameObject* hint = Element("HintText", finger->GetTransform(), {0.5f, 1}, {0, -10}, {980, 150});
    AddImage(hint, "panel_background", Color(0, 0, 0, 0.55f));
    Localize(AddLabel("Hint", hint->GetTransform(), "DRAG A TOY ONTO THE TABLE", 52), "drag_a_toy");
    auto* tradingPanel = trading->AddComponent<UITradingTutorialPanel>();
    tradingPanel->SetFingerRoot(finger);
    GameObject* toys = Fill("ToysTryGameTutorial", rootGo->GetTransform());
    // Closed until the try-toys mode opens it.
    toys->SetActive(false);
    // Called after the overlay is switched off, so its panel component is added to an inactive
    // object.
    BuildToysHintFinger(toys);
    auto* root = rootGo->AddComponent<TutorialRoot>();
    root->SetTradingGameTutorial(trading);
    root->SetToysTryGameTutorial(toys);
}

// Shown in the try-toys mode only: back to the menu.
GameObject* BuildHomeButton(Transform* root) {
    // The last argument names the label child, and the lookup below depends on that name. If the
    // two differ, the button keeps its English text.
    Engine::Button* home = AddButton("HomeButton", root, {0, 1}, {220, -140}, {360, 160}, "HOME", 56, "Label");
    if (Transform* label = home->GetTransform()->Find("Label"))
        label->GetGameObject()->AddComponent<UILocalizedText>()->SetKey("home");
    home->GetGameObject()->AddComponent<UIHomeButton>();
    home->GetGameObject()->SetActive(false);
    return home->GetGameObject();
}

// The rate-us popup over the gameplay panel: the vote window with five stars, and the thank-you
// window for a low vote.
RateUs::UIReviewPopup* BuildReviewPopup(Transform* parent) {
    // The popup component sits on the host, one level above the Root it is given, so switching
    // Root off would leave the component's own object active.
    GameObject* host = Fill("UIReviewPopup", parent);
    auto* popup = host->AddComponent<RateUs::UIReviewPopup>();
    GameObject* root = Fill("Root", host->GetTransform());
    AddImage(root, "panel_background", Color(0, 0, 0, 0.6f), true);
    popup->SetRoot(root);
    popup->SetEffect(root->AddComponent<Engine::ParticleSystem>());

    GameObject* vote = Element("VoteRoot", root->GetTransform(), {0.5f, 0.5f}, {0, 80}, {940, 900});
    AddImage(vote, "panel_background", Color(0.99f, 0.93f, 0.8f, 1), true);
    Transform* vt = vote->GetTransform();
    Localize(AddLabel("Title", Element("Title", vt, {0.5f, 0.5f}, {0, 320}, {880, 160})->GetTransform(),
                      "DO YOU LIKE THE GAME?", 72, kInk),
             "rate_us_title");
    Localize(AddLabel("Text", Element("Text", vt, {0.5f, 0.5f}, {0, 160}, {860, 150})->GetTransform(),
                      "Do you enjoy trading? Tell us!", 48, kInk),
             "rate_us_text");
    GameObject* stars = Element("Stars", vt, {0.5f, 0.5f}, {0, -30}, {820, 160});
    std::vector<GameObject*> lit;
    // The centres run from -320 in steps of 160: -320, -160, 0, 160, 320. With stars 150 wide this
    // leaves gaps of 10, and the row takes 790 of the 820 available.
    for (int i = 0; i < 5; ++i) {
        GameObject* star =
            Element("Star" + std::to_string(i + 1), stars->GetTransform(), {0.5f, 0.5f}, {-320.0f + 160.0f * i, 0}, {150, 150});
        AddImage(star, "star", Color(0.75f, 0.72f, 0.68f, 1), true);
        star->AddComponent<RateUs::UIClickStarListner>()->SetReviewPopup(popup);
        // A yellow star laid over the grey one. Lighting a star means activating this child, so
        // the grey star and its click listener stay in place.
        GameObject* on = Fill("Lit", star->GetTransform());
        AddImage(on, "star", Color(1.0f, 0.8f, 0.15f, 1));
        on->SetActive(false);
        // Kept from left to right, so index 0 is Star1 and index 4 is Star5.
        lit.push_back(on);
    }
    popup->SetColoredStars(lit);
    Engine::Button* later = AddButton("CloseButton", vt, {0.5f, 0.5f}, {0, -300}, {480, 140}, "Later", 56);
    Localize(later, "later");
    // The click handlers are subscribed for good, so they hold a reference that turns null with
    // the popup instead of a raw pointer. The thank-you button below uses the same one.
    Engine::Ref<RateUs::UIReviewPopup> ref(popup);
    later->OnClick().SubscribeForever([ref] {
        if (RateUs::UIReviewPopup* p = ref.Get()) p->G_Close();
    });
    popup->SetCloseButton(later);
    popup->SetVoteRoot(Engine::UI::Rect(vote));

    GameObject* thanks = Element("ThanksRoot", root->GetTransform(), {0.5f, 0.5f}, {0, 80}, {900, 700});
    AddImage(thanks, "panel_background", Color(0.8f, 0.95f, 0.85f, 1), true);
    Transform* tt = thanks->GetTransform();
    Localize(AddLabel("Title", Element("Title", tt, {0.5f, 0.5f}, {0, 200}, {840, 150})->GetTransform(),
                      "Thank you!", 80, kInk),
             "thank_you");
    Localize(AddLabel("Text", Element("Text", tt, {0.5f, 0.5f}, {0, 40}, {840, 150})->GetTransform(),
                      "THANK YOU FOR YOUR VOTE!", 48, kInk),
             "thanks_text");
    Engine::Button* ok = AddButton("ThanksButton", tt, {0.5f, 0.5f}, {0, -200}, {400, 140}, "OK", 60);
    Localize(ok, "ok");
    ok->OnClick().SubscribeForever([ref] {
        if (RateUs::UIReviewPopup* p = ref.Get()) p->G_HideThanksPopup();
    });
    // It shares its centre with the vote window, so only the vote window is left active at first.
    thanks->SetActive(false);
    popup->SetThanksRoot(Engine::UI::Rect(thanks));
    return popup;
}

void BuildGameplay(UIGamePlayPanel* panel, UIPlayerInventory* inventory) {
    Transform* root = panel->Root();
    // Holds the countdown and the gauge, so that one entry in each of the lists below switches
    // both off.
    GameObject* tradeInfo = Fill("TradeInfo", root);
    UiTimer* timer = BuildTimer(tradeInfo->GetTransform());
    BuildProfitBar(tradeInfo->GetTransform());
    Engine::Image* add = BuildEmoji("AddEmoji", root, Color(1.0f, 0.85f, 0.3f, 1), "+");
    Engine::Image* accept = BuildEmoji("AcceptEmoji", root, Color(0.55f, 0.95f, 0.45f, 1), "OK", "ok");
    GameObject* cover = BuildTimeOutCover(root);
    // Takes the same top left corner as the home button, so only one of the two may show at a
    // time.
    Engine::Button* tryToys =
        AddButton("TryToysButton", root, {0, 1}, {170, -140}, {260, 160}, "TOYS", 48, "Label");
    Localize(tryToys, "toys");
    tryToys->GetGameObject()->AddComponent<UITryToysButton>();
    BuildLevelProgress(root);

    // The inventory may be null here, as the caller passes on whatever the interface root holds.
    panel->SetInventory(inventory);
    panel->SetTimer(timer);
    panel->SetAddEmojiImage(add);
    panel->SetAcceptEmojiImage(accept);
    panel->SetTimeOutDilame(cover);
    panel->SetTryToysButton(tryToys->GetGameObject());
    panel->SetHomeButton(BuildHomeButton(root));
    // No countdown, gauge or try-toys button in the try-toys mode; none of them during the
    // trading tutorial either, which only teaches the drag and the buttons.
    panel->SetDisabledInToysMode({tradeInfo, tryToys->GetGameObject()});
    panel->SetDisableonTutorial({tradeInfo, tryToys->GetGameObject()});
    // The tutorials and the review popup hang from the panel's own transform, not from Root() like
    // the widgets above.
    BuildTutorials(panel->GetTransform());
    panel->SetReviewPopup(BuildReviewPopup(panel->GetTransform()));
}

// Builds the window with its title, the amount and the continue button. The panel keeps only the
// cash view; the button finds its way back to the panel through its click handler.
void BuildBadTrade(UIBadTradePanel* panel) {
    GameObject* window = Element("Window", panel->Root(), {0.5f, 0.5f}, {0, 0}, {900, 760});
    AddImage(window, "panel_background", Color(0.98f, 0.62f, 0.78f, 1), true);
    Transform* wt = window->GetTransform();
    Localize(AddLabel("Title", Element("Title", wt, {0.5f, 1}, {0, -120}, {800, 140})->GetTransform(),
                      "BAD TRADE", 80, kInk),
             "bad_trade");
    GameObject* coin = Element("Coin", wt, {0.5f, 0.5f}, {-170, 40}, {140, 140});
    AddImage(coin, "coin", Color::White());
    GameObject* profit = Element("Profit", wt, {0.5f, 0.5f}, {90, 40}, {360, 140});
    Engine::Text* profitText = AddLabel("Text", profit->GetTransform(), "0", 96, kInk);
    // Left alignment starts the number right beside the coin, however many digits it has.
    profitText->SetAlignment(Engine::TextAnchor::MiddleLeft);
    auto* cash = profit->AddComponent<UICashView>();
    // The view writes the amount into this label, so the "0" is only its starting text.
    cash->SetValue(profitText);
    panel->SetProfitCashView(cash);
    Engine::Button* next =
        AddButton("ContinueButton", wt, {0.5f, 0}, {0, 150}, {560, 180}, "CONTINUE", 64, "Label");
    Localize(next, "continue");
    // The handler outlives this function and may outlive the panel, so it checks the reference on
    // each click.
    Engine::Ref<UIBadTradePanel> ref(panel);
    next->OnClick().SubscribeForever([ref] {
        if (UIBadTradePanel* p = ref.Get()) p->G_continue();
    });
}

}  // namespace

void BuildGameplayPanels(Engine::World& world, const UIRootObjects& ui) {
    // Lives until the function returns, so everything below is built inside this scope.
    Engine::World::BuildScope scope(world);
    UIPlayerInventory* inventory = ui.Inventory.Get();
    // The gameplay panel initialises the strip when it shows and unsubscribes it when it hides.
    if (inventory) inventory->SetInitializeOnEnable(false);
    // Gives null both for a type that is not in the map and for a panel that no longer exists.
    // Using find also avoids adding an empty entry, as the index operator would.
    auto find = [&](UIPanelType type) -> UIPanel* {
        auto it = ui.Panels.find(type);
        return it == ui.Panels.end() ? nullptr : it->second.Get();
    };
    // A dynamic_cast of null is null, so a missing panel and one of another class are skipped
    // alike, and the other panel is still built.
    if (auto* gameplay = dynamic_cast<UIGamePlayPanel*>(find(UIPanelType::GAMEPLAY_PANEL)))
        BuildGameplay(gameplay, inventory);
    if (auto* badTrade = dynamic_cast<UIBadTradePanel*>(find(UIPanelType::BAD_TRADE_PANEL)))
        BuildBadTrade(badTrade);
}

}  // namespace Game
