#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>

#include "game/foundation/ContentAssets.h"
#include "game/ui/Localization.h"
#include "game/ui/UILanguageSelectButton.h"
#include "platform/json/JsonUtility.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/UI.h"
#include "support/ContentPath.h"
#include "support/TestWorld.h"

using namespace Game;
using Lang = SystemLanguage;

namespace {

LangUnit Unit(std::string key, std::vector<TranslateUnit> texts) {
    return LangUnit{std::move(key), std::move(texts), true};
}

// A small table: English is the default; French has only one key; Russian is not supported.
LocalizationConfig SmallTable() {
    LocalizationConfig c;
    c.DefaultLanguage = Lang::English;
    c.SupportedLanguages = {Lang::English, Lang::German, Lang::French};
    c.LocalizationStrings = {
        Unit("hello", {{Lang::English, "Hello"}, {Lang::German, "Hallo"}, {Lang::German, "Servus"}}),
        Unit("only_en", {{Lang::English, "Only"}}),
        Unit("only_fr", {{Lang::French, "Seulement"}}),
        Unit("hello", {{Lang::English, "Second unit"}}),
        Unit("shop", {{Lang::English, "SHOP"}, {Lang::German, "LADEN"}, {Lang::French, "BOUTIQUE"}}),
    };
    return c;
}

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<Engine::MemoryPrefsStore>();
        store = owned.get();
        Engine::PlayerPrefs::SetBackend(std::move(owned));
    }

    Localization* CreateLocalization(LocalizationConfig config = SmallTable()) {
        auto* loc = world.CreateGameObject("Localization")->AddComponent<Localization>();
        loc->SetConfig(std::move(config));
        return loc;
    }
    Engine::Text* CreateLocalizedText(const std::string& key, bool active = true) {
        Engine::World::BuildScope scope(world);
        Engine::GameObject* go = Engine::UI::CreateObject("Label " + key);
        auto* text = go->AddComponent<Engine::Text>();
        go->AddComponent<UILocalizedText>()->SetKey(key);
        go->SetActive(active);
        return text;
    }

    TestSupport::TestWorld world;
    Engine::MemoryPrefsStore* store = nullptr;
};

TEST_F(LocalizationTest, LookupBeforeTheComponentExistsSaysNoInit) {
    EXPECT_EQ(Localization::Get("start"), "NO INIT !!!");
    EXPECT_EQ(Localization::Get(""), "NO INIT !!!");
}

TEST_F(LocalizationTest, LookupFallsBackToTheDefaultLanguageThenToTheKey) {
    Engine::Application::SetSystemLanguage("German");
    CreateLocalization()->Init();
    struct Case {
        Lang language;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {Lang::German, "hello", "Hallo"},      // the first text of a repeated language
        {Lang::German, "only_en", "Only"},     // default language
        {Lang::German, "only_fr", "only_fr"},  // neither: the key
        {Lang::German, "missing", "missing"},  // unknown key
        {Lang::French, "only_fr", "Seulement"},
        {Lang::English, "hello", "Hello"},  // the first unit of a repeated key
        {Lang::Russian, "shop", "SHOP"},    // a stored language outside the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << SystemLanguageName(c.language) << " " << c.key);
        Localization::SetLanguage(c.language);
        EXPECT_EQ(Localization::Get(c.key), c.expected);
    }
}

TEST(LocalizationStartTest, PicksTheDeviceLanguageWhenSupportedElseTheDefault) {
    struct Case {
        const char* device;
        Lang defaultLanguage;
        Lang expected;
    };
    const Case cases[] = {
        {"German", Lang::English, Lang::German},   {"French", Lang::English, Lang::French},
        {"Russian", Lang::English, Lang::English}, {"Russian", Lang::Spanish, Lang::Spanish},
        {"Klingon", Lang::English, Lang::English}, {"", Lang::German, Lang::German},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "device " << c.device);
        TestSupport::TestWorld w;
        auto owned = std::make_unique<Engine::MemoryPrefsStore>();
        Engine::MemoryPrefsStore* prefs = owned.get();
        Engine::PlayerPrefs::SetBackend(std::move(owned));
        Engine::PlayerPrefs::SetInt("Language", static_cast<int32_t>(Lang::Italian));  // an earlier choice
        Engine::Application::SetSystemLanguage(c.device);
        std::vector<Lang> raised;
        auto sub = Localization::OnLanguageChange().Subscribe([&](Lang l) { raised.push_back(l); });
        LocalizationConfig config = SmallTable();
        config.DefaultLanguage = c.defaultLanguage;
        auto* loc = w.CreateGameObject("Localization")->AddComponent<Localization>();
        loc->SetConfig(std::move(config));

        loc->Init();

        EXPECT_EQ(Localization::Language(), c.expected);
        EXPECT_EQ(Engine::PlayerPrefs::GetInt("Language"), static_cast<int32_t>(c.expected));
        EXPECT_FALSE(prefs->IsDirty());
        EXPECT_EQ(raised, std::vector<Lang>{c.expected});
        EXPECT_TRUE(loc->IsInitialized());
        EXPECT_EQ(Localization::Instance(), loc);
    }
}

