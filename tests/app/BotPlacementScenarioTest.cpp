// Where the bot's toys land on the shipped table: each beside the others on the bot's half of the
// cloth, clear of its buttons, once the physics has let them settle.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/GameSession.h"
#include "game/trading/BotController.h"
#include "game/trading/Item.h"
#include "game/trading/TableLayout.h"
#include "platform/backends/ScriptPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/prefs/FilePrefsStore.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;

const std::string kStart = "Boot/GameRoot/UI Canvas/UIController/UIRoot/MAIN_MENU_PANEL/Root/StartButton";
const std::string kStrip = "Boot/GameRoot/UI Canvas/UIController/UIRoot/GAMEPLAY_PANEL/Root/InventoryStrip";
const std::string kTable = "Boot/GameRoot/Levels/Level_1";

struct BotToy {
    std::string name;
    Engine::Vector3 local;  // the toy's origin in the table's frame
    Game::TableFootprint footprint;  // in the table's frame
};

// One trade: the player lays a squish, the bot answers with its opening toy and then, asked by
// the test, puts two more toys down one after another; once they have settled every toy of the
// bot lying in the level is read back.
std::vector<BotToy> PlayAndRead(uint32_t seed) {
    TestSupport::TempDir data;
    {
        Engine::FilePrefsStore store(data.Path());
        store.Set("IsNeedTutorial_TRADING_GAME", int32_t{0});
        // A player who has had toys of every kind that fit three abreast on the bot's half (the
        // bot offers only toys the player has owned); the free toys were handed out long ago.
        store.Set("IsFirstPlayerCollectionFilling", int32_t{0});
        store.Set("profile.data",
                  json{{"PlayerInventory",
                        {{"PlayerItems", {{{"ShopItemName", "PeachSquish"}, {"Amount", 1}}}},
                         {"UnlockedItems",
                          {"PeachSquish", "MochiCatSquish", "FidgetSpinner", "SpinnerCube", "RainbowPopIt",
                           "GalaxySimpleDimple", "NeonSimpleDimple"}}}}}
                      .dump());
        store.Save();
    }
    Content::SessionOptions session;
    session.knobs.push_back("privacy.pre_accepted=true");
    session.dataDir = data.Path();
    session.seed = seed;
    session.maxFrames = 60 * 60;
    session.script = std::vector<json>{
        {{"wait", 1.0}},
        {{"tap", kStart}},
        {{"wait", 2.5}},
        {{"flick", {{"from", kStrip + "/SquishesRoot/Content/PeachSquish"}, {"dy", 0.45}}}},
        {{"wait", 12.0}},
        {{"quit", true}}};
    std::vector<double> asks = {7.0, 8.0};
    std::vector<BotToy> seen;
    session.onFrame = [&] {
        Engine::GameObject* level = Platform::ScriptPlayer::FindByPath(kTable);
        if (!level) return;
        const double now = Engine::Time::TimeSinceStart();
        if (!asks.empty() && now >= asks.front()) {
            asks.erase(asks.begin());
            if (auto* bot = level->GetComponent<Game::BotController>()) bot->PlaceRandomItem(0.0f, 1e9f);
        }
        if (now < 14.5) return;
        seen.clear();
        for (Game::Item* item : level->GetComponentsInChildren<Game::Item>()) {
            if (item->IsPlayerItem() || !item->GetGameObject()->ActiveInHierarchy()) continue;
            const std::optional<Game::TableFootprint> footprint =
                Game::TableLayout::FootprintOf(*item->GetGameObject(), *level->GetTransform());
            if (!footprint) continue;
            seen.push_back({item->GetGameObject()->Name(),
                            level->GetTransform()->InverseTransformPoint(item->GetTransform()->Position()), *footprint});
        }
    };
    TestSupport::LogCapture quiet;
    Content::RunSession(std::move(session));
    return seen;
}

}  // namespace

TEST(BotPlacementScenario, TheBotsToysLieApartOnItsHalfOfTheClothClearOfItsButtons) {
    // The band of the bot's half between the middle line's zone and its buttons' zone (the
    // buttons' near edges at 0.68), and the part of it where the toys land (the level
    // template's area).
    constexpr float kBandNear = 0.0f, kBandFar = 0.64f, kAreaNear = 0.05f, kAreaFar = 0.59f;
    for (const uint32_t seed : {1u, 3u, 7u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<BotToy> toys = PlayAndRead(seed);
        ASSERT_EQ(toys.size(), 3u) << "the opening toy and the two asked for";
        for (size_t i = 0; i < toys.size(); ++i) {
            const BotToy& t = toys[i];
            SCOPED_TRACE(t.name + " #" + std::to_string(i));
            const Game::TableFootprint& f = t.footprint;
            // Lying flat on the cloth (its top at 0.98), not on another toy, within its width
            // (2.8) and on the bot's half.
            EXPECT_GT(t.local.y, 0.95f);
            EXPECT_LT(t.local.y, 1.15f) << "not on another toy";
            EXPECT_LE(std::fabs(f.center.x) + f.half.x, 1.4f);
            if (2 * f.half.y <= kAreaFar - kAreaNear) {
                // Put down inside the area, it settles inside the band.
                // A zone lets go of a toy pushed out of it within a few millimetres of its face.
                constexpr float kLetGo = 0.005f;
                EXPECT_GE(f.center.y - f.half.y, kBandNear - kLetGo) << "clear of the middle line";
                EXPECT_LE(f.center.y + f.half.y, kBandFar + kLetGo) << "clear of the buttons";
            } else {
                // Deeper than the area: across the band's middle, where no zone pushes it about.
                EXPECT_NEAR(f.center.y, (kBandNear + kBandFar) / 2, 0.03f);
            }
            for (size_t j = i + 1; j < toys.size(); ++j)
                EXPECT_GE(Game::TableLayout::Gap(f, toys[j].footprint), 0.0f) << "apart from " << toys[j].name;
        }
    }
}
