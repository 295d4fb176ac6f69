// Every localized text of the interface, in every shipped language, measured with the font the
// window draws with: each word fits its box's width and the wrapped lines its height.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/scenes/HomeTemplates.h"
#include "game/meta/UIHomeUnitHud.h"
#include "game/meta/UIPlayerInventoryListItem.h"
#include "game/ui/Localization.h"
#include "game/ui/UILevelCompletePanel.h"
#include "game/ui/InventoryStripBuilder.h"
#include "game/ui/UIMainMenuPanel.h"
#include "game/ui/UIRootBuilder.h"
#include "platform/backends/desktop/GlyphAtlas.h"
#include "platform/json/JsonUtility.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/ContentPath.h"
#include "support/TestWorld.h"

namespace {

// Builds the interface without a window and lays out each translation by arithmetic on glyph
// advances, against the font size and rectangle of the label that shows it. Measure does the
// layout, and the `check` lambda brings a label, a key and its translations together. Labels with
// a localization component are found by walking the canvas, while texts set from code are listed
// by hand, so a new one of those has to be added to the test. A font from this list must be open
// before anything is measured; the first that exists and opens is used, and without one the test
// is skipped.
constexpr const char* kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"};

struct Measure {
    Platform::GlyphAtlas atlas;

    // Sums the advances at the atlas size with index `size`, then scales the total by `k` to the
    // label's font size.
    float Width(std::string_view word, int size, float k) {
        float w = 0;
        // NextCodepoint moves `i` past the bytes it reads, which is why the loop header has no
        // step of its own.
        for (size_t i = 0; i < word.size();) {
            const Platform::GlyphAtlas::Glyph* g = atlas.Find(size, Platform::GlyphAtlas::NextCodepoint(word, i));
            if (g) w += static_cast<float>(g->advance);
        }
        return w * k;
    }