TEST(LocalizationStartTest, ButtonChoiceLastsUntilTheNextStart) {
    int32_t stored = 0;
    {
        TestSupport::TestWorld w;
        Engine::PlayerPrefs::SetBackend(std::make_unique<Engine::MemoryPrefsStore>());
        Engine::Application::SetSystemLanguage("German");
        auto* loc = w.CreateGameObject("Localization")->AddComponent<Localization>();
        loc->SetConfig(SmallTable());
        loc->Init();
        Localization::SetLanguage(Lang::French);
        stored = Engine::PlayerPrefs::GetInt("Language");
        EXPECT_EQ(Localization::Get("shop"), "BOUTIQUE");
    }
    ASSERT_EQ(stored, static_cast<int32_t>(Lang::French));
    // The next start: the stored choice is still there, and the device language replaces it.
    TestSupport::TestWorld w;
    Engine::PlayerPrefs::SetBackend(std::make_unique<Engine::MemoryPrefsStore>());
    Engine::PlayerPrefs::SetInt("Language", stored);
    Engine::Application::SetSystemLanguage("German");
    auto* loc = w.CreateGameObject("Localization")->AddComponent<Localization>();
    loc->SetConfig(SmallTable());
    EXPECT_EQ(Localization::Language(), Lang::French);
    loc->Init();
    EXPECT_EQ(Localization::Language(), Lang::German);
    EXPECT_EQ(Localization::Get("shop"), "LADEN");
}

TEST_F(LocalizationTest, LanguageButtonUpdatesEveryEnabledText) {
    Engine::Application::SetSystemLanguage("English");
    Engine::Text* shown = CreateLocalizedText("shop");
    Engine::Text* hidden = CreateLocalizedText("shop", false);
    Engine::Text* unknown = CreateLocalizedText("no_such_key");
    CreateLocalization()->Init();
    EXPECT_EQ(shown->GetText(), "SHOP");
    EXPECT_EQ(unknown->GetText(), "no_such_key");
    EXPECT_EQ(hidden->GetText(), "");

    Engine::Button* button = nullptr;
    Engine::Text* label = nullptr;
    {
        Engine::World::BuildScope scope(world);
        Engine::GameObject* go = Engine::UI::CreateObject("Button");
        button = go->AddComponent<Engine::Button>();
        int oldListener = 0;
        button->OnClick().SubscribeForever([&oldListener] { ++oldListener; });
        label = Engine::UI::CreateObject("Label", go->GetTransform())->AddComponent<Engine::Text>();
        auto* select = go->AddComponent<UILanguageSelectButton>();
        select->SetLanguage(Lang::German);
        select->SetLanguageText(label);
    }
    EXPECT_EQ(button->GetGameObject()->Name(), "German");
    EXPECT_EQ(label->GetText(), "German");
    EXPECT_EQ(button->OnClick().Count(), 1u);  // the old listener was replaced

    button->OnClick().Invoke();

    EXPECT_EQ(Localization::Language(), Lang::German);
    EXPECT_EQ(shown->GetText(), "LADEN");  // at once, without a frame
    EXPECT_EQ(hidden->GetText(), "");      // disabled texts catch up when enabled
    hidden->GetGameObject()->SetActive(true);
    EXPECT_EQ(hidden->GetText(), "LADEN");
}

TEST_F(LocalizationTest, TextMeshWritesBothTextsAndIgnoresChangesWhileDisabled) {
    Engine::Application::SetSystemLanguage("English");
    CreateLocalization()->Init();
    Engine::GameObject* go = nullptr;
    {
        Engine::World::BuildScope scope(world);
        go = world.CreateGameObject("Sign");
        go->AddComponent<Engine::TextMesh>();
        go->AddComponent<Engine::Text>();
        go->AddComponent<UILocalizedTextMesh>()->SetKey("hello");
    }
    EXPECT_EQ(go->GetComponent<Engine::TextMesh>()->Text(), "Hello");
    EXPECT_EQ(go->GetComponent<Engine::Text>()->GetText(), "Hello");
    go->SetActive(false);
    Localization::SetLanguage(Lang::German);
    EXPECT_EQ(go->GetComponent<Engine::TextMesh>()->Text(), "Hello");
    go->SetActive(true);
    EXPECT_EQ(go->GetComponent<Engine::TextMesh>()->Text(), "Hallo");
}

