#include "content/scenes/LevelTemplates.h"

#include <string>
#include <vector>

#include "content/scenes/MainScene.h"
#include "content/scenes/Shapes.h"
#include "content/scenes/models/MeshBuilder.h"
#include "content/scenes/models/RoomModel.h"
#include "game/flow/BaseGameManager.h"
#include "game/flow/CameraManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelStage.h"
#include "game/flow/LevelTimer.h"
#include "game/trading/BotController.h"
#include "game/trading/ButtonForPress.h"
#include "game/trading/ButtonHintText.h"
#include "game/trading/ExchangeController.h"
#include "game/trading/Final.h"
#include "game/trading/Hand.h"
#include "game/trading/HandsController.h"
#include "game/trading/ItemPlaceTrigger.h"
#include "game/trading/Player.h"
#include "game/trading/RaycastObjectManager.h"
#include "game/trading/TableButtonLabel.h"
#include "game/trading/WallForceZone.h"
#include "game/ui/InventoryStripBuilder.h"
#include "game/ui/Localization.h"
#include "game/ui/UIRootBuilder.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

namespace Content {
namespace {

using Engine::Color;
using Engine::Vector3;

// The layer of the table buttons' labels: a screen overlay of its own, under the interface's
// panels, that takes no touches (presses go to the 3D buttons under it).
Engine::Transform* AddButtonLabelCanvas(Engine::Transform* parent) {
    Engine::GameObject* go = Engine::UI::CreateObject("ButtonLabels", parent);
    auto* canvas = go->AddComponent<Engine::Canvas>();
    canvas->SetRenderMode(Engine::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(-10);
    return go->GetTransform();
}

// A button's label on its plate, placed every frame by TableButtonLabel. Dark-brown text on light
// buttons, white on dark ones.
void AddButtonLabel(Engine::GameObject* hintGo, Game::ButtonForPress* button, Engine::Transform* labels,
                    const char* name, Color color) {
    auto* label = Game::TableButtonLabel::Build(hintGo, button, hintGo->GetComponent<Engine::TextMesh>(), labels,
                                                std::string(name) + "Label");
    label->SetActivePlateColor(color);
    const float luminance = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
    label->SetActiveTextColor(luminance > 0.55f ? Color{0.24f, 0.13f, 0.05f, 1} : Color::White());
}

// One of the six table buttons: a round-ish cap on the "Button" layer with its active and
// inactive looks, a hint label, a press animation, a puff of particles and the point the
// pressing hand goes to.
Game::ButtonForPress* AddTableButton(Engine::World& w, Engine::Transform* parent, Engine::Transform* labels,
                                     const char* name, const char* label, Vector3 at, Color color,
                                     bool isPlayer, const char* labelKey = nullptr) {
    Engine::GameObject* go =
        AddBox(w, name, parent, at, {{0.34f, 0.08f, 0.34f}, color, true, Layers::Button});
    auto* button = go->AddComponent<Game::ButtonForPress>();
    auto active = std::make_shared<Engine::Material>(std::string(name) + "Active");
    active->SetColor(color);
    auto inactive = std::make_shared<Engine::Material>(std::string(name) + "Inactive");
    inactive->SetColor({color.r * 0.45f, color.g * 0.45f, color.b * 0.45f, 1});
    button->SetMainRender(go->GetComponent<Engine::MeshRenderer>());
    button->SetActiveMaterial(active);
    button->SetNotActiveMaterial(inactive);
    button->SetIsPlayerButton(isPlayer);

    Engine::GameObject* model = w.CreateGameObject("Model", go->GetTransform());
    model->AddComponent<Engine::Animator>();
    Engine::GameObject* hintGo = w.CreateGameObject("Hint", go->GetTransform());
    hintGo->GetTransform()->SetLocalPosition({0, 1.5f, -0.8f});
    auto* text = hintGo->AddComponent<Engine::TextMesh>();
    text->SetText(label);
    if (labelKey) hintGo->AddComponent<Game::UILocalizedTextMesh>()->SetKey(labelKey);
    auto* hint = hintGo->AddComponent<Game::ButtonHintText>();
    hint->SetText(text);
    button->SetHintText(hint);
    // The 3D text stays the hint's source of truth; what the player reads is its label on the
    // button, drawn over the scene.
    text->SetEnabled(false);
    AddButtonLabel(hintGo, button, labels, name, color);
    Engine::GameObject* puff = w.CreateGameObject("PressParticles", go->GetTransform());
    auto* particles = puff->AddComponent<Engine::ParticleSystem>();
    particles->SetPlayOnAwake(false);
    particles->SetDuration(0.4f);
    button->SetParticles(particles);
    button->SetHandPosOnPress(AddPoint(w, "HandPosOnPress", go->GetTransform(), {0, 2.0f, 0}));
    return button;
}

// Gives a box (whose collider and size the game relies on) a model of its own: the box draws
// nothing, and a child cancelling the box's scale draws the mesh, built in real units.
void Dress(Engine::World& w, Engine::GameObject* box, std::shared_ptr<Engine::Mesh> mesh,
           std::shared_ptr<Engine::Material> material) {
    box->GetComponent<Engine::MeshRenderer>()->SetEnabled(false);
    Engine::GameObject* look = w.CreateGameObject("Look", box->GetTransform());
    look->SetLayer(box->Layer());
    const Vector3 s = box->GetTransform()->LocalScale();
    look->GetTransform()->SetLocalScale({1 / s.x, 1 / s.y, 1 / s.z});
    look->AddComponent<Engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    look->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
}

// A soft slab of the box's own size (mats, seats, shelves).
void DressAsSlab(Engine::World& w, Engine::GameObject* box, const std::string& meshName, float corner, float bevel,
                 Color color) {
    const Vector3 size = box->GetTransform()->LocalScale();
    Dress(w, box,
          Models::CachedMesh(meshName, [size, corner, bevel] {
              return Models::RoundedSlab(size, corner, bevel, Color::White());
          }),
          Models::MatteMaterial(box->Name(), color));
}

// The felt of a level's mat: its colour calmed towards a warm grey, so the toys on it stand out.
Color Felt(Color cloth) {
    return Models::Mix(cloth, {0.72f, 0.7f, 0.66f}, 0.35f);
}

// A trader's pair of hands resting either side of its edge of the table.
Game::HandsController* AddHands(Engine::World& w, Engine::Transform* parent, const char* name, float z,
                                Color skin) {
    Engine::GameObject* rig = w.CreateGameObject(name, parent);
    auto* controller = rig->AddComponent<Game::HandsController>();
    auto addHand = [&](const char* handName, float x) {
        static constexpr Vector3 kHandSize{0.22f, 0.08f, 0.3f};
        Engine::GameObject* go = AddBox(w, handName, rig->GetTransform(), {x, 1.35f, z}, {kHandSize, skin});
        // Fingers towards the table's middle, thumbs inwards.
        const bool right = x > 0, away = z > 0;
        const bool thumbRight = right;
        auto material = Models::SiliconeMaterial(handName, skin, true);
        material->SetFloat("_Glossiness", 0.25f);
        material->SetFloat("_Rim", 0.2f);
        Dress(w, go,
              Models::CachedMesh(std::string("Hand") + (thumbRight ? "R" : "L") + (away ? "Back" : "Front"),
                                 [thumbRight, away] { return Models::HandMesh(kHandSize, thumbRight, away); }),
              material);
        auto* hand = go->AddComponent<Game::Hand>();
        Engine::GameObject* model = w.CreateGameObject("Model", go->GetTransform());
        hand->SetAnimator(model->AddComponent<Engine::Animator>());
        hand->SetSpawnItemPos(AddPoint(w, "ItemPos", go->GetTransform(), {0, -1.2f, 0}));
        return hand;
    };
    controller->SetRightHand(addHand("RightHand", 0.7f));
    controller->SetLeftHand(addHand("LeftHand", -0.7f));
    return controller;
}

struct LevelLook {
    const char* name;
    Color table;
    Color cloth;
};

// One trading table: the level's components on its root, the table top, the invisible plane
// the drag follows, both traders' seats, the level camera with its three poses, a light and
// the win confetti.
Engine::GameObject* BuildLevel(Engine::World& w, const LevelLook& look) {
    Engine::GameObject* root = w.CreateGameObject(look.name);
    Engine::Transform* rt = root->GetTransform();
    auto* level = root->AddComponent<Game::Level>();
    auto* stage = root->AddComponent<Game::LevelStage>();
    auto* exchange = root->AddComponent<Game::ExchangeController>();
    auto* timer = root->AddComponent<Game::LevelTimer>();
    auto* cameras = root->AddComponent<Game::CameraManager>();

    Engine::GameObject* table =
        AddBox(w, "Table", rt, {0, 0.9f, 0}, {{3.2f, 0.12f, 2.0f}, look.table, true, Layers::Table});
    Dress(w, table, Models::CachedMesh("WoodTable", [] { return Models::WoodTable({3.2f, 0.12f, 2.0f}, 0.84f); }),
          Models::MatteMaterial("Table", look.table));
    // The cloth is the surface toys land on; above it, the placement zone that tells a toy it
    // is on the table (out of the pointer rays' way, on "Ignore Raycast").
    Engine::GameObject* cloth = AddBox(w, "TableCloth", rt, {0, 0.97f, 0},
                                       {{2.8f, 0.02f, 1.6f}, Felt(look.cloth), true, Layers::ItemLanding});
    // Felt grips: a toy on it slides on 0.6 (toys on one another on 0.25, so a pile slides
    // apart). Less, and a zone's push sends a big toy that reaches into two zones to and fro
    // across the half without end.
    cloth->GetComponent<Engine::BoxCollider>()->SetFriction(1.2f);
    DressAsSlab(w, cloth, "FeltMat", 0.12f, 0.008f, Felt(look.cloth));
    Engine::GameObject* zone = w.CreateGameObject("PlacementZone", rt);
    zone->SetLayer(2);
    zone->GetTransform()->SetLocalPosition({0, 1.25f, 0});
    auto* zoneCollider = zone->AddComponent<Engine::BoxCollider>();
    zoneCollider->SetSize({2.8f, 0.6f, 1.6f});
    zoneCollider->SetIsTrigger(true);
    zone->AddComponent<Game::ItemPlaceTrigger>();
    // Invisible walls either side of the middle line: a toy that rolls over towards the other
    // trader is pushed back to its owner's half.
    for (const bool playerWall : {true, false}) {
        Engine::GameObject* wall = w.CreateGameObject(playerWall ? "PlayerWallZone" : "BotWallZone", rt);
        wall->SetLayer(2);
        wall->GetTransform()->SetLocalPosition({0, 1.2f, playerWall ? 0.12f : -0.12f});
        auto* volume = wall->AddComponent<Engine::BoxCollider>();
        volume->SetSize({2.8f, 0.5f, 0.24f});
        volume->SetIsTrigger(true);
        auto* push = wall->AddComponent<Game::WallForceZone>();
        push->SetIsWallPlayer(playerWall);
        push->SetWorldDirection({0, 0, playerWall ? -1.0f : 1.0f});
        push->SetForceToAdd(6.0f);
        push->SetForceMode(Engine::ForceMode::Acceleration);
    }
    // Over each trader's row of buttons, a zone that pushes that trader's toys back onto the
    // cloth, so a toy let go near the edge never comes to rest on (or hides) a button.
    for (const bool playerRow : {true, false}) {
        Engine::GameObject* row = w.CreateGameObject(playerRow ? "PlayerButtonsZone" : "BotButtonsZone", rt);
        row->SetLayer(2);
        row->GetTransform()->SetLocalPosition({0, 1.15f, playerRow ? -0.87f : 0.87f});
        auto* volume = row->AddComponent<Engine::BoxCollider>();
        volume->SetSize({2.8f, 0.4f, 0.46f});
        volume->SetIsTrigger(true);
        auto* push = row->AddComponent<Game::WallForceZone>();
        push->SetIsWallPlayer(playerRow);
        push->SetWorldDirection({0, 0, playerRow ? 1.0f : -1.0f});
        push->SetForceToAdd(8.0f);
        push->SetForceMode(Engine::ForceMode::Acceleration);
    }
    // Along the table's left and right edges, zones that push each trader's toys back towards
    // the middle, so a toy let go near an edge settles on the cloth instead of falling off.
    for (const float side : {-1.0f, 1.0f})
        for (const bool player : {true, false}) {
            Engine::GameObject* edge = w.CreateGameObject(
                std::string(side < 0 ? "Left" : "Right") + (player ? "PlayerEdgeZone" : "BotEdgeZone"), rt);
            edge->SetLayer(2);
            edge->GetTransform()->SetLocalPosition({side * 1.5f, 1.15f, 0});
            auto* volume = edge->AddComponent<Engine::BoxCollider>();
            volume->SetSize({0.5f, 0.4f, 2.0f});
            volume->SetIsTrigger(true);
            auto* push = edge->AddComponent<Game::WallForceZone>();
            push->SetIsWallPlayer(player);
            push->SetWorldDirection({-side, 0, 0});
            push->SetForceToAdd(8.0f);
            push->SetForceMode(Engine::ForceMode::Acceleration);
        }
    DressAsSlab(w, AddBox(w, "PlayerSide", rt, {0, 0.98f, -0.45f}, {{2.6f, 0.01f, 0.6f}, {0.95f, 0.95f, 1.0f}}),
                "SideMat", 0.1f, 0.004f, {0.93f, 0.93f, 0.96f});
    DressAsSlab(w, AddBox(w, "BotSide", rt, {0, 0.98f, 0.45f}, {{2.6f, 0.01f, 0.6f}, {1.0f, 0.93f, 0.93f}}),
                "SideMat", 0.1f, 0.004f, {0.96f, 0.9f, 0.9f});
    // As wide as the gameplay camera sees in the widest (16:9 landscape) window, so that a toy
    // lifted out of any slot of the strip follows the finger at once instead of waiting,
    // unseen, until the finger reaches the table.
    Engine::GameObject* plane = AddBox(w, "TouchPlane", rt, {0, 1.3f, 0},
                                       {{16.0f, 0.01f, 4.0f}, Color::Clear(), true, Layers::TouchPlane});
    // Invisible, and a trigger: pointer rays meet it, toys fall through it.
    plane->GetComponent<Engine::MeshRenderer>()->SetEnabled(false);
    plane->GetComponent<Engine::BoxCollider>()->SetIsTrigger(true);
    DressAsSlab(w, AddBox(w, "BotSeat", rt, {0, 0.5f, 1.6f}, {{1.2f, 1.0f, 0.6f}, {0.45f, 0.3f, 0.6f}}), "BotSeat",
                0.22f, 0.16f, {0.62f, 0.55f, 0.7f});
    // The bot's shelf stands on legs beside the table, so it does not float at the table's side.
    Engine::GameObject* botShelf =
        AddBox(w, "BotShelf", rt, {1.9f, 1.1f, 0.9f}, {{0.5f, 0.05f, 0.8f}, {0.6f, 0.45f, 0.3f}});
    Dress(w, botShelf, Models::CachedMesh("BotShelf", [] { return Models::SideTable({0.5f, 0.05f, 0.8f}, 1.075f); }),
          Models::MatteMaterial("BotShelf", {0.6f, 0.45f, 0.3f}));

    // The player's buttons on the near edge, the bot's on the far edge: Cancel, Plus, Accept.
    const Color cancel{0.90f, 0.25f, 0.25f}, plus{0.95f, 0.75f, 0.20f}, accept{0.30f, 0.80f, 0.35f};
    Engine::Transform* labels = AddButtonLabelCanvas(rt);
    auto* player = root->AddComponent<Game::Player>();
    player->SetCancelButton(
        AddTableButton(w, rt, labels, "PlayerCancelButton", "NO", {-0.9f, 1.0f, -0.85f}, cancel, true, "table_no"));
    player->SetPlusButton(AddTableButton(w, rt, labels, "PlayerPlusButton", "+", {0.0f, 1.0f, -0.85f}, plus, true));
    player->SetAcceptButton(
        AddTableButton(w, rt, labels, "PlayerAcceptButton", "DEAL", {0.9f, 1.0f, -0.85f}, accept, true, "table_deal"));
    player->SetHandController(AddHands(w, rt, "PlayerHands", -1.1f, {0.98f, 0.80f, 0.66f}));

    // The bot takes its toys from its shelf and puts them down on its side, each beside the others.
    auto* bot = root->AddComponent<Game::BotController>();
    bot->SetCancelButton(AddTableButton(w, rt, labels, "BotCancelButton", "NO", {0.9f, 1.0f, 0.85f}, cancel, false, "table_no"));
    bot->SetPlusButton(AddTableButton(w, rt, labels, "BotPlusButton", "+", {0.0f, 1.0f, 0.85f}, plus, false));
    bot->SetAcceptButton(
        AddTableButton(w, rt, labels, "BotAcceptButton", "DEAL", {-0.9f, 1.0f, 0.85f}, accept, false, "table_deal"));
    bot->SetHandController(AddHands(w, rt, "BotHands", 1.1f, {0.55f, 0.75f, 0.95f}));
    bot->SetItemSpawnPos(AddPoint(w, "BotItemSpawnPos", rt, {1.9f, 1.3f, 0.9f}));
    bot->SetItemPlaceByHandPos(AddPoint(w, "BotItemPlacePos", rt, {0.0f, 1.3f, 0.45f}));
    // The bot's toys land on its half of the cloth, inside the edge zones (x within 1.22 of the
    // middle), clear of the middle line's zone and of its buttons' zone: z from 0.05 to 0.59, the
    // middle of the free band from 0 to 0.64, so a toy as deep as that band rests on its middle
    // touching neither zone (one that did would be pushed to and fro between them).
    bot->SetItemPlaceArea({{0.0f, -0.13f}, {1.22f, 0.27f}});
    bot->SetDelayBeforePlaceItem(Game::BaseGameManager::ConfigOrDefaults().BotSettings.DelayBeforePlaceItem);

    Engine::GameObject* cam = w.CreateGameObject("LevelCamera", rt);
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Engine::Camera>();
    camera->SetFieldOfView(55);
    camera->SetCullingMask(Layers::SceneCullingMask);
    cam->SetActive(false);  // the level switches it on when it starts
    cameras->SetCamera(camera);
    // The camera keeps the table top and the buttons on its edges in view, above the strip.
    cameras->SetFramedBounds({{0, 0.97f, 0}, {1.6f, 0.1f, 1.0f}});
    cameras->SetBottomInset((Game::kBannerReserve + Game::kInventoryStripHeight) / Game::kUIReferenceResolution.y);
    cameras->SetLandscapeBottomInset(
        (Game::kBannerReserve + Game::kInventoryStripHeight * Game::kInventoryStripLandscapeScale) /
        Game::kUIReferenceResolution.y);
    root->AddComponent<Game::RaycastObjectManager>()->SetLevelCamera(camera);
    cameras->SetMenuCamPos(AddPoint(w, "MenuCamPos", rt, {0, 4.5f, -6.5f}, {30, 0, 0}));
    cameras->SetGameplayCamPos(AddPoint(w, "GameplayCamPos", rt, {0, 5.0f, -3.55f}, {54, 0, 0}));
    cameras->SetFinalCamPos(AddPoint(w, "FinalCamPos", rt, {0, 6.4f, -2.2f}, {68, 0, 0}));
    cam->GetTransform()->SetLocalPosition({0, 4.5f, -6.5f});
    cam->GetTransform()->SetLocalEulerAngles({30, 0, 0});

    Engine::GameObject* light = w.CreateGameObject("LevelLight", rt);
    light->GetTransform()->SetLocalEulerAngles({50, -30, 0});
    light->AddComponent<Engine::Light>()->SetIntensity(1.1f);
    light->SetActive(false);

    Engine::GameObject* confetti = w.CreateGameObject("WinConfetti", rt);
    confetti->GetTransform()->SetLocalPosition({0, 2.0f, 0});
    auto* particles = confetti->AddComponent<Engine::ParticleSystem>();
    particles->SetPlayOnAwake(false);
    particles->SetDuration(1.5f);

    level->SetStages({stage});
    level->SetExchangeController(exchange);
    level->SetBotController(bot);
    level->SetLevelTimer(timer);
    level->SetCameraManager(cameras);
    level->SetCamera(cam);
    level->SetLight(light);
    level->SetParticleSystems({confetti});
    level->SetUseTimer(true);

    // The closing show turns the table's toys about a pivot at the table's centre, on the floor,
    // so the lift and the set-down are relative to where the toys lie.
    auto* final = root->AddComponent<Game::Final>();
    final->SetItemRotationPoint(AddPoint(w, "ItemRotationPoint", rt, {0, 0, 0}));
    level->SetFinal(final);
    return root;
}

const LevelLook kLevels[] = {
    {"Level_1", {0.55f, 0.36f, 0.22f}, {0.20f, 0.55f, 0.35f}},
    {"Level_2", {0.50f, 0.33f, 0.20f}, {0.25f, 0.45f, 0.70f}},
    {"Level_3", {0.62f, 0.42f, 0.26f}, {0.70f, 0.30f, 0.35f}},
    {"Level_4", {0.45f, 0.30f, 0.18f}, {0.80f, 0.60f, 0.20f}},
    {"Level_5", {0.58f, 0.40f, 0.24f}, {0.45f, 0.30f, 0.65f}},
    {"LoopLevel_1", {0.52f, 0.35f, 0.21f}, {0.30f, 0.60f, 0.60f}},
    {"LoopLevel_2", {0.48f, 0.32f, 0.19f}, {0.85f, 0.45f, 0.55f}},
    {"LoopLevel_3", {0.60f, 0.41f, 0.25f}, {0.40f, 0.65f, 0.30f}},
};

}  // namespace

void RegisterLevelTemplates(Engine::World& world) {
    for (const LevelLook& look : kLevels)
        world.RegisterTemplate(look.name, [look](Engine::World& w) { return BuildLevel(w, look); });
}

}  // namespace Content
