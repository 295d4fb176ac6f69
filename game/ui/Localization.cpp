#include "game/ui/Localization.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/foundation/ContentAssets.h"
#include "platform/json/JsonUtility.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Graphic.h"

namespace Game {

// ---------------------------------------------------------------- table asset

namespace {

// Reads a text table straight into its records as the parser meets its values, without
// building a JSON tree first (the table is the largest asset read at start-up). It takes
// only the table's plain form: an object with the known keys, each at most once, every value
// of its field's type (integers within range for the languages). Anything else (unknown keys,
// null, floats, a value of the wrong type, repeated keys, text that is not JSON) makes it give
// up, and the caller reads the text with the general reader, whose rules for such texts
// (unknown keys ignored, wrong values skipped, errors reported) then apply unchanged.
class PlainTableReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit PlainTableReader(LocalizationConfig& out) : _out(out) {}

    bool null() override { return false; }
    bool boolean(bool value) override {
        if (Top() != Context::Unit || _field != Field::FoldOut) return false;
        _out.LocalizationStrings.back().FoldOut = value;
        return Took();
    }
    bool number_integer(number_integer_t value) override { return Integer(std::in_range<int32_t>(value), value); }
    bool number_unsigned(number_unsigned_t value) override {
        return std::in_range<int32_t>(value) && Integer(true, static_cast<int64_t>(value));
    }
    bool number_float(number_float_t, const string_t&) override { return false; }
    bool string(string_t& value) override {
        if (Top() == Context::Unit && _field == Field::Key) {
            _out.LocalizationStrings.back().Key = std::move(value);
        } else if (Top() == Context::Translation && _field == Field::Localization) {
            _out.LocalizationStrings.back().Localized.back().Localization = std::move(value);
        } else {
            return false;
        }
        return Took();
    }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override {
        if (_depth == 0 && !_started) {
            _started = true;
            return Push(Context::Table);
        }
        if (Top() == Context::Strings) {
            _out.LocalizationStrings.emplace_back();
            return Push(Context::Unit);
        }
        if (Top() == Context::Localized) {
            _out.LocalizationStrings.back().Localized.emplace_back();
            return Push(Context::Translation);
        }
        return false;
    }
    bool key(string_t& name) override {
        const Field field = FieldNamed(Top(), name);
        if (field == Field::None) return false;
        const unsigned bit = 1u << static_cast<unsigned>(field);
        if (_seen[_depth - 1] & bit) return false;
        _seen[_depth - 1] |= bit;
        _field = field;
        return true;
    }
    bool end_object() override { return Pop(); }
    bool start_array(std::size_t) override {
        if (Top() == Context::Table && _field == Field::SupportedLanguages) return Took() && Push(Context::Supported);
        if (Top() == Context::Table && _field == Field::LocalizationStrings) return Took() && Push(Context::Strings);
        if (Top() == Context::Unit && _field == Field::Localized) return Took() && Push(Context::Localized);
        return false;
    }
    bool end_array() override { return Pop(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    enum class Context : uint8_t { None, Table, Supported, Strings, Unit, Localized, Translation };
    enum class Field : uint8_t {
        DefaultLanguage,
        SupportedLanguages,
        LocalizationStrings,
        Key,
        Localized,
        FoldOut,
        LanguageCode,
        Localization,
        None
    };
    static constexpr int kMaxDepth = 5;  // table, strings, unit, localized, translation

    static Field FieldNamed(Context context, std::string_view name) {
        switch (context) {
            case Context::Table:
                if (name == "DefaultLanguage") return Field::DefaultLanguage;
                if (name == "SupportedLanguages") return Field::SupportedLanguages;
                if (name == "LocalizationStrings") return Field::LocalizationStrings;
                return Field::None;
            case Context::Unit:
                if (name == "Key") return Field::Key;
                if (name == "Localized") return Field::Localized;
                if (name == "FoldOut") return Field::FoldOut;
                return Field::None;
            case Context::Translation:
                if (name == "LanguageCode") return Field::LanguageCode;
                if (name == "Localization") return Field::Localization;
                return Field::None;
            default:
                return Field::None;
        }
    }

    Context Top() const { return _depth > 0 ? _stack[_depth - 1] : Context::None; }
    bool Push(Context context) {
        if (_depth == kMaxDepth) return false;
        _stack[_depth] = context;
        _seen[_depth] = 0;
        ++_depth;
        _field = Field::None;
        return true;
    }
    bool Pop() {
        if (_depth == 0) return false;
        --_depth;
        _field = Field::None;
        return true;
    }
    // The pending key's value has been taken; a second value needs a key of its own.
    bool Took() {
        _field = Field::None;
        return true;
    }
    bool Integer(bool inRange, int64_t value) {
        if (!inRange) return false;
        const auto language = static_cast<SystemLanguage>(static_cast<int32_t>(value));
        if (Top() == Context::Supported) {
            _out.SupportedLanguages.push_back(language);
            return true;
        }
        if (Top() == Context::Table && _field == Field::DefaultLanguage) {
            _out.DefaultLanguage = language;
            return Took();
        }
        if (Top() == Context::Translation && _field == Field::LanguageCode) {
            _out.LocalizationStrings.back().Localized.back().LanguageCode = language;
            return Took();
        }
        return false;
    }

    LocalizationConfig& _out;
    Context _stack[kMaxDepth] = {};
    unsigned _seen[kMaxDepth] = {};
    int _depth = 0;
    bool _started = false;
    Field _field = Field::None;
};

}  // namespace

bool LocalizationConfig::TryReadPlain(std::string_view text, LocalizationConfig& out) {
    if (!Engine::CheckJsonLimits(text).empty()) return false;
    LocalizationConfig fresh;
    PlainTableReader reader(fresh);
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &reader, nlohmann::json::input_format_t::json,
                                   /*strict=*/true, /*ignore_comments=*/false))
        return false;
    out = std::move(fresh);
    return true;
}

LocalizationConfig LocalizationConfig::Load(std::string_view assetName) {
    std::string text, error;
    LocalizationConfig config;
    if (ContentAssets::ReadText(assetName, text, &error) != ContentAssets::ReadResult::Loaded) {
        Engine::Debug::LogError("Localization: asset '" + std::string(assetName) + "': " + error +
                                "; no texts loaded");
        return LocalizationConfig{};
    }
    if (TryReadPlain(text, config)) return config;
    if (!Engine::JsonUtility::TryFromJson(text, config, &error)) {
        Engine::Debug::LogError("Localization: asset '" + std::string(assetName) + "': " + error +
                                "; no texts loaded");
        return LocalizationConfig{};
    }
    return config;
}

// ---------------------------------------------------------------- Localization

void Localization::Init() {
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
    UpdateLocalization(Localization::Language());
}

void UILocalizedText::OnDisable() {
    _subscription.Reset();
    UpdateLocalization(Localization::Language());
}

void UILocalizedText::Update() {
    if (_localizeInUpdate) UpdateLocalization(Localization::Language());
}

void UILocalizedTextMesh::UpdateLocalization(SystemLanguage) {
    if (_key.empty()) return;
    const std::string_view text = Localization::GetView(_key);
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
