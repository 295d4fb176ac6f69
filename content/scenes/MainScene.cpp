#include "content/scenes/MainScene.h"

#include "content/RootAssetsPreload.h"
#include "content/scenes/LevelTemplates.h"
#include "content/scenes/Shapes.h"
#include "content/scenes/ToyTemplates.h"
#include "content/scenes/models/MeshBuilder.h"
#include "content/scenes/models/RoomDecor.h"
#include "content/scenes/models/RoomModel.h"
#include "game/flow/GameManager.h"
#include "game/flow/MainMenuSceneController.h"
#include "game/flow/MenuToyBob.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdsManager.h"
#include "game/foundation/Bootstrap.h"
#include "game/foundation/GameConfig.h"
#include "game/meta/GameShopConfig.h"
#include "game/meta/PlayerProfileSystem.h"
#include "game/meta/ShopController.h"
#include "game/toys/PopitTryGame.h"
#include "game/trading/VibrationController.h"
#include "game/ui/Localization.h"
#include "content/scenes/HomeTemplates.h"
#include "game/ui/NotificationManager.h"
#include "game/ui/Review.h"
#include "game/ui/ToyThumbnails.h"
#include "game/ui/UIRootBuilder.h"
#include "platform/engine/World.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "sdk/core/Orvix.h"

