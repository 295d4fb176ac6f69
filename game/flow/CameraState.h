#pragma once

#include <cstdint>

namespace Game {

// The three poses of a level camera.
enum class CameraState : int32_t {
    Menu = 0,
    Gameplay = 1,
    Final = 2,
};

}  // namespace Game
