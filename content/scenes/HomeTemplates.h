#pragma once

#include "game/meta/HomeCustomizationSystemConfig.h"

namespace Engine {
class Camera;
class Transform;
class World;
}  // namespace Engine

namespace Game {
class HomeCustomizationController;
}

namespace Content {

inline constexpr const char* kHomeUnitHudTemplate = "HomeUnitHud";

// The indicator template and one model template per level of every house unit (named as the
// home asset's ItemTemplate fields say).
void RegisterHomeTemplates(Engine::World& world);

// The home in the main-menu room: the unit containers (each with its unbuilt plot), the anchors
// the indicators float at, and the camera rig that the upgrades move; `menuCamera` becomes the
// rig's scene camera, `homePose` its resting pose. The controller goes on `host`, with `config`.
Game::HomeCustomizationController* BuildHome(Engine::World& world, Engine::Transform* sceneRoot,
                                             Engine::Transform* host, Engine::Camera* menuCamera,
                                             Engine::Transform* homePose,
                                             Game::HomeCustomizationSystemConfig config);

}  // namespace Content