namespace Content {
namespace {

using Engine::Color;
using Engine::Vector3;

// A drawn-only piece of the room: a shared mesh on a matte material whose colour is white, so
// the vertex colours show as they are.
Engine::GameObject* AddRoomPiece(Engine::World& w, const std::string& name, Engine::Transform* parent, Vector3 at,
                                 Vector3 euler, const std::shared_ptr<Engine::Mesh>& mesh) {
    Engine::GameObject* go = w.CreateGameObject(name, parent);
    go->GetTransform()->SetLocalPosition(at);
    go->GetTransform()->SetLocalEulerAngles(euler);
    go->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(Models::MatteMaterial(name, Color::White()));
    return go;
}

// The cosy room around the table: floor boards and a rug, panelled walls with a skirting
// board, a window with curtains, the toy shelf with a plant and a lamp, floor cushions. The
// floor and shelf boxes keep their place and size but are drawn by the pieces instead; every
// piece is drawn only (no collider) and its mesh is built once for the process.
void BuildRoom(Engine::World& w, Engine::Transform* scene, Engine::GameObject* floor, Engine::GameObject* shelf,
               Engine::GameObject* leftWall) {
    using namespace Models;
    Engine::Transform* room = w.CreateGameObject("Room", scene)->GetTransform();
    floor->GetComponent<Engine::MeshRenderer>()->SetEnabled(false);
    shelf->GetComponent<Engine::MeshRenderer>()->SetEnabled(false);
    leftWall->GetComponent<Engine::MeshRenderer>()->SetEnabled(false);
    AddRoomPiece(w, "FloorBoards", room, {0, 0, 0}, {},
                 CachedMesh("RoomFloorBoards", [] { return FloorPlanks(20, 20, 0.5f); }));
    AddRoomPiece(w, "Rug", room, {0.2f, 0.002f, -0.3f}, {}, CachedMesh("RoomRug", [] { return OvalRug(2.7f, 1.9f); }));
    const auto trim = CachedMesh("RoomWallTrim", [] { return WallTrim(20, 1.2f); });
    AddRoomPiece(w, "BackWallTrim", room, {0, 0, 7.9f}, {}, trim);
    // The side walls stand edge-on to the room light, which would leave them in the fill light's
    // grey; their normals lean towards the room's open front (local -x on the left wall, +x on the
    // right one), so they take the light about as the back wall does and the room reads as one
    // warm space from a wide window too.
    auto lean = [](float towardsX, float up) {
        return [towardsX, up](Engine::Mesh& mesh) {
            std::vector<Vector3> normals = mesh.Normals();
            for (Vector3& n : normals) n = Vector3{n.x + towardsX, n.y + up, n.z}.Normalized();
            mesh.SetNormals(std::move(normals));
        };
    };
    const Color sideLow{0.93f, 0.87f, 0.85f, 1}, sideHigh{0.90f, 0.86f, 0.92f, 1};
    for (const float side : {-1.0f, 1.0f}) {
        const std::string which = side < 0 ? "Left" : "Right";
        // The left wall faces away from the key light and leans further than the right one.
        const float towardsX = side < 0 ? -1.2f : 0.5f, up = side < 0 ? 1.0f : 0.2f;
        const Vector3 euler{0, side * 90, 0};
        AddRoomPiece(w, which + "Wall", room, {side * (side < 0 ? 7.9f : 8.0f), 0, 0}, euler,
                     CachedMesh("Room" + which + "Wall", [=] { return WallPanel(20, 9, sideLow, sideHigh); },
                                lean(towardsX, up)));
        AddRoomPiece(w, which + "WallTrim", room, {side * 7.9f, 0, 0}, euler,
                     CachedMesh("Room" + which + "WallTrim", [] { return WallTrim(20, 1.2f); }, lean(towardsX, up)));
    }
    AddRoomPiece(w, "Window", room, {4.7f, 3.9f, 7.9f}, {},
                 CachedMesh("RoomWindow", [] { return WindowModel(2.2f, 1.9f); }));
    // A shelf of a child's room (about twice the table's height) inside the shelf's box, so that
    // from the trade's camera its boards, books and plant show, not a wide bare top.
    AddRoomPiece(w, "Shelf", room, {6, 0, 4}, {},
                 CachedMesh("RoomShelf", [] { return ShelfModel({3, 1.8f, 0.6f}, 3); }));
    // The wall above the back wall's top, so a wide window shows a room, not the sky.
    AddRoomPiece(w, "UpperBackWall", room, {0, 7.5f, 8}, {}, CachedMesh("RoomUpperBackWall", [] {
                     return RoundedSlab({20, 3, 0.2f}, 0.05f, 0.04f, {0.88f, 0.84f, 0.91f, 1});
                 }));
    // The floor cushions cast the soft contact shadow toys do, so they sit on the boards. They lie
    // left of the table, in view of a wide window's trade, clear of the home's rug.
    for (Engine::GameObject* cushion :
         {AddRoomPiece(w, "Cushion", room, {-5.3f, 0, 1.0f}, {0, 20, 0}, CachedMesh("RoomCushionPeach", [] {
                           return FloorCushion(1.1f, 0.3f, {0.94f, 0.80f, 0.72f, 1});
                       })),
          AddRoomPiece(w, "Cushion", room, {-5.5f, 0, 2.2f}, {0, -10, 0}, CachedMesh("RoomCushionMint", [] {
                           return FloorCushion(1.0f, 0.28f, {0.77f, 0.88f, 0.83f, 1});
                       }))})
        cushion->GetComponent<Engine::MeshRenderer>()->SharedMaterial()->SetFloat("_ContactShadow", 1.0f);
}

// The room the main menu looks at: floor, walls, the trading table and the toy shelf, the
// menu camera with its three targets, and the room light.
Game::MainMenuSceneController* BuildMainMenuScene(Engine::World& w, Engine::Transform* parent) {
    Engine::GameObject* sceneGo = w.CreateGameObject("MainMenuScene", parent);
    Engine::Transform* st = sceneGo->GetTransform();
    Engine::GameObject* floor = AddBox(w, "Floor", st, {0, -0.05f, 0}, {{20, 0.1f, 20}, {0.82f, 0.74f, 0.62f}});
    AddBox(w, "BackWall", st, {0, 3, 8}, {{20, 6, 0.2f}, {0.88f, 0.84f, 0.91f}});
    Engine::GameObject* leftWall = AddBox(w, "LeftWall", st, {-8, 3, 0}, {{0.2f, 6, 20}, {0.85f, 0.89f, 0.92f}});
    Engine::GameObject* shelfBox = AddBox(w, "ToyShelf", st, {6, 1.5f, 4}, {{3, 3, 0.6f}, {0.65f, 0.48f, 0.32f}});
    BuildRoom(w, st, floor, shelfBox, leftWall);

    Engine::Transform* home = AddPoint(w, "HomeCamPos", st, {0, 6, -12}, {20, 0, 0});
    Engine::Transform* table = AddPoint(w, "TableCamPos", st, {0, 4.5f, -6.5f}, {30, 0, 0});
    Engine::Transform* shelf = AddPoint(w, "ShelfCamPos", st, {4, 2, 1}, {5, 40, 0});

    Engine::GameObject* camGo = w.CreateGameObject("MenuCamera", st);
    camGo->SetTag("MainCamera");
    auto* camera = camGo->AddComponent<Engine::Camera>();
    camera->SetFieldOfView(55);
    camera->SetCullingMask(Layers::SceneCullingMask);
    camGo->GetTransform()->SetPosition(home->Position());
    camGo->GetTransform()->SetRotation(home->Rotation());

    Engine::GameObject* light = w.CreateGameObject("RoomLight", st);
    light->GetTransform()->SetLocalEulerAngles({45, 30, 0});
    light->AddComponent<Engine::Light>()->SetColor({1.0f, 0.96f, 0.9f});

    // The try-toys play spot: a toy lies in front of the shelf camera, its top facing the lens.
    Engine::Transform* spawn = AddPoint(w, "SpawnPoint", shelf, {0, 0.12f, 1.5f}, {-90, 0, 0});
    Engine::GameObject* tryGo = w.CreateGameObject("PopitTryGame", st);
    tryGo->AddComponent<Game::PopitTryGame>()->SetSpawnPoint(spawn);

    auto* menu = sceneGo->AddComponent<Game::MainMenuSceneController>();
    menu->SetInitialCameraPosition(home);
    menu->SetTradingGameCameraTarget(table);
    menu->SetFidgetToysCameraTarget(shelf);
    menu->SetMainMenuCamera(camera);
    menu->SetSceneLight(light);

    // Toys on show over the table while the menu waits: hard toys, which are only a model.
    Engine::GameObject* show = w.CreateGameObject("MenuToys", st);
    show->GetTransform()->SetLocalPosition({0, 1.75f, 0.3f});
    const struct {
        const char* model;
        float x;
    } kShown[] = {{"Playable_FidgetSpinner", -1.1f}, {"Playable_SpinnerCube", 0.0f}, {"Playable_GearSpinner", 1.1f}};
    for (const auto& toy : kShown) {
        if (!w.HasTemplate(toy.model)) continue;
        Engine::GameObject* go = w.Instantiate(toy.model, show->GetTransform());
        if (!go) continue;
        go->GetTransform()->SetLocalPosition({toy.x, 0, 0});
        go->GetTransform()->SetLocalScale({1.4f, 1.4f, 1.4f});
    }
    show->AddComponent<Game::MenuToyBob>()->SetMenu(menu);
    return menu;
}

// The game's root object: profile, text table, interface, main-menu room, the level
// container and the game manager that runs them.
Engine::GameObject* BuildGameRoot(Engine::World& w) {
    RootAssets assets = RootAssetsPreload::Take();
    Engine::GameObject* root = w.CreateGameObject(kRootTemplate);
    Engine::Transform* rt = root->GetTransform();
    auto* profile = root->AddComponent<Game::PlayerProfileSystem>();
    auto* shop = root->AddComponent<Game::ShopController>();
    root->AddComponent<Game::ToyThumbnails>()->SetStageLayer(Layers::Portrait);
    shop->SetShopConfig(std::move(assets.shop));
    root->AddComponent<Game::Localization>()->SetConfig(std::move(assets.texts));
    Game::UIRootObjects ui = Game::BuildUIRoot(w, rt);
    Game::MainMenuSceneController* menu = BuildMainMenuScene(w, rt);
    Engine::GameObject* levels = w.CreateGameObject("Levels", rt);

    root->AddComponent<Game::VibrationController>();
    auto* manager = root->AddComponent<Game::GameManager>();
    manager->SetProfileSystem(profile);
    manager->SetGameConfig(std::move(assets.game));
    manager->SetLevelContainer(levels->GetTransform());
    manager->SetUIController(ui.Controller.Get());
    manager->SetMainMenuSceneController(menu);
    manager->SetShopController(shop);
    if (Engine::Transform* tryToys = menu->GetTransform()->Find("PopitTryGame"))
        manager->SetToyTryGame(tryToys->GetGameObject()->GetComponent<Game::PopitTryGame>());
    manager->SetReviewModuleConfig(std::make_shared<Game::RateUs::ReviewModuleConfig>());
    manager->SetHomeCustomizationController(
        BuildHome(w, menu->GetTransform(), rt, menu->MainMenuCamera(), menu->InitialCameraPosition(),
                  std::move(assets.home)));
    return root;
}

// A full-screen cover with the game's name, on top of everything while the game boots.
Engine::GameObject* BuildLoadingScreen(Engine::Transform* parent) {
    Engine::GameObject* canvasGo = Engine::UI::CreateCanvas("LoadingScreen", 100);
    canvasGo->GetTransform()->SetParent(parent, false);
    // Laid out at the interface's reference size and scaled to the screen, as the game's canvas.
    Game::ConfigureCanvasScaler(*canvasGo->AddComponent<Engine::CanvasScaler>());
    Engine::GameObject* cover = Engine::UI::CreateObject("Cover", canvasGo->GetTransform());
    Engine::RectTransform* r = Engine::UI::Rect(cover);
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
    cover->AddComponent<Engine::Image>()->SetColor({0.98f, 0.62f, 0.78f, 1});
    Engine::GameObject* title = Engine::UI::CreateObject("Title", canvasGo->GetTransform());
    Engine::UI::Rect(title)->SetSizeDelta({1000, 260});
    auto* text = title->AddComponent<Engine::Text>();
    text->SetText("ToyBarter");
    text->SetFontSize(140);
    text->SetAlignment(Engine::TextAnchor::MiddleCenter);
    text->SetColor(Color::White());
    return canvasGo;
}

}  // namespace

void RegisterLayers() {
    Engine::LayerMask::SetLayerName(Layers::Button, "Button");
    Engine::LayerMask::SetLayerName(Layers::PlayerItem, "PlayerItem");
    Engine::LayerMask::SetLayerName(Layers::BotItem, "BotItem");
    Engine::LayerMask::SetLayerName(Layers::TouchPlane, "TouchPlane");
    Engine::LayerMask::SetLayerName(Layers::Table, "Table");
    Engine::LayerMask::SetLayerName(Layers::ItemLanding, "ItemLanding");
    Engine::LayerMask::SetLayerName(Layers::Portrait, "Portrait");
}

void RegisterTemplates(Engine::World& world) {
    world.RegisterTemplate(kRootTemplate, BuildGameRoot);
    RegisterLevelTemplates(world);
    RegisterToyTemplates(world);
    RegisterHomeTemplates(world);
}

Engine::GameObject* BuildMainScene(Engine::World& world) {
    Engine::World::BuildScope scope(world);
    world.CreateGameObject("OrvixBootstrap")->AddComponent<OrvixSDK::OrvixBootstrap>();
    // The app-open manager exists before boot wakes (boot takes it then); the ads manager lives
    // for the whole run.
    Game::AppOpenAdsManager::Instance();
    world.CreateGameObject("AdsManager")->AddComponent<Game::AdsManager>();
    Engine::GameObject* boot = world.CreateGameObject("Boot");
    auto* notifications = boot->AddComponent<Game::NotificationManager>();
    Engine::GameObject* loading = BuildLoadingScreen(boot->GetTransform());
    auto* bootstrap = boot->AddComponent<Game::Bootstrap>();
    bootstrap->SetNotificationManager(notifications);
    bootstrap->SetLoadScreen(loading);
    bootstrap->SetRootTemplate(kRootTemplate);
    return boot;
}

Engine::GameObject* LoadGame(Engine::World& world) {
    RegisterLayers();
    RegisterTemplates(world);
    return BuildMainScene(world);
}

}  // namespace Content
