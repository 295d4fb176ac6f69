/*
 * Checks how localized strings are looked up, how the language is chosen at start and how texts on
 * screen follow a change. The language lives in the prefs under "Language": Init overwrites it
 * from the device language or the table's default, SetLanguage changes it, and lookups read it
 * back. A change raises an event that enabled texts answer at once, while disabled ones catch up
 * when enabled. Most tests use a small table with deliberate gaps and duplicates; the last two
 * load tables through the content assets. Tests that need a new world for each start stand outside
 * the fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "game/foundation/ContentAssets.h"
#include "game/ui/Localization.h"
#include "game/ui/UILanguageSelectButton.h"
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
    // "hello" has two German texts and appears in two units, so a lookup that took the last match
    // would return "Servus" or "Second unit" and fail the cases below.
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
        // PlayerPrefs takes ownership of the store, so the raw pointer is taken before the move
        // and only borrows it.
        auto owned = std::make_unique<Engine::MemoryPrefsStore>();
        store = owned.get();
        Engine::PlayerPrefs::SetBackend(std::move(owned));
    }

    // Init is left to the caller, so a test can first set the device language or create texts that
    // must react to the start.
    Localization* CreateLocalization(LocalizationConfig config = SmallTable()) {
        auto* loc = world.CreateGameObject("Localization")->AddComponent<Localization>();
        loc->SetConfig(std::move(config));
        return loc;
    }
    // The key and the active flag are set inside the build scope, so an inactive text is already
    // off when the scope closes and stays empty until it is enabled.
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

// The lookup is static and can be called with no component in the world; it then answers with a
// fixed marker instead of the key.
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
        // Overrides the language that Init took from the device. Russian on "shop" finds no
        // Russian text and falls back to the English "SHOP"; German on "only_fr" finds neither
        // German nor English and gives back the key.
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
    // "Russian" with Spanish as default gives Spanish although the small table does not list it as
    // supported: the default is taken without that check. A name that is no known language also
    // leads to the default.
    const Case cases[] = {
        {"German", Lang::English, Lang::German},   {"French", Lang::English, Lang::French},
        {"Russian", Lang::English, Lang::English}, {"Russian", Lang::Spanish, Lang::Spanish},
        {"Klingon", Lang::English, Lang::English}, {"", Lang::German, Lang::German},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "device " << c.device);
        TestSupport::TestWorld w;
        auto owned = std::make_unique<Engine::MemoryPrefsStore>();
        // Kept to ask the store whether it was saved after PlayerPrefs has taken it over.
        Engine::MemoryPrefsStore* prefs = owned.get();
        Engine::PlayerPrefs::SetBackend(std::move(owned));
        // Italian is never an expected result, so a start that kept the stored choice would fail
        // in each case.
        Engine::PlayerPrefs::SetInt("Language", static_cast<int32_t>(Lang::Italian));  // an earlier choice
        Engine::Application::SetSystemLanguage(c.device);
        std::vector<Lang> raised;
        // Subscribed before Init, because the event to be caught is raised during it.
        auto sub = Localization::OnLanguageChange().Subscribe([&](Lang l) { raised.push_back(l); });
        LocalizationConfig config = SmallTable();
        config.DefaultLanguage = c.defaultLanguage;
        auto* loc = w.CreateGameObject("Localization")->AddComponent<Localization>();
        loc->SetConfig(std::move(config));

        loc->Init();

        EXPECT_EQ(Localization::Language(), c.expected);
        EXPECT_EQ(Engine::PlayerPrefs::GetInt("Language"), static_cast<int32_t>(c.expected));
        // A clean store means the language was saved, not merely set.
        EXPECT_FALSE(prefs->IsDirty());
        // Comparing the whole list also proves that the event came exactly once.
        EXPECT_EQ(raised, std::vector<Lang>{c.expected});
        EXPECT_TRUE(loc->IsInitialized());
        EXPECT_EQ(Localization::Instance(), loc);
    }
}

TEST(LocalizationStartTest, ButtonChoiceLastsUntilTheNextStart) {
    // Carries the choice out of the first world, since the second one starts with a new, empty
    // store.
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
    // Puts the earlier choice into the new store, as if it had been kept on the device.
    Engine::PlayerPrefs::SetInt("Language", stored);
    Engine::Application::SetSystemLanguage("German");
    auto* loc = w.CreateGameObject("Localization")->AddComponent<Localization>();
    loc->SetConfig(SmallTable());
    // Before Init the language is simply what the prefs hold, so the French choice is still
    // visible; Init then replaces it with German.
    EXPECT_EQ(Localization::Language(), Lang::French);
    loc->Init();
    EXPECT_EQ(Localization::Language(), Lang::German);
    EXPECT_EQ(Localization::Get("shop"), "LADEN");
}

TEST_F(LocalizationTest, LanguageButtonUpdatesEveryEnabledText) {
    Engine::Application::SetSystemLanguage("English");
    // The texts are created before the localization component, so their first content has to
    // arrive through Init.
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
        // This listener is added before the language button component, so a count of 1 afterwards
        // shows that it was removed and not merely joined by a second one.
        button->OnClick().SubscribeForever([&oldListener] { ++oldListener; });
        label = Engine::UI::CreateObject("Label", go->GetTransform())->AddComponent<Engine::Text>();
        auto* select = go->AddComponent<UILanguageSelectButton>();
        select->SetLanguage(Lang::German);
        select->SetLanguageText(label);
    }
    // The object was created as "Button"; the component renamed it after its language and wrote
    // the same name into the label.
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
        // Both kinds of text sit on one object, and a single localizing component has to write to
        // each.
        go->AddComponent<Engine::TextMesh>();
        go->AddComponent<Engine::Text>();
        go->AddComponent<UILocalizedTextMesh>()->SetKey("hello");
    }
    EXPECT_EQ(go->GetComponent<Engine::TextMesh>()->Text(), "Hello");
    EXPECT_EQ(go->GetComponent<Engine::Text>()->GetText(), "Hello");
    go->SetActive(false);
    // The change is raised while the object is off, so the mesh keeps "Hello"; switching it on
    // looks the key up again and gives "Hallo", the first German text.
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
    // The lookup takes the language from the prefs, so the raw write is enough to turn "Hello"
    // into "Hallo" at the next refresh.
    EXPECT_EQ(text->GetText(), "Hallo");
}

TEST_F(LocalizationTest, ShippedTableTranslatesEveryKeyIntoEverySupportedLanguage) {
    // Capturing starts before the load, so a complaint from the loader shows up as a line.
    TestSupport::LogCapture log;
    ContentAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory());
    LocalizationConfig config = LocalizationConfig::Load();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(config.DefaultLanguage, Lang::English);
    // Sets make the comparison below independent of the order in which languages are listed.
    const std::set<Lang> supported(config.SupportedLanguages.begin(), config.SupportedLanguages.end());
    for (Lang required : {Lang::English, Lang::German, Lang::Spanish, Lang::Russian})
        EXPECT_TRUE(supported.count(required)) << SystemLanguageName(required);
    // The four required languages plus at least one more.
    EXPECT_GE(supported.size(), 5u);
    std::set<std::string> keys;
    for (const LangUnit& unit : config.LocalizationStrings) {
        SCOPED_TRACE(unit.Key);
        // The insert reports false when the key is already there. Lookups use the first unit of a
        // key, so a repeat would never be seen in the game.
        EXPECT_TRUE(keys.insert(unit.Key).second) << "repeated key";
        std::set<Lang> languages;
        for (const TranslateUnit& t : unit.Localized) {
            EXPECT_FALSE(t.Localization.empty());
            languages.insert(t.LanguageCode);
        }
        // Equality works both ways: a missing translation fails, and so does one in a language the
        // table does not support.
        EXPECT_EQ(languages, supported);
    }
    for (const char* key : {"start", "continue", "win", "lose", "shop", "settings", "coins", "try_toys"})
        EXPECT_TRUE(keys.count(key)) << key;

    Engine::Application::SetSystemLanguage("Russian");
    // The config is moved only now, because the checks above still read it.
    CreateLocalization(std::move(config))->Init();
    EXPECT_EQ(Localization::Get("shop"), "МАГАЗИН");
}

TEST_F(LocalizationTest, BadTableLogsAndLooksUpKeys) {
    TestSupport::LogCapture log;
    ContentAssets::SetRootDirectory(TestSupport::ContentAssetsDirectory());
    // A missing table still yields a config that Init accepts. With no strings in it, lookups end
    // at the last fallback, the key.
    LocalizationConfig config = LocalizationConfig::Load("NoSuchTable");
    // An assertion, because the next line reads the first entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
    CreateLocalization(std::move(config))->Init();
    EXPECT_EQ(Localization::Get("start"), "start");
}

}  // namespace
