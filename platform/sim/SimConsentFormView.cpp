/*
 * Builds the simulated consent form as one canvas: a dimming blocker over the whole screen, then a
 * card with a title, a body text and three stacked buttons. A press passes its button's choice to
 * the one callback that the buttons share; nothing here closes the form or remembers an answer.
 * The caller therefore has to destroy the returned root and decide what a second press means.
 */
#include "platform/sim/SimConsentFormView.h"

#include <string>

#include "platform/engine/World.h"
#include "platform/sim/SimCardLayout.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"

namespace Platform {
namespace {

// Above the game's canvases and its loading screen (100).
constexpr int kSortingOrder = 1000;
constexpr Engine::Vector2 kReferenceResolution{1080, 1920};
constexpr Engine::Color kCardColor{1.0f, 0.96f, 0.9f, 1};
constexpr Engine::Color kInkColor{0.25f, 0.13f, 0.06f, 1};
constexpr Engine::Color kAcceptColor{0.3f, 0.78f, 0.35f, 1};
constexpr Engine::Color kRejectColor{0.9f, 0.32f, 0.3f, 1};
constexpr Engine::Color kCustomColor{0.35f, 0.62f, 0.95f, 1};

using SimCardLayout::Label;
using SimCardLayout::Place;

// The buttons hold the same callback through a shared_ptr, so it outlives the builder and lasts as
// long as one of their click handlers does. It is called without a null check, so it must not be
// empty.
void AddChoice(Engine::Transform* card, const std::string& name, float y, const std::string& text,
               Engine::Color color, SimConsentChoice choice,
               const std::shared_ptr<std::function<void(SimConsentChoice)>>& onChoice) {
    Engine::GameObject* go = Place(name, card, {0, y}, {720, 150});
    auto* plate = go->AddComponent<Engine::Image>();
    plate->SetSprite("button");
    plate->SetColor(color);
    plate->SetRaycastTarget(true);
    auto* button = go->AddComponent<Engine::Button>();
    button->SetTargetGraphic(plate);
    button->OnClick().SubscribeForever([onChoice, choice] { (*onChoice)(choice); });
    Label(name + " Label", go->GetTransform(), {0, 0}, {700, 140}, text, 54, Engine::Color::White());
}

}  // namespace

// These names match the values of the consent.choice knob and appear in the trace, so a change
// here has to be made there too.
std::string_view SimConsentChoiceName(SimConsentChoice choice) {
    switch (choice) {
        case SimConsentChoice::AcceptAll:
            return "accept_all";
        case SimConsentChoice::RejectAll:
            return "reject_all";
        case SimConsentChoice::Custom:
            return "custom";
    }
    return "unknown";
}

Engine::GameObject* BuildSimConsentFormView(Engine::World& world, bool privacyOptions,
                                            std::function<void(SimConsentChoice)> onChoice) {
    Engine::World::BuildScope scope(world);
    Engine::GameObject* root = Engine::UI::CreateCanvas("ConsentForm", kSortingOrder);
    world.DontDestroyOnLoad(root);
    auto* scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->SetUiScaleMode(Engine::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(kReferenceResolution);
    // Expand keeps the whole reference area on screen at any aspect ratio, so the 900 by 1180 card
    // is not cut off.
    scaler->SetScreenMatchMode(Engine::ScreenMatchMode::Expand);

    // Nothing under the form can be touched while it is up.
    Engine::GameObject* blocker = Engine::UI::CreateObject("Blocker", root->GetTransform());
    // Anchors on opposite corners with a zero size delta stretch the blocker over the whole
    // canvas, whatever the screen size.
    Engine::RectTransform* br = Engine::UI::Rect(blocker);
    br->SetAnchorMin({0, 0});
    br->SetAnchorMax({1, 1});
    br->SetSizeDelta({0, 0});
    auto* dim = blocker->AddComponent<Engine::Image>();
    dim->SetSprite("panel_background");
    dim->SetColor({0.1f, 0.05f, 0.15f, 0.8f});
    dim->SetRaycastTarget(true);

    // Created after the blocker, so it is drawn above it and its buttons get the touches first.
    Engine::GameObject* card = Place("Card", root->GetTransform(), {0, 0}, {900, 1180});
    auto* plate = card->AddComponent<Engine::Image>();
    plate->SetSprite("panel_background");
    plate->SetColor(kCardColor);
    plate->SetRaycastTarget(true);
    Engine::Transform* ct = card->GetTransform();

    // The vendor's own form: its texts are the vendor's, not the game's text table.
    Label("Title", ct, {0, 460}, {820, 120}, privacyOptions ? "Privacy settings" : "We value your privacy",
          64, kInkColor);
    Label("Body", ct, {0, 250}, {820, 280},
          "This game and its partners store and read data on your device to measure ads and to show "
          "ads that fit you. Choose what you allow; you can change it later in the settings.",
          38, kInkColor);
    auto shared = std::make_shared<std::function<void(SimConsentChoice)>>(std::move(onChoice));
    // Buttons are 150 high and 200 apart, which leaves gaps of 50: the first spans 85 to -65, the
    // second -115 to -265. The last ends at -465, inside the card's lower edge at -590.
    AddChoice(ct, "AcceptAll", 10, "ACCEPT ALL", kAcceptColor, SimConsentChoice::AcceptAll, shared);
    AddChoice(ct, "RejectAll", -190, "REJECT ALL", kRejectColor, SimConsentChoice::RejectAll, shared);
    AddChoice(ct, "Custom", -390, "ONLY MEASUREMENT", kCustomColor, SimConsentChoice::Custom, shared);
    return root;
}

}  // namespace Platform
