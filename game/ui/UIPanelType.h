#pragma once

#include <cstdint>

namespace Game {

// Key under which the UI controller registers each of the game's panels. The type of a panel
// is a field set on the panel when the scene is built.
enum class UIPanelType : int32_t {
    UNKNOWN = 0,  // no panel: requesting it hides the current one
    MAIN_MENU_PANEL = 1,
    STAGE_FAILED_PANEL = 2,
    STAGE_COMPLETE_PANEL = 3,
    LEVEL_COMPLETE_PANEL = 4,
    LEVEL_FAILED_PANEL = 5,
    GIFT_PANEL = 6,
    GAMEPLAY_PANEL = 7,
    BAD_TRADE_PANEL = 8,
    ROOM_UPGRADE_PANEL = 9,
};

// Every value above in declaration order (for builders and tests that walk all panel types).
inline constexpr UIPanelType kAllUIPanelTypes[] = {
    UIPanelType::UNKNOWN,
    UIPanelType::MAIN_MENU_PANEL,
    UIPanelType::STAGE_FAILED_PANEL,
    UIPanelType::STAGE_COMPLETE_PANEL,
    UIPanelType::LEVEL_COMPLETE_PANEL,
    UIPanelType::LEVEL_FAILED_PANEL,
    UIPanelType::GIFT_PANEL,
    UIPanelType::GAMEPLAY_PANEL,
    UIPanelType::BAD_TRADE_PANEL,
    UIPanelType::ROOM_UPGRADE_PANEL,
};

const char* ToString(UIPanelType type);

}  // namespace Game
