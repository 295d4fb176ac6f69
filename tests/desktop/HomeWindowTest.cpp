// Screenshots of the home with built and unbuilt units, the rate-us popup, the settings window
// and the main menu in German, drawn in a real window (under xvfb in scripts/test.sh). With
// TB_DOCS_SCREENSHOTS set to a folder, the shots are also written there (the README's images).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/GameSession.h"
#include "desktop/WindowRun.h"
#include "game/ui/ReviewGate.h"
#include "game/ui/UIReviewPopup.h"
#include "platform/backends/ScriptPlayer.h"
#include "platform/backends/desktop/PngFile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/ui/Graphic.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

using TestSupport::Near;
using TestSupport::PixelAt;
using TestSupport::Rgb;

using nlohmann::json;
using Platform::RgbaImage;

// Plays scripted taps in a 540x960 window and checks the last frames of the home, the rate-us
// popup, the settings and the German menu. Each test builds a Shot with a script and a screenshot
// time, stores any saved progress it needs, hooks a per-frame callback, and then calls Run. The
// callback keeps refreshing screen points or texts in the test's locals, so that after the run
// they fit the screenshot. Pixels are then read at those points, and the count of distinct colours
// tells a drawn scene from a blank one.
constexpr int kWidth = 540, kHeight = 960;
// The paths below are built from this one, so it has to stay above them: strings at namespace
// scope are initialised from top to bottom.
const std::string kUI = "Boot/GameRoot/UI Canvas/UIController/UIRoot";
const std::string kMenu = kUI + "/MAIN_MENU_PANEL/Root";
const std::string kHome = kUI + "/ROOM_UPGRADE_PANEL/Root";
const std::string kStrip = kUI + "/GAMEPLAY_PANEL/Root/InventoryStrip";

// The first part of the path names a root object of the world and the rest is searched below it.
// Without a world, or when a part is missing, the result is null.
Engine::GameObject* At(const std::string& path) {
    Engine::World* world = Engine::World::CurrentOrNull();
    const size_t slash = path.find('/');
    Engine::GameObject* root = world ? world->Find(path.substr(0, slash)) : nullptr;
    // A path without a slash is the root itself. It must return here, because npos + 1 wraps to 0
    // and the search below would look for the whole path under the root.
    if (!root || slash == std::string::npos) return root;
    Engine::Transform* t = root->GetTransform()->Find(path.substr(slash + 1));
    return t ? t->GetGameObject() : nullptr;
}

// Each channel keeps its top 5 bits, so slight shading does not count as a new colour, and alpha
// is ignored. The 15-bit key indexes 32768 flags: (255, 128, 8) gives 31 << 10 | 16 << 5 | 1 =
// 32257.
int DistinctColours(const RgbaImage& image) {
    std::vector<bool> seen(1 << 15, false);
    int n = 0;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const int key = (image.pixels[i] >> 3) << 10 | (image.pixels[i + 1] >> 3) << 5 | image.pixels[i + 2] >> 3;
        if (!seen[static_cast<size_t>(key)]) seen[static_cast<size_t>(key)] = true, ++n;
    }
    return n;
}

// A window past the privacy popup with its screenshot at `at` (copied into TB_DOCS_SCREENSHOTS
// when that is set, for the README).
struct Shot : TestSupport::WindowRun {
    // Another name for the base class's screenshot, which is filled by Run; a copied Shot would
    // still refer to the original's image.
    RgbaImage& image = shot;

    // The last argument grows with the screenshot time, so a late shot gets a longer run: 3.0
    // gives 60 * (3 + 5) = 480.
    Shot(double at, std::vector<json> script)
        : TestSupport::WindowRun(kWidth, kHeight, {"privacy.pre_accepted=true"}, static_cast<int>(60 * (at + 5))) {
        Screenshot(at);
        if (!script.empty()) options.script = std::move(script);
    }
    // Writes one saved entry into the run's data folder. Call it before Run, so that the game
    // starts with it. Callers spell out int32_t or std::string to fix the type of the stored
    // value.
    void Store(const std::string& key, Engine::PrefsValue value) {
        Engine::FilePrefsStore store(options.dataDir);
        store.Set(key, std::move(value));
        store.Save();
    }
    // A failed ASSERT leaves only this function, so the test's own checks after the call still
    // run. The docs folder has to exist already, since this form of copy_file throws on an error.
    void Run(const std::string& docsName) {
        TestSupport::WindowRun::Run();
        ASSERT_TRUE(result.windowed) << result.windowError;
        ASSERT_TRUE(result.screenshotWritten);
        if (const char* docs = std::getenv("TB_DOCS_SCREENSHOTS"))
            std::filesystem::copy_file(dir.Path() / "shot.png", std::filesystem::path(docs) / docsName,
                                       std::filesystem::copy_options::overwrite_existing);
    }
};

