/*
 * Builds the settings button on the main menu and the window it opens, then gives the panel
 * component the parts it drives. The component sits on a host object and the window is a child of
 * it, so hiding the window leaves the component's own object active. Buttons call the panel's
 * methods through click subscriptions, except the language buttons, which carry a component of
 * their own.
 */
#include "game/ui/SettingsPanelBuilder.h"

#include <string>

#include "game/ui/UILanguageSelectButton.h"
#include "game/ui/UILayout.h"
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
using UILayout::Localize;

const Color kInk(0.2f, 0.1f, 0.05f, 1);
// Distance of the knob and of the two texts from the switch's centre. The panel gets the same
// number through SetToggleOffset, so layout and knob positions agree. At 55, the 96-wide knob
// spans 7 to 103 of a half-track of 115.
constexpr float kKnobOffset = 55;

template <class Fn>
void OnClick(Engine::Button* button, UISettingsPanel* panel, Fn fn) {
    // Holds a Ref because the subscription is not undone here; a click after the panel is gone
    // does nothing.
    Engine::Ref<UISettingsPanel> ref(panel);
    button->OnClick().SubscribeForever([ref, fn] {
        if (UISettingsPanel* p = ref.Get()) (p->*fn)();
    });
}

// Raw pointers to one row's parts, used just while building: they are passed on to the panel and
// to the returned references, and the struct is then dropped.
struct Switch {
    Engine::Button* button;
    Engine::RectTransform* knob;
    Engine::Image* track;
    GameObject* onText;
    GameObject* offText;
};

// A labelled switch row: the name on the left, the track with its knob on the right. The on
// label sits on the side the knob leaves free.
Switch BuildSwitch(const std::string& name, Transform* window, float y, const std::string& labelKey) {
    // With centred pivots the label box runs from -430 to 90 and the toggle from 175 to 405, both
    // inside the 940-wide window, whose half is 470.
    GameObject* label = Element(name + "Label", window, {0.5f, 0.5f}, {-170, y}, {520, 120});
    Engine::Text* text = UILayout::AddText(label, "", 60, kInk);
    text->SetAlignment(Engine::TextAnchor::MiddleLeft);
    Localize(text, labelKey);

    GameObject* go = Element(name + "Toggle", window, {0.5f, 0.5f}, {290, y}, {230, 110});
    Engine::Image* track = AddImage(go, "button", Color(0.6f, 0.6f, 0.6f, 1), true);
    auto* button = go->AddComponent<Engine::Button>();
    button->SetTargetGraphic(track);
    GameObject* onText = Element("OnText", go->GetTransform(), {0.5f, 0.5f}, {-kKnobOffset, 0}, {150, 100});
    Localize(UILayout::AddText(onText, "ON", 36), "on");
    GameObject* offText = Element("OffText", go->GetTransform(), {0.5f, 0.5f}, {kKnobOffset, 0}, {150, 100});
    Localize(UILayout::AddText(offText, "OFF", 36), "off");
    // Created after the texts so that it draws over them. It starts at the on position, +55,
    // covering OFF, whose box is centred on the same spot.
    GameObject* knob = Element("Knob", go->GetTransform(), {0.5f, 0.5f}, {kKnobOffset, 0}, {96, 96});
    AddImage(knob, "button", Color::White());
    return {button, Engine::UI::Rect(knob), track, onText, offText};
}

}  // namespace

SettingsPanelObjects BuildSettingsPanel(Transform* menuRoot, Transform* overlay,
                                        const std::vector<SystemLanguage>& languages) {
    SettingsPanelObjects out;
    GameObject* host = UILayout::Fill("UISettings", overlay);
    auto* panel = host->AddComponent<UISettingsPanel>();
    out.Panel = panel;

    Engine::Button* open = AddButton("SettingsButton", menuRoot, {0, 1}, {160, -95}, {280, 120}, "SETTINGS", 40);
    Localize(open, "settings_button");
    OnClick(open, panel, &UISettingsPanel::G_ShowPanel);
    out.OpenButton = open;

    // The window dims the scene and takes every touch around it.
    GameObject* root = UILayout::Fill("SettingsPanel", host->GetTransform());
    AddImage(root, "panel_background", Color(0, 0, 0, 0.6f), true);
    GameObject* window = Element("Window", root->GetTransform(), {0.5f, 0.5f}, {0, 0}, {940, 1400});
    AddImage(window, "panel_background", Color(0.99f, 0.93f, 0.8f, 1), true);
    Transform* wt = window->GetTransform();
    Localize(AddLabel("Title", Element("Title", wt, {0.5f, 0.5f}, {0, 590}, {860, 150})->GetTransform(),
                      "SETTINGS", 80, kInk),
             "settings");

    const Switch vibration = BuildSwitch("Vibration", wt, 430, "vibration");
    const Switch sound = BuildSwitch("Sound", wt, 290, "sound");
    panel->SetHapticToggle(vibration.knob, vibration.track, vibration.onText, vibration.offText);
    panel->SetVibroToggle(sound.knob, sound.track, sound.onText, sound.offText);
    panel->SetToggleOffset(kKnobOffset);
    OnClick(vibration.button, panel, &UISettingsPanel::G_ToggleVibro);
    OnClick(sound.button, panel, &UISettingsPanel::G_ToggleSound);
    out.VibrationToggle = vibration.button;
    out.SoundToggle = sound.button;

    Localize(AddLabel("Language", Element("LanguageLabel", wt, {0.5f, 0.5f}, {0, 160}, {860, 110})->GetTransform(),
                      "LANGUAGE", 60, kInk),
             "language");
    for (size_t i = 0; i < languages.size(); ++i) {
        // Two columns, filled left to right; i / 2 is integer division and gives the row. Index 3
        // lands at x 220, y 40 - 140 = -100. Three rows, at 40, -100 and -240, end at -300, above
        // the privacy button's top at -360; a fourth would reach into it, so the space holds six
        // languages.
        const float x = (i % 2 == 0) ? -220.0f : 220.0f;
        const float y = 40.0f - 140.0f * static_cast<float>(i / 2);
        Engine::Button* button = AddButton("LanguageButton", wt, {0.5f, 0.5f}, {x, y}, {400, 120}, "", 48, "Label");
        auto* select = button->GetGameObject()->AddComponent<UILanguageSelectButton>();
        select->SetLanguage(languages[i]);
        select->SetButton(button);
        select->SetOnChosen(&UISettingsPanel::RememberLanguage);
        // The caption was created empty; its text component is handed over here so that the
        // language button can fill it.
        select->SetLanguageText(button->GetGameObject()->GetComponentInChildren<Engine::Text>(true));
        out.LanguageButtons.push_back(button);
    }

    Engine::Button* privacy =
        AddButton("PrivacySettingsButton", wt, {0.5f, 0.5f}, {0, -420}, {700, 120}, "PRIVACY OPTIONS", 48);
    Localize(privacy, "privacy_options");
    OnClick(privacy, panel, &UISettingsPanel::G_PrivacySettings);
    panel->SetPrivacySettingsButton(privacy);

    Engine::Button* close = AddButton("CloseButton", wt, {0.5f, 0.5f}, {0, -580}, {480, 130}, "CLOSE", 56);
    Localize(close, "close");
    OnClick(close, panel, &UISettingsPanel::G_HidePanel);
    out.CloseButton = close;

    // Passes the outer, dimming object and not the inner window, so that hiding it also removes
    // the backdrop and its hold on touches.
    panel->SetSettingsPanel(root);
    return out;
}

}  // namespace Game
