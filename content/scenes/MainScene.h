#pragma once

#include <string>

namespace Engine {
class World;
class GameObject;
}  // namespace Engine

namespace Content {

// The project's named layers.
namespace Layers {
inline constexpr int Button = 8;
inline constexpr int PlayerItem = 9;
inline constexpr int BotItem = 10;
inline constexpr int TouchPlane = 11;
inline constexpr int Table = 12;
// The surfaces toys land on (the toys play their landing effect on first contact with them).
inline constexpr int ItemLanding = 17;
// The toy cards' portrait stage: only its own camera and light see it.
inline constexpr int Portrait = 20;
// What the scene's cameras draw: everything but the portrait stage.
inline constexpr int SceneCullingMask = ~(1 << Portrait);
}  // namespace Layers

inline constexpr const char* kRootTemplate = "GameRoot";

// Names the project's layers (physics and rendering).
void RegisterLayers();
// Registers every template of the game: the root object, the level templates and the toys.
void RegisterTemplates(Engine::World& world);
// Builds the start scene: the SDK's bootstrap, and the game's boot object with its loading
// screen and notification manager, which creates the root object once the SDK is ready.
// Call RegisterLayers and RegisterTemplates first.
Engine::GameObject* BuildMainScene(Engine::World& world);
// All three, as the app starts the game.
Engine::GameObject* LoadGame(Engine::World& world);

}  // namespace Content