TEST_F(LocalizationTest, TextLocalizedEveryFrameFollowsTheStoredLanguage) {
    Engine::Application::SetSystemLanguage("English");
    Engine::Text* text = CreateLocalizedText("hello");
    text->GetComponent<UILocalizedText>()->SetLocalizeInUpdate(true);
    CreateLocalization()->Init();
    // Written behind the event's back: only the per-frame refresh sees it.
    Engine::PlayerPrefs::SetInt("Language", static_cast<int32_t>(Lang::German));
    world.RunFrames(1);
    EXPECT_EQ(text->GetText(), "Hallo");
}

TEST_F(LocalizationTest, ShippedTableTranslatesEveryKeyIntoEverySupportedLanguage) {
    TestSupport::LogCapture log;
    ContentAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory());
    LocalizationConfig config = LocalizationConfig::Load();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(config.DefaultLanguage, Lang::English);
    const std::set<Lang> supported(config.SupportedLanguages.begin(), config.SupportedLanguages.end());
    for (Lang required : {Lang::English, Lang::German, Lang::Spanish, Lang::Russian})
        EXPECT_TRUE(supported.count(required)) << SystemLanguageName(required);
    EXPECT_GE(supported.size(), 5u);
    std::set<std::string> keys;
    for (const LangUnit& unit : config.LocalizationStrings) {
        SCOPED_TRACE(unit.Key);
        EXPECT_TRUE(keys.insert(unit.Key).second) << "repeated key";
        std::set<Lang> languages;
        for (const TranslateUnit& t : unit.Localized) {
            EXPECT_FALSE(t.Localization.empty());
            languages.insert(t.LanguageCode);
        }
        EXPECT_EQ(languages, supported);
    }
    for (const char* key : {"start", "continue", "win", "lose", "shop", "settings", "coins", "try_toys"})
        EXPECT_TRUE(keys.count(key)) << key;

    Engine::Application::SetSystemLanguage("Russian");
    CreateLocalization(std::move(config))->Init();
    EXPECT_EQ(Localization::Get("shop"), "МАГАЗИН");
}

// What the general reader makes of `text` (nullopt when it refuses it).
std::optional<LocalizationConfig> GeneralRead(std::string_view text) {
    LocalizationConfig config;
    if (!Engine::JsonUtility::TryFromJson(text, config)) return std::nullopt;
    return config;
}

void ExpectSameTable(const LocalizationConfig& a, const LocalizationConfig& b) {
    EXPECT_EQ(a.DefaultLanguage, b.DefaultLanguage);
    EXPECT_EQ(a.SupportedLanguages, b.SupportedLanguages);
    ASSERT_EQ(a.LocalizationStrings.size(), b.LocalizationStrings.size());
    for (size_t i = 0; i < a.LocalizationStrings.size(); ++i) {
        const LangUnit& x = a.LocalizationStrings[i];
        const LangUnit& y = b.LocalizationStrings[i];
        SCOPED_TRACE(x.Key);
        EXPECT_EQ(x.Key, y.Key);
        EXPECT_EQ(x.FoldOut, y.FoldOut);
        ASSERT_EQ(x.Localized.size(), y.Localized.size());
        for (size_t j = 0; j < x.Localized.size(); ++j) {
            EXPECT_EQ(x.Localized[j].LanguageCode, y.Localized[j].LanguageCode);
            EXPECT_EQ(x.Localized[j].Localization, y.Localized[j].Localization);
        }
    }
}

