// A player who quits, or whose game is killed, at any moment of a trade finds the toys and coins
// of before the trade, or of after the deal, on the next launch: never fewer. Each case plays a
// trade up to a stage on a data folder, ends the run there, and launches again on the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "content/GameSession.h"
#include "game/foundation/PlayerData.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "support/TraceLines.h"

namespace {

using nlohmann::json;
using TestSupport::TraceLines;

const std::string kStart = "Boot/GameRoot/UI Canvas/UIController/UIRoot/MAIN_MENU_PANEL/Root/StartButton";
const std::string kStrip = "Boot/GameRoot/UI Canvas/UIController/UIRoot/GAMEPLAY_PANEL/Root/InventoryStrip";
const std::string kTable = "Boot/GameRoot/Levels/Level_1";

// How a run ends: the player quits (the quit handlers save), or the process dies (the folder
// keeps only what was saved up to that frame).
enum class End { Quit, Kill };

// Where in a trade the run ends.
enum class Stage { Flicked, Counted, DealClosing, ResultPanel };

struct Case {
    const char* name;
    bool tutorial;
    Stage stage;
    End end;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

using Toys = std::map<std::string, int64_t>;

struct ProfileLine {
    Toys toys;
    int64_t coins = 0;
    int64_t level = 0;
};

ProfileLine Read(const json& line) {
    ProfileLine p;
    p.coins = line.at("coins").get<int64_t>();
    p.level = line.at("level").get<int64_t>();
    for (auto it = line.at("toys").begin(); it != line.at("toys").end(); ++it)
        if (it.value().get<int64_t>() != 0) p.toys[it.key()] = it.value().get<int64_t>();
    return p;
}

int64_t Total(const Toys& toys) {
    int64_t n = 0;
    for (const auto& [name, count] : toys) n += count;
    return n;
}

std::vector<json> TradeTo(Stage stage) {
    std::vector<json> s{{{"wait", 1.0}}, {{"tap", kStart}}, {{"wait", 2.5}},
                        {{"flick", {{"from", kStrip + "/SquishesRoot/Content/PeachSquish"}, {"dy", 0.45}}}}};
    if (stage == Stage::Flicked) return s;  // released, not yet counted on the table
    s.push_back({{"wait", 4.0}});
    if (stage == Stage::Counted) return s;
    s.insert(s.end(), {{{"tap", kTable + "/PlayerPlusButton"}},
                       {{"wait", 4.0}},
                       {{"tap", kTable + "/PlayerAcceptButton"}},
                       {{"wait", 1.0}}});
    if (stage == Stage::DealClosing) return s;  // the closing show runs for two seconds
    s.push_back({{"wait", 3.0}});
    return s;  // the level-complete panel, prize not yet credited
}

class QuitScenario : public ::testing::TestWithParam<Case> {
protected:
    // Runs the game on `dir`; with `kill`, the folder's saved state at the last frame is copied
    // to `snapshot` after every frame (as a kill at that frame would leave it).
    void Run(const std::filesystem::path& dir, std::vector<json> script, uint32_t seed,
             const std::filesystem::path* snapshot = nullptr) {
        script.push_back({{"quit", true}});
        Content::SessionOptions session;
        session.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
        session.knobs.push_back("ads.fill_rate.app_open=0");  // no start-up app-open ad in the way
        session.dataDir = dir;
        session.seed = seed;
        session.maxFrames = 60 * 60;
        session.script = std::move(script);
        if (snapshot)
            session.onFrame = [file = dir / Engine::FilePrefsStore::kFileName,
                               to = *snapshot / Engine::FilePrefsStore::kFileName,
                               last = std::filesystem::file_time_type{}]() mutable {
                // A kill a moment after this frame: what the frame handed to the background
                // writer has landed (how much a kill within that moment loses is the crash
                // test's subject).
                if (auto* store = dynamic_cast<Engine::FilePrefsStore*>(&Engine::PlayerPrefs::Backend()))
                    store->WaitForWrites();
                std::error_code ec;
                const auto written = std::filesystem::last_write_time(file, ec);
                if (ec || written == last) return;
                last = written;
                std::filesystem::copy_file(file, to, std::filesystem::copy_options::overwrite_existing, ec);
            };
        Content::RunSession(std::move(session));
    }

    static std::unique_ptr<Game::PlayerData> Stored(const std::filesystem::path& dir) {
        Engine::FilePrefsStore store(dir);
        auto profile = std::make_unique<Game::PlayerData>();
        const Engine::PrefsValue* text = store.Find("profile.data");
        EXPECT_TRUE(text && Game::PlayerData::TryParse(std::get<std::string>(*text), *profile));
        EXPECT_EQ(store.Find(Game::PlayerData::kUnreadableBackupKey), nullptr);
        return profile;
    }