    // An empty string when `text` fits a box of this size at this font size; the reason otherwise.
    std::string Problem(const std::string& text, int fontSize, Engine::Rect box) {
        const int size = Platform::GlyphAtlas::SizeIndexFor(static_cast<float>(fontSize));
        // Glyphs exist only at the atlas's fixed sizes, so measurements are scaled: a label of
        // size 30 measured on a 40 pixel entry would get k = 0.75.
        const float k = static_cast<float>(fontSize) / static_cast<float>(Platform::GlyphAtlas::kPixelSizes[size]);
        const float space = Width(" ", size, k);
        int lines = 0;
        std::stringstream paragraphs(text);
        std::string paragraph;
        // A blank line between two newlines still takes up a line, a newline at the very end adds
        // none, and an empty text has no lines and so fits.
        while (std::getline(paragraphs, paragraph, '\n')) {
            ++lines;
            float line = 0;
            std::stringstream words(paragraph);
            std::string word;
            // Extraction splits on whitespace, so a run of spaces counts as one, and a phrase
            // written without spaces is a single word that has to fit on one line.
            while (words >> word) {
                const float w = Width(word, size, k);
                if (w > box.width + 0.5f)
                    return "the word '" + word + "' is " + std::to_string(static_cast<int>(w)) + " wide in a box of " +
                           std::to_string(static_cast<int>(box.width));
                // Greedy wrapping. With a box 100 wide, a space of 5 and words of 60, 30 and 20,
                // the line grows to 60, then 95; the third word would make it 120, so it starts
                // line two at 20. The first word of a line is exempt, so one that passed only by
                // the half unit of slack above does not leave an empty line behind.
                if (line > 0 && line + space + w > box.width) {
                    ++lines;
                    line = w;
                } else {
                    line += (line > 0 ? space : 0) + w;
                }
            }
        }
        const float height = static_cast<float>(lines) * static_cast<float>(atlas.LineSkip(size)) * k;
        // A tenth of overhang is accepted: a box 50 high takes lines up to 55 high in total.
        if (height > box.height * 1.1f)
            return std::to_string(lines) + " lines, " + std::to_string(static_cast<int>(height)) + " high in a box of " +
                   std::to_string(static_cast<int>(box.height));
        return {};
    }
};

TEST(TextFit, EveryInterfaceTextFitsItsBoxInEveryShippedLanguage) {
    Measure m;
    bool open = false;
    std::string why;
    for (const char* font : kFonts)
        if (std::filesystem::exists(font) && m.atlas.Open(font, &why)) {
            open = true;
            break;
        }
    if (!open) GTEST_SKIP() << "no DejaVu Sans Bold to measure with";

    std::ifstream file(std::filesystem::path(TestSupport::ContentAssetsDirectory()) / "LocalizationConfig.json");
    std::stringstream text;
    text << file.rdbuf();
    Game::LocalizationConfig table;
    ASSERT_TRUE(Engine::JsonUtility::TryFromJson(text.str(), table, &why)) << why;
    // Collects from every entry with this key, so an unknown key gives an empty list and a
    // repeated one gives the translations of all its entries. The count compared in `check`
    // exposes both.
    auto translations = [&](const std::string& key) {
        std::vector<std::pair<Game::SystemLanguage, std::string>> out;
        for (const Game::LangUnit& unit : table.LocalizationStrings)
            if (unit.Key == key)
                for (const Game::TranslateUnit& t : unit.Localized) out.emplace_back(t.LanguageCode, t.Localization);
        return out;
    };

    TestSupport::TestWorld world;
    TestSupport::LogCapture quiet;
    world.UseMemoryPrefs();
    Game::UIRootObjects ui = Game::BuildUIRoot(world);
    Content::RegisterHomeTemplates(world);
    // Placed under the canvas before the walk below, so that the walk reaches the indicator's own
    // localized labels too.
    Engine::GameObject* hudGo = world.Instantiate(Content::kHomeUnitHudTemplate, ui.Canvas->GetTransform());
    ASSERT_NE(hudGo, nullptr);
    world.RunFrames(1);

    int checked = 0;
    // The label supplies only its font size and rectangle; its text is neither read nor changed,
    // so one label can be checked against many keys. `shownAs` is the text around the translation
    // and must contain "{}", since the replace throws when it is not found.
    auto check = [&](Engine::Text* label, const std::string& key, const std::string& shownAs = "{}") {
        auto* rect = label->GetRectTransform();
        ASSERT_NE(rect, nullptr) << key;
        const auto all = translations(key);
        EXPECT_EQ(all.size(), table.SupportedLanguages.size()) << key << ": a text in every shipped language";
        for (const auto& [language, translated] : all) {
            std::string shown = shownAs;
            shown.replace(shown.find("{}"), 2, translated);
            // The number slot is filled with a two-digit sample, so "Level {0}" would be measured
            // as "Level 10".
            if (const size_t at = shown.find("{0}"); at != std::string::npos) shown.replace(at, 3, "10");
            const std::string problem = m.Problem(shown, label->FontSize(), rect->Rect());
            EXPECT_TRUE(problem.empty()) << key << " in " << Game::SystemLanguageName(language) << " (\"" << shown
                                         << "\" at " << label->FontSize() << "): " << problem;
            ++checked;
        }
    };
    std::vector<Game::UILocalizedText*> texts;
    // The `true` takes in inactive objects, so panels that are hidden at the start are measured as
    // well.
    ui.Canvas->GetComponentsInChildren(texts, true);
    for (Game::UILocalizedText* t : texts)
        if (auto* label = t->GetComponent<Engine::Text>()) check(label, t->Key());

    // The indicator's texts written by code: the unit names and the level.
    auto* hud = hudGo->GetComponent<Game::UIHomeUnitHud>();
    // rfind with position 0 can match only at the start, so this picks the keys that begin with
    // the prefix.
    for (const Game::LangUnit& unit : table.LocalizationStrings)
        if (unit.Key.rfind("loc_", 0) == 0) check(hud->UnitNameText(), unit.Key);
    check(hud->UpdateProgressInfo(), "lvl_format");
    // The level-complete panel's headlines and buttons set in code.
    Engine::Text* header = ui.Results.LevelComplete->Header();
    check(header, "amazing");
    check(header, "good_trade");
    Engine::Text* decline = ui.Results.NoThanksButton->GetComponentInChildren<Engine::Text>(true);
    check(decline, "no_thanks_button");
    check(decline, "continue");
    // The menu's level line and a free toy's price, written by code.
    check(ui.MainMenu->LevelText(), "menu_level");
    // Created after the canvas walk, so the card's labels are measured only by the direct checks
    // below.
    Engine::GameObject* slot = world.Instantiate(Game::kInventoryListItemTemplate, ui.Canvas->GetTransform());
    ASSERT_NE(slot, nullptr);
    for (const Game::PurchaseButton& buy : slot->GetComponent<Game::UIPlayerInventoryListItem>()->PurchaseButtons())
        if (buy.bType == Game::BUTTONTYPE::COINS) {
            // Switched to its free state first, so the label is measured as it stands when that
            // word is shown.
            buy.ShowAsFree(true);
            check(buy.PriceText.Get(), "free");
        }
    // A card's toy name and its "GET n" line, written by code.
    auto* card = slot->GetComponent<Game::UIPlayerInventoryListItem>();
    for (const Game::LangUnit& unit : table.LocalizationStrings)
        if (unit.Key.rfind("toy_", 0) == 0) check(card->NameText(), unit.Key);
    // The translation is measured together with an amount: "GET" becomes "GET 10".
    check(card->AmounGetForCoinsValue(), "get", "{} 10");
    // Guards against a pass in which no text was measured at all.
    EXPECT_GT(checked, 0);
}

}  // namespace
