/*
 * Boots the whole game in a test world and hands trading tests the pieces they poke at. SetUp
 * builds the root, runs two frames and then fills manager, level and rays, which the helpers use
 * without checking them again. StartLevel comes next when a test needs the gameplay camera,
 * because screen points depend on the camera's pose at the moment of the call. The other helpers
 * find a slot the pointer can reach and set or read inventory counts by item name.
 */
#pragma once

#include <gtest/gtest.h>

#include "content/GameSession.h"
#include "content/scenes/MainScene.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/foundation/ContentAssets.h"
#include "game/meta/ShopController.h"
#include "game/meta/UIPlayerInventory.h"
#include "game/meta/UIPlayerInventoryListItem.h"
#include "game/trading/Item.h"
#include "game/trading/RaycastObjectManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace TradingTests {

// The shipped root with its first level, booted like the game does, outside the tutorial.
class LevelBoot : public ::testing::Test {
protected:
    void SetUp() override {
        world.UseMemoryPrefs();
        Game::ContentAssets::SetRootDirectory((Content::ContentDirectory() / "assets").string());
        Content::RegisterLayers();
        Content::RegisterTemplates(world);
        Game::Level::SetIsTutorialNeeded(0);
        // A failed ASSERT only returns from this SetUp, so a derived fixture that extends it has
        // to check HasFatalFailure before using the pointers.
        ASSERT_TRUE(world.StartSdk());
        Engine::GameObject* root = world.Instantiate(Content::kRootTemplate);
        ASSERT_NE(root, nullptr);
        manager = root->GetComponent<Game::GameManager>();
        ASSERT_NE(manager, nullptr);
        // The level is read from the manager only after these frames, and the rays from the level,
        // so the three pointers must be filled in this order.
        world.RunFrames(2);
        level = dynamic_cast<Game::Level*>(manager->CurrentLevel());
        ASSERT_NE(level, nullptr);
        rays = level->GetRaycastObjectManager();
        ASSERT_NE(rays, nullptr);
    }

    // Starts the level and lets the camera reach its gameplay pose.
    void StartLevel() {
        manager->StartGame();
        world.RunSeconds(1.5);
    }

    Engine::Vector2 ScreenPointOf(Engine::Vector3 worldPoint) const {
        const Engine::Vector3 s = rays->LevelCamera()->WorldToScreenPoint(worldPoint);
        return {s.x, s.y};
    }

    // The centre of a slot of the shown tab that the interface ray actually hits there.
    Game::UIPlayerInventoryListItem* VisibleSlot(Engine::Vector2& center) {
        // Returns null when there is no inventory or no slot is hit, and center is written only on
        // success.
        auto* inventory = world.FindObjectOfType<Game::UIPlayerInventory>();
        if (!inventory) return nullptr;
        Engine::EventSystem* events = Engine::EventSystem::Current();
        std::vector<Engine::RaycastResult> hits;
        for (auto& ref : inventory->ListItems()) {
            Game::UIPlayerInventoryListItem* slot = ref.Get();
            if (!slot || !slot->GetGameObject()->ActiveInHierarchy()) continue;
            auto* rect = dynamic_cast<Engine::RectTransform*>(slot->GetTransform());
            if (!rect) continue;
            const auto corners = rect->GetWorldCorners();
            // Corners 0 and 2 are opposite, so (100, 40) and (180, 120) give (140, 80). The result
            // serves directly as a pointer position, which takes canvas units to be screen pixels.
            const Engine::Vector3 mid = (corners[0] + corners[2]) * 0.5f;
            Engine::PointerEventData data;
            data.position = {mid.x, mid.y};
            hits.clear();
            events->RaycastAll(data, hits);
            // The whole hit list is searched, so the slot counts even when another graphic is hit
            // in front of it.
            for (auto& hit : hits)
                if (hit.gameObject.Get() == slot->GetGameObject()) {
                    center = data.position;
                    return slot;
                }
        }
        return nullptr;
    }

    Game::ShopController* Shop() const { return manager->GetComponent<Game::ShopController>(); }

    // Sets how many of the slot's toy the player owns.
    void SetOwned(Game::UIPlayerInventoryListItem& slot, int32_t count) {
        Game::ShopController* shop = Shop();
        const int32_t now = shop->OwnedCount(slot.ShopItem()->Name);
        // Only the difference is added: going from 5 owned to 2 adds -3, and an equal count adds
        // 0.
        shop->AddItemToPlayer(slot.ShopItem(), count - now);
    }

    int32_t Owned(Game::UIPlayerInventoryListItem& slot) const {
        return Shop()->OwnedCount(slot.ShopItem()->Name);
    }

    // The player's toys in the scene.
    int PlayerToys() const {
        int n = 0;
        for (Game::Item* item : world.FindObjectsOfType<Game::Item>()) n += item->IsPlayerItem() ? 1 : 0;
        return n;
    }

    // Base members are destroyed after those of a derived fixture, so subscriptions held there go
    // before the world does. The pointers below are borrowed and never deleted here.
    TestSupport::TestWorld world;
    Game::GameManager* manager = nullptr;
    Game::Level* level = nullptr;
    Game::RaycastObjectManager* rays = nullptr;
};

}  // namespace TradingTests
