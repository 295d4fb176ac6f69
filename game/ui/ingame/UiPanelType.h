#pragma once

#include <cstdint>

namespace Game {

// Types of the small in-game panel family driven by UIManager.
enum class UiPanelType : int32_t {
    UNKNOWN = 0,
    UIGameplay = 1,
    UIWin = 2,
    UIFail = 3,
    UIMenu = 4,
};

}  // namespace Game
