#pragma once

#include <cstdint>

namespace Game {

// What the player is doing: the menu (UNKNOWN), the try-toys mode or a trading level.
enum class GameModeType : int32_t {
    UNKNOWN = 0,
    TRYTOYS = 1,
    TRADING = 2,
};

}  // namespace Game