// The screen point of the object at `path`, measured in the screenshot's frame.
std::function<void(int64_t)> Probe(const std::string& path, std::optional<Engine::Vector2>& at) {
    // The path is copied because callers pass temporaries, but the result is held by reference and
    // must outlive the run. It is set anew each frame, so an object that hides again ends as
    // nullopt.
    return [path, &at](int64_t) {
        Engine::GameObject* go = At(path);
        at = go && go->ActiveInHierarchy() ? Platform::ScriptPlayer::ScreenPointOf(*go) : std::nullopt;
    };
}

TEST(HomeWindow, TheHomeShowsBuiltUnitsAndTheIndicatorsOfTheOthers) {
    SKIP_WITHOUT_DISPLAY();
    // The waits add up to 4 s, past the shot at 3 s, so the script is still running when the
    // picture is taken.
    Shot shot(3.0, {{{"wait", 1.0}}, {{"tap", kMenu + "/RoomUpgradeButton"}}, {{"wait", 3.0}}});
    shot.Store("IsNeedTutorial_TRADING_GAME", int32_t{0});
    shot.Store("profile.data", std::string(R"({"SoftCurrencyAmount":460})"));
    // Levels count from 0 and -1 means not built: the sofa's 1 is its second level, and the lamp
    // has none yet.
    shot.Store("houseupgrade.data",
               std::string(R"({"Items":[{"Key":"Sofa","Level":1},{"Key":"Rug","Level":2},{"Key":"Lamp","Level":-1},)"
                           R"({"Key":"Plant","Level":1},{"Key":"WallArt","Level":-1}]})"));
    // No video to offer: every unit shows its coin price.
    shot.options.knobs.push_back("ads.fill_rate.rewarded=0");
    std::optional<Engine::Vector2> lampCoins, sofaCoins;
    auto lamp = Probe(kHome + "/ItemsContainer/Lamp/CoinsUpgradeButton", lampCoins);
    auto sofa = Probe(kHome + "/ItemsContainer/Sofa/CoinsUpgradeButton", sofaCoins);
    // There is one callback per window, so both probes are called from it.
    shot.options.window.afterFrame = [&](int64_t f) {
        lamp(f);
        sofa(f);
    };
    shot.Run("screenshot-home.png");
    EXPECT_GT(DistinctColours(shot.image), 40);
    ASSERT_TRUE(lampCoins) << "the unbuilt lamp offers its first level";
    // Reads 40 pixels left of the button's centre, beside its label. The factor 0.93 allows for
    // the sprite's shading halfway up, between 0.86 at the bottom and 1 at the top.
    EXPECT_TRUE(Near(PixelAt(shot.image, *lampCoins + Engine::Vector2(-40, 0)), {1.0f * 0.93f, 0.78f * 0.93f, 0.2f * 0.93f, 1}, 0.1f))
        << "on a yellow coin button";
    ASSERT_TRUE(sofaCoins) << "the sofa at level 2 offers level 3 for 1000 coins: shown, greyed";
}

