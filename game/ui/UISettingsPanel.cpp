/*
 * Keeps three things in step with the settings window: the stored vibration and sound flags, the
 * look of the two switches, and a lock on the banner ad. A switch click flips its flag in
 * GameSettingsManager and then UpdateState repaints both switches from the stored values, so the
 * panel keeps no copy of them. Opening takes the banner lock and closing or destruction gives it
 * back, with _bannerLocked recording whether it is held. The two language functions are static and
 * work through PlayerPrefs without a panel.
 */
#include "game/ui/UISettingsPanel.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "game/flow/GameSettingsManager.h"
#include "game/ui/Localization.h"
#include "platform/engine/Trace.h"
#include "platform/prefs/PlayerPrefs.h"
#include "sdk/advertising/OrvixAdvertising.h"
#include "sdk/privacy/policy/OrvixPrivacyPolicy.h"

namespace Game {

void UISettingsPanel::RestoreChosenLanguage() {
    if (!Engine::PlayerPrefs::HasKey(kChosenLanguageKey)) return;
    const Localization* localization = Localization::Instance();
    // Without a text table nothing can be checked or switched; the stored pick stays for a later
    // call.
    if (!localization) return;
    // The saved number is cast without a check of its own, so the search below is what keeps an
    // unlisted value from reaching SetLanguage.
    const auto chosen = static_cast<SystemLanguage>(Engine::PlayerPrefs::GetInt(kChosenLanguageKey, 0));
    const auto& supported = localization->Config().SupportedLanguages;
    if (std::find(supported.begin(), supported.end(), chosen) == supported.end()) {
        Engine::Debug::LogWarning("Settings: the chosen language " + std::to_string(static_cast<int>(chosen)) +
                                  " is not in the text table; keeping the detected one");
        // The pick is not erased, so it applies again once the table lists that language.
        return;
    }
    if (Localization::Language() != chosen) Localization::SetLanguage(chosen);
}

// Stores the pick without switching the interface. The saved form is the enum's number, which
// RestoreChosenLanguage casts back, so renumbering SystemLanguage would change what existing saves
// mean.
void UISettingsPanel::RememberLanguage(SystemLanguage language) {
    Engine::PlayerPrefs::SetInt(kChosenLanguageKey, static_cast<int32_t>(language));
    Engine::PlayerPrefs::Save();
}

void UISettingsPanel::SetHapticToggle(Engine::RectTransform* knob, Engine::Image* image, Engine::GameObject* onText,
                                      Engine::GameObject* offText) {
    _hapticToggleTransform = knob;
    _hapticToggleImage = image;
    _hapticOnText = onText;
    _hapticOffText = offText;
}

void UISettingsPanel::SetVibroToggle(Engine::RectTransform* knob, Engine::Image* image, Engine::GameObject* onText,
                                     Engine::GameObject* offText) {
    _vibroToggleTransform = knob;
    _vibroToggleImage = image;
    _vibroOnText = onText;
    _vibroOffText = offText;
}

void UISettingsPanel::Start() {
    // Closes the window directly instead of through G_HidePanel, so no "hidden" event is traced
    // for a window that was never opened.
    if (Engine::GameObject* panel = _settingsPanel.Get()) panel->SetActive(false);
    UpdateState();
}

// Paints one switch from a flag. A part passed as null is skipped and the others are still
// updated.
void UISettingsPanel::SetToggleState(bool on, Engine::RectTransform* knob, Engine::Image* image,
                                     Engine::GameObject* onText, Engine::GameObject* offText) const {
    if (image) image->SetColor(on ? _onToggleColor : _offToggleColor);
    if (knob) {
        Engine::Vector2 p = knob->AnchoredPosition();
        // The knob moves symmetrically about its anchor: with an offset of 40, on puts x at 40 and
        // off at -40. The y read above is kept.
        p.x = on ? _toggleOffset : -_toggleOffset;
        knob->SetAnchoredPosition(p);
    }
    if (onText) onText->SetActive(on);
    if (offText) offText->SetActive(!on);
}

void UISettingsPanel::UpdateState() {
    // The haptic parts show the vibration flag and the vibro parts show the sound flag; the member
    // names do not match the second switch.
    SetToggleState(GameSettingsManager::IsVibroEnabled(), _hapticToggleTransform.Get(), _hapticToggleImage.Get(),
                   _hapticOnText.Get(), _hapticOffText.Get());
    SetToggleState(GameSettingsManager::IsSoundEnabled(), _vibroToggleTransform.Get(), _vibroToggleImage.Get(),
                   _vibroOnText.Get(), _vibroOffText.Get());
}

namespace {
// Shared by the lock and unlock calls, so that the unlock names the same reason the lock was taken
// with.
constexpr std::string_view kBannerLockReason = "privacy_settings_show";
}  // namespace

void UISettingsPanel::G_ShowPanel() {
    // The flag keeps a second show without a hide in between from locking again, so one unlock is
    // enough.
    if (!_bannerLocked) OrvixSDK::OrvixAdvertising::LockAd(OrvixSDK::AdType::Banner, kBannerLockReason);
    _bannerLocked = true;
    if (Engine::Button* privacy = _privacySettingsButton.Get())
        privacy->GetGameObject()->SetActive(OrvixSDK::OrvixPrivacyPolicy::IsConsentFormAvailable());
    // Repainted before the window becomes visible, so it does not open with an outdated switch.
    UpdateState();
    if (Engine::GameObject* panel = _settingsPanel.Get()) panel->SetActive(true);
    if (Engine::Trace::Enabled()) Engine::Trace::Write("settings", {{"event", "shown"}});
}

void UISettingsPanel::G_HidePanel() {
    if (Engine::GameObject* panel = _settingsPanel.Get()) panel->SetActive(false);
    // Hiding a window that was not shown finds the flag false and leaves the banner lock alone.
    if (_bannerLocked) OrvixSDK::OrvixAdvertising::UnlockAd(OrvixSDK::AdType::Banner, kBannerLockReason);
    _bannerLocked = false;
    if (Engine::Trace::Enabled()) Engine::Trace::Write("settings", {{"event", "hidden"}});
}

void UISettingsPanel::OnDestroy() {
    // A window torn down while open must not hold the banner back for good.
    if (_bannerLocked) OrvixSDK::OrvixAdvertising::UnlockAd(OrvixSDK::AdType::Banner, kBannerLockReason);
    _bannerLocked = false;
}

// Reads the stored flag, writes its opposite and repaints from the store, so the switch shows what
// was saved.
void UISettingsPanel::G_ToggleVibro() {
    GameSettingsManager::SetIsVibroEnabled(!GameSettingsManager::IsVibroEnabled());
    UpdateState();
}

void UISettingsPanel::G_ToggleSound() {
    GameSettingsManager::SetIsSoundEnabled(!GameSettingsManager::IsSoundEnabled());
    UpdateState();
}

void UISettingsPanel::G_PrivacySettings() { OrvixSDK::OrvixPrivacyPolicy::ShowUpdateConsentForm(); }
void UISettingsPanel::G_PrivacyPolicy() { OrvixSDK::OrvixPrivacyPolicy::ShowPrivacyPolicy(); }
void UISettingsPanel::G_TermsOfUse() { OrvixSDK::OrvixPrivacyPolicy::ShowTermsOfUse(); }

}  // namespace Game