    TestSupport::TempDir data;
    TestSupport::TempDir killed;
    TestSupport::LogCapture quiet;
};

TEST_P(QuitScenario, TheNextLaunchHasTheToysAndCoinsOfBeforeTheTradeOrAfterTheDeal) {
    const Case& c = GetParam();
    const uint32_t seed = c.tutorial ? 3 : 2;
    if (!c.tutorial) {
        Engine::FilePrefsStore store(data.Path());
        store.Set("IsNeedTutorial_TRADING_GAME", int32_t{0});
        store.Save();
    }

    ProfileLine before, afterDeal;
    bool dealSaved = false;
    {
        TraceLines trace;
        Run(data.Path(), TradeTo(c.stage), seed, c.end == End::Kill ? &killed.Path() : nullptr);
        const int loaded = trace.Find({{"kind", "profile"}, {"event", "loaded"}});
        ASSERT_GE(loaded, 0);
        before = Read(trace.lines[static_cast<size_t>(loaded)]);
        const int flick = trace.Find({{"kind", "script"}, {"op", "flick"}});
        const int counted = trace.Find({{"kind", "trade"}, {"event", "toy"}, {"side", "player"}});
        ASSERT_GE(flick, 0);
        if (c.stage == Stage::Flicked)
            EXPECT_EQ(counted, -1) << "the run ends with the toy in the air";
        else
            EXPECT_GT(counted, flick);
        const int deal = trace.Find({{"kind", "trade"}, {"event", "deal"}});
        const bool dealExpected = c.stage == Stage::DealClosing || c.stage == Stage::ResultPanel;
        ASSERT_EQ(deal >= 0, dealExpected);
        if (dealExpected) {
            const int save = trace.Find({{"kind", "profile"}, {"event", "save"}}, deal);
            ASSERT_GT(save, deal);
            afterDeal = Read(trace.lines[static_cast<size_t>(save)]);
            dealSaved = true;
            EXPECT_NE(afterDeal.toys, before.toys) << "the deal swaps toys";
            const int won = trace.Find({{"kind", "level"}, {"event", "won"}});
            EXPECT_EQ(won >= 0, c.stage == Stage::ResultPanel);
        }
    }
    const std::filesystem::path& relaunchDir = c.end == End::Kill ? killed.Path() : data.Path();
    if (c.stage == Stage::Flicked || c.stage == Stage::Counted) {
        EXPECT_FALSE(Stored(relaunchDir)->PlayerInventory.ItemsOnTable.empty())
            << "the toy on the table is saved as the player's";
    }

    // The next launch: the toys of before the trade, or after the deal once it was saved.
    TraceLines trace;
    Run(relaunchDir, {{{"wait", 1.0}}}, seed);
    const int loaded = trace.Find({{"kind", "profile"}, {"event", "loaded"}});
    ASSERT_GE(loaded, 0);
    const ProfileLine again = Read(trace.lines[static_cast<size_t>(loaded)]);
    EXPECT_EQ(again.toys, dealSaved ? afterDeal.toys : before.toys);
    EXPECT_GE(Total(again.toys), 1);
    EXPECT_EQ(again.coins, before.coins) << "no prize was credited before the quit, none was lost";
    EXPECT_EQ(again.level, before.level) << "a level left on its result panel is played again";
    const auto saved = Stored(relaunchDir);
    const Game::PlayerData& stored = *saved;
    EXPECT_TRUE(stored.PlayerInventory.ItemsOnTable.empty()) << "given back once, and saved so";
    for (const auto& entry : stored.PlayerInventory.PlayerItems) EXPECT_GT(entry.Amount, 0) << entry.ShopItemName;
    for (const auto& entry : std::filesystem::directory_iterator(relaunchDir))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
}

// A tutorial left in the middle is still playable on the next launch: the built-in player
// finishes a level with the toys it finds.
class TutorialQuitScenario : public QuitScenario {};

TEST_P(TutorialQuitScenario, TheLevelCanBePlayedToItsEndAfterTheRelaunch) {
    const Case& c = GetParam();
    Run(data.Path(), TradeTo(c.stage), 3, c.end == End::Kill ? &killed.Path() : nullptr);

    TraceLines trace;
    Content::SessionOptions session;
    session.knobs.push_back("privacy.pre_accepted=true");  // past the first launch's privacy popup
    session.knobs.push_back("ads.fill_rate.app_open=0");  // no start-up app-open ad in the way
    session.dataDir = c.end == End::Kill ? killed.Path() : data.Path();
    session.seed = 3;
    session.maxFrames = 60 * 90;
    session.autoplay = true;
    session.autoplayLevels = 1;
    Content::RunSession(std::move(session));
    EXPECT_GE(trace.Find({{"kind", "trade"}, {"event", "toy"}, {"side", "player"}}), 0)
        << "the player puts a toy on the table again";
    EXPECT_GE(trace.Find({{"kind", "level"}, {"event", "won"}}), 0);
}

const Case kCases[] = {
    {"TutorialFlickedQuit", true, Stage::Flicked, End::Quit},
    {"TutorialFlickedKill", true, Stage::Flicked, End::Kill},
    {"TutorialCountedQuit", true, Stage::Counted, End::Quit},
    {"TutorialCountedKill", true, Stage::Counted, End::Kill},
    {"TutorialDealClosingKill", true, Stage::DealClosing, End::Kill},
    {"TutorialResultPanelQuit", true, Stage::ResultPanel, End::Quit},
    {"TradeFlickedKill", false, Stage::Flicked, End::Kill},
    {"TradeCountedQuit", false, Stage::Counted, End::Quit},
    {"TradeDealClosingQuit", false, Stage::DealClosing, End::Quit},
    {"TradeDealClosingKill", false, Stage::DealClosing, End::Kill},
    {"TradeResultPanelKill", false, Stage::ResultPanel, End::Kill},
};

// The tutorial left before its deal closed.
const Case kTutorialCases[] = {
    {"TutorialFlickedQuit", true, Stage::Flicked, End::Quit},
    {"TutorialFlickedKill", true, Stage::Flicked, End::Kill},
    {"TutorialCountedQuit", true, Stage::Counted, End::Quit},
    {"TutorialCountedKill", true, Stage::Counted, End::Kill},
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Stages, QuitScenario, ::testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Stages, TutorialQuitScenario, ::testing::ValuesIn(kTutorialCases), CaseName);

}  // namespace