TEST_F(LocalizationTest, PlainReaderAgreesWithTheGeneralReaderOrLeavesTheTextToIt) {
    struct Case {
        const char* text;
        bool plain;  // read by the plain reader (else left to the general one)
    };
    const Case cases[] = {
        {R"({})", true},
        {R"({"DefaultLanguage":14,"SupportedLanguages":[10,14,15],"LocalizationStrings":[
            {"Key":"a","Localized":[{"LanguageCode":10,"Localization":"A \u00e9\n"},{"Localization":"x"}],
             "FoldOut":false},{"Localized":[]},{}]})",
         true},
        {R"({"LocalizationStrings":[{"Key":"k"}],"DefaultLanguage":2147483647})", true},
        {R"( {"SupportedLanguages":[-2147483648]} )", true},
        // Left to the general reader, which ignores, skips or refuses them.
        {R"({"Extra":1,"DefaultLanguage":3})", false},
        {R"({"LocalizationStrings":[{"Key":"k","Note":"x"}]})", false},
        {R"({"DefaultLanguage":3,"DefaultLanguage":4})", false},
        {R"({"LocalizationStrings":[{"Key":"a","Key":"b"}]})", false},
        {R"({"DefaultLanguage":3.0})", false},
        {R"({"DefaultLanguage":2147483648})", false},
        {R"({"DefaultLanguage":-2147483649})", false},
        {R"({"DefaultLanguage":null})", false},
        {R"({"DefaultLanguage":"English"})", false},
        {R"({"SupportedLanguages":[1,"two",3]})", false},
        {R"({"SupportedLanguages":{}})", false},
        {R"({"LocalizationStrings":[{"Key":"a"},5]})", false},
        {R"({"LocalizationStrings":[{"Localized":[{"LanguageCode":1,"Localization":7}]}]})", false},
        {R"({"LocalizationStrings":[{"FoldOut":1}]})", false},
        {R"([])", false},
        {R"("table")", false},
        {R"({"DefaultLanguage":1} {})", false},
        {R"({"DefaultLanguage":1)", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LocalizationConfig plain;
        plain.DefaultLanguage = Lang::Unknown;  // untouched when the reader gives up
        const bool read = LocalizationConfig::TryReadPlain(c.text, plain);
        EXPECT_EQ(read, c.plain);
        const std::optional<LocalizationConfig> general = GeneralRead(c.text);
        if (read) {
            ASSERT_TRUE(general.has_value());
            ExpectSameTable(plain, *general);
        } else {
            EXPECT_EQ(plain.DefaultLanguage, Lang::Unknown);
            EXPECT_TRUE(plain.LocalizationStrings.empty());
        }
    }

    // Too deep for the bounds on outside JSON: neither reader takes it.
    const std::string deep = R"({"LocalizationStrings":)" + std::string(100, '[') + std::string(100, ']') + "}";
    LocalizationConfig plain;
    EXPECT_FALSE(LocalizationConfig::TryReadPlain(deep, plain));
    EXPECT_FALSE(GeneralRead(deep).has_value());
}

TEST_F(LocalizationTest, ShippedTableIsReadInItsPlainFormAsTheGeneralReaderReadsIt) {
    ContentAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory());
    std::string text, error;
    ASSERT_EQ(ContentAssets::ReadText(LocalizationConfig::AssetName, text, &error), ContentAssets::ReadResult::Loaded)
        << error;
    LocalizationConfig plain;
    ASSERT_TRUE(LocalizationConfig::TryReadPlain(text, plain));
    const std::optional<LocalizationConfig> general = GeneralRead(text);
    ASSERT_TRUE(general.has_value());
    EXPECT_GT(plain.LocalizationStrings.size(), 50u);
    ExpectSameTable(plain, *general);
}

TEST_F(LocalizationTest, TableOutsideThePlainFormStillLoadsByTheGeneralRules) {
    TestSupport::LogCapture log;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tb_loc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ContentAssets::SetRootDirectory(dir.string());
    {
        std::ofstream(dir / "Odd.json") << R"({"Comment":"x","DefaultLanguage":14,"LocalizationStrings":[
            {"Key":"hi","Localized":[{"LanguageCode":10,"Localization":"Hi"}],"FoldOut":"no"}]})";
        std::ofstream(dir / "Broken.json") << R"({"DefaultLanguage":10,)";
    }
    const LocalizationConfig odd = LocalizationConfig::Load("Odd");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(odd.DefaultLanguage, static_cast<Lang>(14));
    ASSERT_EQ(odd.LocalizationStrings.size(), 1u);
    EXPECT_EQ(odd.LocalizationStrings[0].Key, "hi");
    EXPECT_TRUE(odd.LocalizationStrings[0].FoldOut);  // the wrong value is skipped

    const LocalizationConfig broken = LocalizationConfig::Load("Broken");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
    EXPECT_TRUE(broken.LocalizationStrings.empty());
    std::filesystem::remove_all(dir);
}

TEST_F(LocalizationTest, BadTableLogsAndLooksUpKeys) {
    TestSupport::LogCapture log;
    ContentAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory());
    LocalizationConfig config = LocalizationConfig::Load("NoSuchTable");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
    CreateLocalization(std::move(config))->Init();
    EXPECT_EQ(Localization::Get("start"), "start");
}

}  // namespace
