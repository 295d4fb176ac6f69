/*
 * Builds a bare trading table by hand, for tests that want traders without booting the game.
 * AddTestTraders makes three buttons and a pair of hands for each side under one root and wires
 * them into the player and the bot, using the two helpers above it. The caller supplies the world,
 * the root and both traders.
 */
#pragma once

#include "game/flow/Level.h"
#include "game/trading/BotController.h"
#include "game/trading/ButtonForPress.h"
#include "game/trading/Hand.h"
#include "game/trading/HandsController.h"
#include "game/trading/Player.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"

namespace TradingTests {

// A table button with its press animator and the point a hand goes to, for hand-built test tables.
inline Game::ButtonForPress* AddTestButton(Engine::World& w, Engine::Transform* parent, const char* name,
                                           bool isPlayer) {
    Engine::GameObject* go = w.CreateGameObject(name, parent);
    auto* button = go->AddComponent<Game::ButtonForPress>();
    w.CreateGameObject("Model", go->GetTransform())->AddComponent<Engine::Animator>();
    Engine::GameObject* pos = w.CreateGameObject("HandPos", go->GetTransform());
    // The offset is local to the button, so it scales with it: a button later scaled to 0.08 in
    // height has its hand point 0.08 above it, not 1.
    pos->GetTransform()->SetLocalPosition({0, 1, 0});
    button->SetHandPosOnPress(pos->GetTransform());
    button->SetIsPlayerButton(isPlayer);
    return button;
}

// A pair of hands at depth z of the table.
inline Game::HandsController* AddTestHands(Engine::World& w, Engine::Transform* parent, const char* name,
                                           float z) {
    // The rig stays at the parent's origin and the depth goes into each hand. With z = -1 the
    // hands sit at (0.7, 1.5, -1) and (-0.7, 1.5, -1).
    Engine::GameObject* rig = w.CreateGameObject(name, parent);
    auto* hands = rig->AddComponent<Game::HandsController>();
    auto hand = [&](const char* n, float x) {
        Engine::GameObject* go = w.CreateGameObject(n, rig->GetTransform());
        go->GetTransform()->SetLocalPosition({x, 1.5f, z});
        auto* h = go->AddComponent<Game::Hand>();
        h->SetAnimator(w.CreateGameObject("Model", go->GetTransform())->AddComponent<Engine::Animator>());
        // No offset is set, so a toy's spawn point coincides with the hand's origin.
        Engine::GameObject* at = w.CreateGameObject("ItemPos", go->GetTransform());
        h->SetSpawnItemPos(at->GetTransform());
        return h;
    };
    // Right is at positive x for both traders; the bot's pair is moved in depth but not mirrored.
    hands->SetRightHand(hand("Right", 0.7f));
    hands->SetLeftHand(hand("Left", -0.7f));
    return hands;
}

// Both traders' buttons and hands on a level root that carries a Player and a BotController.
inline void AddTestTraders(Engine::World& w, Engine::Transform* rt, Game::Player* player,
                           Game::BotController* bot) {
    // Both player and bot must be non-null, as they are used unchecked. The player's side gets
    // flag true and depth -1, the bot's false and depth 1.
    player->SetCancelButton(AddTestButton(w, rt, "PlayerCancelButton", true));
    player->SetPlusButton(AddTestButton(w, rt, "PlayerPlusButton", true));
    player->SetAcceptButton(AddTestButton(w, rt, "PlayerAcceptButton", true));
    player->SetHandController(AddTestHands(w, rt, "PlayerHands", -1));
    bot->SetCancelButton(AddTestButton(w, rt, "BotCancelButton", false));
    bot->SetPlusButton(AddTestButton(w, rt, "BotPlusButton", false));
    bot->SetAcceptButton(AddTestButton(w, rt, "BotAcceptButton", false));
    bot->SetHandController(AddTestHands(w, rt, "BotHands", 1));
}

}  // namespace TradingTests
