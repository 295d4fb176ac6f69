#pragma once

namespace Engine {
class World;
}

namespace Content {

// The trading levels: the progression levels "Level_1".."Level_5" and the loop levels
// "LoopLevel_1".."LoopLevel_3", named as the game configuration lists them.
void RegisterLevelTemplates(Engine::World& world);

}  // namespace Content
