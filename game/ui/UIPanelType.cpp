#include "game/ui/UIPanelType.h"

namespace Game {

const char* ToString(UIPanelType type) {
    switch (type) {
        case UIPanelType::UNKNOWN:
            return "UNKNOWN";
        case UIPanelType::MAIN_MENU_PANEL:
            return "MAIN_MENU_PANEL";
        case UIPanelType::STAGE_FAILED_PANEL:
            return "STAGE_FAILED_PANEL";
        case UIPanelType::STAGE_COMPLETE_PANEL:
            return "STAGE_COMPLETE_PANEL";
        case UIPanelType::LEVEL_COMPLETE_PANEL:
            return "LEVEL_COMPLETE_PANEL";
        case UIPanelType::LEVEL_FAILED_PANEL:
            return "LEVEL_FAILED_PANEL";
        case UIPanelType::GIFT_PANEL:
            return "GIFT_PANEL";
        case UIPanelType::GAMEPLAY_PANEL:
            return "GAMEPLAY_PANEL";
        case UIPanelType::BAD_TRADE_PANEL:
            return "BAD_TRADE_PANEL";
        case UIPanelType::ROOM_UPGRADE_PANEL:
            return "ROOM_UPGRADE_PANEL";
    }
    return "UNKNOWN";
}

}  // namespace Game
