// The toy cards' portraits in a window: every card of the inventory strip gets its toy's own
// model drawn into a texture once, one toy per frame, and never again; the frames that draw a
// portrait are timed against the frames around them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/WindowRun.h"
#include "game/flow/GameManager.h"
#include "game/meta/ShopController.h"
#include "game/meta/UIPlayerInventory.h"
#include "game/meta/UIPlayerInventoryListItem.h"
#include "game/ui/ToyThumbnails.h"
#include "platform/engine/World.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Graphic.h"

namespace {

constexpr const char* kStart = "Boot/GameRoot/UI Canvas/UIController/UIRoot/MAIN_MENU_PANEL/Root/StartButton";

float Median(std::vector<float> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

TEST(CardsWindow, EveryCardShowsItsToysPortraitDrawnOnceOneToyPerFrame) {
    SKIP_WITHOUT_DISPLAY();
    for (auto [width, height] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        TestSupport::WindowRun run(width, height, {"privacy.pre_accepted=true", "ads.fill_rate.app_open=0"}, 60 * 7);
        run.options.script = {{{"wait", 1.0}}, {{"tap", kStart}}, {{"wait", 5.0}}};
        using Clock = std::chrono::steady_clock;
        Clock::time_point last{};
        std::vector<float> frameMs;       // from one frame's end to the next one's
        std::vector<int> portraitsMade;   // portraits first shown drawn at each frame's end
        std::map<std::shared_ptr<Engine::RenderTexture>, int64_t> seen;  // every portrait a card showed
        size_t cards = 0, cardsDrawn = 0, mostPending = 0;
        std::optional<size_t> drawnWhenShown;  // cards already showing a portrait when the strip first showed
        bool sharedPerToy = true;
        run.options.window.afterFrame = [&](int64_t) {
            const Clock::time_point now = Clock::now();
            frameMs.push_back(last == Clock::time_point{} ? 0.0f
                                                          : std::chrono::duration<float, std::milli>(now - last).count());
            last = now;
            Game::ToyThumbnails* thumbnails = Game::ToyThumbnails::Instance();
            Game::GameManager* gm = Game::GameManager::Instance();
            if (thumbnails && gm && gm->ShopController() && gm->ShopController()->IsInitialized()) {
                mostPending = std::max(mostPending, thumbnails->PendingCount());
                // The catalogue's portraits (a toy asked for again gets the one it already has).
                for (const auto& [name, item] : gm->ShopController()->ShopItemsPool())
                    if (auto texture = thumbnails->ThumbnailFor(*item)) seen.try_emplace(texture, 0);
            }
            auto* strip = Engine::World::Current().FindObjectOfType<Game::UIPlayerInventory>(true);
            cards = cardsDrawn = 0;
            std::map<std::string, const Engine::RenderTexture*> byToy;
            for (const auto& slot : strip ? strip->ListItems() : std::vector<Engine::Ref<Game::UIPlayerInventoryListItem>>{}) {
                const Game::UIPlayerInventoryListItem* item = slot.Get();
                if (!item || !item->ShopItem()) continue;
                ++cards;
                const auto& texture = item->Icon()->Texture();
                if (!texture) continue;
                if (!seen.count(texture)) sharedPerToy = false;  // not the catalogue's portrait of the toy
                cardsDrawn += texture->IsCreated() ? 1 : 0;
                auto [it, added] = byToy.try_emplace(item->ShopItem()->PopItConfig()->TemplateName, texture.get());
                if (!added && it->second != texture.get()) sharedPerToy = false;
            }
            if (!drawnWhenShown && cards > 0 && strip->GetGameObject()->ActiveInHierarchy()) drawnWhenShown = cardsDrawn;
            int made = 0;
            for (auto& [texture, count] : seen) {
                if (count == 0 && texture->DrawCount() > 0) ++made;
                count = texture->DrawCount();
            }
            portraitsMade.push_back(made);
        };
        run.Run();
        ASSERT_TRUE(run.result.windowed) << run.result.windowError;

        EXPECT_GE(cards, 20u) << "the strip holds a card per toy of the catalogue";
        EXPECT_EQ(cardsDrawn, cards) << "every card's portrait was drawn";
        EXPECT_EQ(seen.size(), cards) << "one portrait per toy";
        EXPECT_TRUE(sharedPerToy);
        EXPECT_GE(mostPending, 10u) << "the portraits were asked for together";
        ASSERT_TRUE(drawnWhenShown.has_value());
        EXPECT_EQ(*drawnWhenShown, cards) << "made while the menu waited, ready when the strip shows";
        for (const auto& [texture, count] : seen) EXPECT_EQ(texture->DrawCount(), 1) << texture->Name() << ": drawn once";
        std::vector<float> making, others;
        for (size_t i = 1; i + 1 < frameMs.size(); ++i) {
            EXPECT_LE(portraitsMade[i], 1) << "frame " << i << ": one portrait per frame";
            // A portrait's drawing shows in the frame that made it and, for a renderer that
            // rasterises at the buffer swap, in the next one.
            if (portraitsMade[i] > 0)
                making.push_back(std::max(frameMs[i], frameMs[i + 1]));
            else if (portraitsMade[i - 1] == 0 && i > 60)
                others.push_back(frameMs[i]);
        }
        ASSERT_FALSE(making.empty());
        const float median = Median(others);
        std::printf("portrait frames in %dx%d: %zu, median %.2f ms, max %.2f ms; other frames median %.2f ms "
                    "(ratio %.2f)\n",
                    width, height, making.size(), Median(making), *std::max_element(making.begin(), making.end()),
                    median, median > 0 ? Median(making) / median : 0.0f);
    }
}

}  // namespace
