#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/ui/SystemLanguage.h"
#include "platform/engine/Engine.h"
#include "platform/json/JsonField.h"

namespace Game {

// One translation of a key.
struct TranslateUnit {
    SystemLanguage LanguageCode = SystemLanguage::Unknown;
    std::string Localization;

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("LanguageCode", &TranslateUnit::LanguageCode),
                          Engine::JsonField("Localization", &TranslateUnit::Localization)};
    }
};

// A key with its translations.
struct LangUnit {
    std::string Key;
    std::vector<TranslateUnit> Localized;
    bool FoldOut = true;  // an editor display flag

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("Key", &LangUnit::Key),
                          Engine::JsonField("Localized", &LangUnit::Localized),
                          Engine::JsonField("FoldOut", &LangUnit::FoldOut)};
    }
};

// The text table asset.
struct LocalizationConfig {
    static constexpr std::string_view AssetName = "LocalizationConfig";

    SystemLanguage DefaultLanguage = SystemLanguage::English;
    std::vector<SystemLanguage> SupportedLanguages;
    std::vector<LangUnit> LocalizationStrings;

    // A missing, unreadable or malformed asset logs an error and gives an empty table.
    static LocalizationConfig Load(std::string_view assetName = AssetName);

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("DefaultLanguage", &LocalizationConfig::DefaultLanguage),
                          Engine::JsonField("SupportedLanguages", &LocalizationConfig::SupportedLanguages),
                          Engine::JsonField("LocalizationStrings", &LocalizationConfig::LocalizationStrings)};
    }
};

// Loads the text table, picks the language (the device language when supported, else the
// default) and answers lookups. The UI controller calls Init at start-up.
class Localization : public Engine::Component {
public:
    static constexpr std::string_view kNoInitText = "NO INIT !!!";
    // Preference key of the chosen language (its SystemLanguage number).
    static constexpr std::string_view kLanguageKey = "Language";

    // Raised with the new language whenever the language is set.
    static Engine::Event<SystemLanguage>& OnLanguageChange() { return _onLanguageChange.Get(); }
    static Localization* Instance() { return _instance.Get().Get(); }

    const LocalizationConfig& Config() const { return _config; }
    void SetConfig(LocalizationConfig config) { _config = std::move(config); }
    bool IsInitialized() const { return _isInitialized; }

    // Becomes the instance when there is none; then, once: detects the language, adds this
    // table's keys (the first unit of a repeated key and the first text of a repeated
    // language win; keys already loaded stay), and refreshes every localized text.
    void Init();

    // The device language when the table supports it, else the default language. Runs on
    // every start, so a language picked with a button lasts until the next start.
    static void DetectLanguage();
    // The stored choice, or the default language when none is stored.
    static SystemLanguage Language();
    // Stores and flushes the choice, then raises OnLanguageChange.
    static void SetLanguage(SystemLanguage language);
    // The table's default language (English without an instance).
    static SystemLanguage DefaultLanguage();

    // The text of `key` in the current language: "NO INIT !!!" without an instance, the key
    // itself for an unknown key, the default language's text when the current language has
    // none, and the key itself when neither has one.
    static std::string Get(std::string_view key);
    // The same without a copy: a view into the table, into `key`, or of kNoInitText. Valid
    // until the table or `key` changes.
    static std::string_view GetView(std::string_view key);

    // Refreshes every localized text of the scene.
    static void UpdateLocalizedUIText();

private:
    using Translations = std::map<SystemLanguage, std::string>;
    using Table = std::map<std::string, Translations, std::less<>>;

    inline static Engine::Static<Engine::Event<SystemLanguage>> _onLanguageChange{};
    inline static Engine::Static<Engine::Ref<Localization>> _instance{};
    inline static Engine::Static<Table> _lang{};

    LocalizationConfig _config;
    bool _isInitialized = false;
};

// Shows the translation of Key in the text on its object, following language changes while
// enabled.
class UILocalizedText : public Engine::Component {
public:
    const std::string& Key() const { return _key; }
    void SetKey(std::string key) { _key = std::move(key); }
    bool LocalizeInUpdate() const { return _localizeInUpdate; }
    void SetLocalizeInUpdate(bool value) { _localizeInUpdate = value; }

    // Writes the translation (the argument is not used: the current language is).
    void UpdateLocalization(SystemLanguage language);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { UpdateLocalization(Localization::Language()); }
    void Update() override;

private:
    std::string _key;
    bool _localizeInUpdate = false;
    Engine::Subscription _subscription;
};

// Like UILocalizedText, for the 3D text and the interface text on its object (whichever
// exist); when disabled it only unsubscribes.
class UILocalizedTextMesh : public Engine::Component {
public:
    const std::string& Key() const { return _key; }
    void SetKey(std::string key) { _key = std::move(key); }
    bool LocalizeInUpdate() const { return _localizeInUpdate; }
    void SetLocalizeInUpdate(bool value) { _localizeInUpdate = value; }

    void UpdateLocalization(SystemLanguage language);

protected:
    void OnEnable() override;
    void OnDisable() override { _subscription.Reset(); }
    void Start() override { UpdateLocalization(Localization::Language()); }
    void Update() override;

private:
    std::string _key;
    bool _localizeInUpdate = false;
    Engine::Subscription _subscription;
};

}  // namespace Game
