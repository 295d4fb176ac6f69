#pragma once

#include <string_view>

#include "game/ui/SystemLanguage.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Game {

// The settings window over the main menu: the vibration and sound switches, the interface
// language and the privacy options. Each switch shows its state by colour, by the side its knob
// sits on and by its on/off label.
class UISettingsPanel : public Engine::Component {
public:
    // Preference key of the language the player picked here (its SystemLanguage number). The
    // pick is put back after the start-up language detection, so it outlasts a restart.
    static constexpr std::string_view kChosenLanguageKey = "LanguageChosen";

    // The language picked in the settings, restored after the text table has detected the
    // device language; nothing when the player never picked one or the table no longer
    // supports it.
    static void RestoreChosenLanguage();
    // Remembers `language` as the player's pick (the language buttons switch the interface).
    static void RememberLanguage(SystemLanguage language);

    void SetSettingsPanel(Engine::GameObject* go) { _settingsPanel = go; }
    Engine::GameObject* SettingsPanel() const { return _settingsPanel.Get(); }
    void SetToggleOffset(float offset) { _toggleOffset = offset; }
    void SetToggleColors(Engine::Color on, Engine::Color off) {
        _onToggleColor = on;
        _offToggleColor = off;
    }
    void SetPrivacySettingsButton(Engine::Button* button) { _privacySettingsButton = button; }
    Engine::Button* PrivacySettingsButton() const { return _privacySettingsButton.Get(); }
    // The first switch (vibration).
    void SetHapticToggle(Engine::RectTransform* knob, Engine::Image* image, Engine::GameObject* onText,
                         Engine::GameObject* offText);
    // The second switch (sound).
    void SetVibroToggle(Engine::RectTransform* knob, Engine::Image* image, Engine::GameObject* onText,
                        Engine::GameObject* offText);
    Engine::RectTransform* HapticToggleTransform() const { return _hapticToggleTransform.Get(); }
    Engine::Image* HapticToggleImage() const { return _hapticToggleImage.Get(); }
    Engine::RectTransform* VibroToggleTransform() const { return _vibroToggleTransform.Get(); }
    Engine::Image* VibroToggleImage() const { return _vibroToggleImage.Get(); }

    // The switches show the stored vibration and sound settings.
    void UpdateState();
    // Opens the window; the privacy options button shows only while the consent form can be
    // shown again. The banner is held back while the window is open.
    void G_ShowPanel();
    void G_HidePanel();
    void G_ToggleVibro();
    void G_ToggleSound();
    void G_PrivacySettings();
    void G_PrivacyPolicy();
    void G_TermsOfUse();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void SetToggleState(bool on, Engine::RectTransform* knob, Engine::Image* image, Engine::GameObject* onText,
                        Engine::GameObject* offText) const;

    Engine::Ref<Engine::GameObject> _settingsPanel;
    float _toggleOffset = 40;
    Engine::Color _onToggleColor{0.35f, 0.8f, 0.35f, 1};
    Engine::Color _offToggleColor{0.6f, 0.6f, 0.6f, 1};
    Engine::Ref<Engine::Button> _privacySettingsButton;
    Engine::Ref<Engine::RectTransform> _hapticToggleTransform;
    Engine::Ref<Engine::Image> _hapticToggleImage;
    Engine::Ref<Engine::GameObject> _hapticOnText;
    Engine::Ref<Engine::GameObject> _hapticOffText;
    Engine::Ref<Engine::RectTransform> _vibroToggleTransform;
    Engine::Ref<Engine::Image> _vibroToggleImage;
    Engine::Ref<Engine::GameObject> _vibroOnText;
    Engine::Ref<Engine::GameObject> _vibroOffText;
    bool _bannerLocked = false;
};

}  // namespace Game