TEST(HomeWindow, TheRateUsPopupOpensAtItsLevel) {
    SKIP_WITHOUT_DISPLAY();
    const std::string table = "Boot/GameRoot/Levels/Level_1";
    // Plays a whole trade: offer a toy, ask for more, accept, then decline the bonus on the
    // level-complete panel. The waits before that last tap come to 19.5 s and the final one adds 6
    // s, so the shot at 23 s falls after the panel is dismissed.
    Shot shot(23.0, {{{"wait", 1.0}},
                     {{"tap", kMenu + "/StartButton"}},
                     {{"wait", 2.5}},
                     {{"flick", {{"from", kStrip + "/SquishesRoot/Content/PeachSquish"}, {"dy", 0.45}}}},
                     {{"wait", 4.0}},
                     {{"tap", table + "/PlayerPlusButton"}},
                     {{"wait", 4.0}},
                     {{"tap", table + "/PlayerAcceptButton"}},
                     {{"wait", 8.0}},
                     {{"tap", kUI + "/LEVEL_COMPLETE_PANEL/Root/NoThanksButton"}},
                     {{"wait", 6.0}}});
    shot.Store("DisplayTargetLevel", int32_t{2});
    std::optional<Engine::Vector2> star;
    bool visible = false;
    auto probe = Probe(kUI + "/GAMEPLAY_PANEL/UIReviewPopup/Root/VoteRoot/Stars/Star3", star);
    shot.options.window.afterFrame = [&](int64_t f) {
        // Set again after every frame, so a gate installed by anything else during the run does
        // not last.
        Game::ReviewGate::SetCanShowReview([] { return true; });  // the ads manager's "now"
        probe(f);
        if (Engine::World* w = Engine::World::CurrentOrNull())
            if (auto* popup = w->FindObjectOfType<Game::RateUs::UIReviewPopup>()) visible = popup->IsVisible();
    };
    shot.Run("screenshot-rate-us.png");
    EXPECT_TRUE(visible);
    // The star must be active in the last frame, which shows that the popup's voting page is open
    // and not just the popup object.
    ASSERT_TRUE(star);
    EXPECT_GT(DistinctColours(shot.image), 40);
}

TEST(HomeWindow, TheSettingsWindowShowsItsSwitchesAndLanguages) {
    SKIP_WITHOUT_DISPLAY();
    Shot shot(2.0, {{{"wait", 1.0}}, {{"tap", kMenu + "/SettingsButton"}}, {{"wait", 2.0}}});
    std::optional<Engine::Vector2> german, window;
    auto g = Probe(kMenu + "/UISettings/SettingsPanel/Window/German", german);
    auto w = Probe(kMenu + "/UISettings/SettingsPanel/Window/Title", window);
    shot.options.window.afterFrame = [&](int64_t f) {
        g(f);
        w(f);
    };
    shot.Run("screenshot-settings.png");
    ASSERT_TRUE(german) << "a button per language";
    ASSERT_TRUE(window);
    // Reads 200 pixels left of the title's centre, to meet the bare plate instead of the letters.
    EXPECT_TRUE(Near(PixelAt(shot.image, *window + Engine::Vector2(-200, 0)), {0.99f, 0.93f, 0.8f, 1}, 0.08f))
        << "the window's plate";
}

TEST(HomeWindow, TheMainMenuInGerman) {
    SKIP_WITHOUT_DISPLAY();
    // Opens the settings, picks German and closes them again, so the shot at 3 s shows the menu
    // itself; the waits add up to 4 s.
    Shot shot(3.0, {{{"wait", 1.0}},
                    {{"tap", kMenu + "/SettingsButton"}},
                    {{"wait", 0.5}},
                    {{"tap", kMenu + "/UISettings/SettingsPanel/Window/German"}},
                    {{"wait", 0.5}},
                    {{"tap", kMenu + "/UISettings/SettingsPanel/Window/CloseButton"}},
                    {{"wait", 2.0}}});
    std::string label;
    shot.options.window.afterFrame = [&](int64_t) {
        Engine::GameObject* start = At(kMenu + "/StartButton");
        auto* text = start ? start->GetComponentInChildren<Engine::Text>(true) : nullptr;
        // Emptied whenever the button or its text is missing, so a word from an earlier frame
        // cannot pass the check.
        label = text ? text->GetText() : "";
    };
    shot.Run("screenshot-menu-german.png");
    // The label proves the translation, while the colour count below proves that the menu was
    // drawn.
    EXPECT_EQ(label, "SPIELEN");
    EXPECT_GT(DistinctColours(shot.image), 40);
}

}  // namespace
