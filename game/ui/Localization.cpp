/*
 * Turns text keys into words of the current language and keeps on-screen texts in step with it.
 * The key table is static, so Localization components share it, while the language itself lives in
 * the player preferences and is read from there on each table hit. Init has to run first: without
 * an instance a lookup gives kNoInitText. SetLanguage raises an event, and enabled text components
 * answer it by looking their key up again.
 */
#include "game/ui/Localization.h"

#include <algorithm>

#include "game/foundation/ContentAssets.h"
#include "platform/json/JsonUtility.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Graphic.h"

namespace Game {

// ---------------------------------------------------------------- table asset

LocalizationConfig LocalizationConfig::Load(std::string_view assetName) {
    std::string text, error;
    LocalizationConfig config;
    // Parsing is tried only once the read has succeeded; both steps report through the same error
    // string.
    if (ContentAssets::ReadText(assetName, text, &error) != ContentAssets::ReadResult::Loaded ||
        !Engine::JsonUtility::TryFromJson(text, config, &error)) {
        Engine::Debug::LogError("Localization: asset '" + std::string(assetName) + "': " + error +
                                "; no texts loaded");
        // A fresh config, so that nothing a failed parse may have written reaches the caller.
        return LocalizationConfig{};
    }
    return config;
}

// ---------------------------------------------------------------- Localization

void Localization::Init() {
    // Must come before DetectLanguage, which takes the supported and default languages from the
    // instance; with none it would settle on English.
    if (!_instance.Get()) _instance = Engine::Ref<Localization>(this);
    if (_isInitialized) return;
    DetectLanguage();
    Table& table = _lang.Get();
    for (const LangUnit& unit : _config.LocalizationStrings) {
        if (table.find(unit.Key) != table.end()) continue;
        Translations translations;
        for (const TranslateUnit& t : unit.Localized)
            translations.try_emplace(t.LanguageCode, t.Localization);
        table.emplace(unit.Key, std::move(translations));
    }
    // DetectLanguage raised the change event before the table was filled, so texts refreshed by it
    // may still show bare keys; this pass looks them up again.
    UpdateLocalizedUIText();
    _isInitialized = true;
}

SystemLanguage Localization::DefaultLanguage() {
    const Localization* instance = Instance();
    return instance ? instance->_config.DefaultLanguage : SystemLanguage::English;
}

void Localization::DetectLanguage() {
    const std::optional<SystemLanguage> device = ParseSystemLanguage(Engine::Application::SystemLanguage());
    const Localization* instance = Instance();
    bool supported = false;
    if (device && instance) {
        const auto& list = instance->_config.SupportedLanguages;
        supported = std::find(list.begin(), list.end(), *device) != list.end();
    }
    // A device language missing from SupportedLanguages gives the default; either way the stored
    // choice is overwritten.
    SetLanguage(supported ? *device : DefaultLanguage());
}

SystemLanguage Localization::Language() {
    return static_cast<SystemLanguage>(
        Engine::PlayerPrefs::GetInt(kLanguageKey, static_cast<int32_t>(DefaultLanguage())));
}

void Localization::SetLanguage(SystemLanguage language) {
    Engine::PlayerPrefs::SetInt(kLanguageKey, static_cast<int32_t>(language));
    Engine::PlayerPrefs::Save();
    OnLanguageChange().Invoke(language);
}

std::string_view Localization::GetView(std::string_view key) {
    if (!Instance()) return kNoInitText;
    const Table& table = _lang.Get();
    // The std::less<> comparator of Table lets find take the view without building a std::string.
    auto unit = table.find(key);
    if (unit == table.end()) return key;
    const Translations& translations = unit->second;
    if (auto it = translations.find(Language()); it != translations.end()) return it->second;
    if (auto it = translations.find(DefaultLanguage()); it != translations.end()) return it->second;
    return key;
}

std::string Localization::Get(std::string_view key) {
    return std::string(GetView(key));
}

void Localization::UpdateLocalizedUIText() {
    Engine::World* world = Engine::World::CurrentOrNull();
    if (!world) return;
    const SystemLanguage language = Language();
    for (UILocalizedText* text : world->FindObjectsOfType<UILocalizedText>())
        text->UpdateLocalization(language);
}

// ---------------------------------------------------------------- text components

namespace {
// Writes only when the text differs, so a refresh every frame allocates nothing.
template <class TText>
void WriteText(TText* target, std::string_view text) {
    if (target && target->GetText() != text) target->SetText(std::string(text));
}
// TextMesh is read through Text() instead of GetText(), so it needs its own overload, which is
// preferred to the template.
void WriteText(Engine::TextMesh* target, std::string_view text) {
    if (target && target->Text() != text) target->SetText(std::string(text));
}
}  // namespace

void UILocalizedText::UpdateLocalization(SystemLanguage) {
    if (_key.empty()) return;
    if (auto* text = GetComponent<Engine::Text>()) WriteText(text, Localization::GetView(_key));
}

void UILocalizedText::OnEnable() {
    _subscription =
        Localization::OnLanguageChange().Subscribe([this](SystemLanguage l) { UpdateLocalization(l); });
    // Changes raised while the component was disabled never reached it, so it catches up here.
    UpdateLocalization(Localization::Language());
}

void UILocalizedText::OnDisable() {
    // The callback captures this, so it is dropped as soon as the component is disabled.
    _subscription.Reset();
    UpdateLocalization(Localization::Language());
}

void UILocalizedText::Update() {
    if (_localizeInUpdate) UpdateLocalization(Localization::Language());
}

void UILocalizedTextMesh::UpdateLocalization(SystemLanguage) {
    if (_key.empty()) return;
    const std::string_view text = Localization::GetView(_key);
    // Either component may be absent: WriteText ignores a null target.
    WriteText(GetComponent<Engine::TextMesh>(), text);
    WriteText(GetComponent<Engine::Text>(), text);
}

void UILocalizedTextMesh::OnEnable() {
    _subscription =
        Localization::OnLanguageChange().Subscribe([this](SystemLanguage l) { UpdateLocalization(l); });
    UpdateLocalization(Localization::Language());
}

void UILocalizedTextMesh::Update() {
    if (_localizeInUpdate) UpdateLocalization(Localization::Language());
}

}  // namespace Game
