#include "game/ui/UIPanelType.h"

namespace Game {

const char* ToString(UIPanelType type) {
    const auto index = static_cast<size_t>(static_cast<int32_t>(type));
    // A negative value converts to a huge index and lands here too.
    if (index >= kUIPanelTypeCount) return kUIPanelTypeNames[0];
    return kUIPanelTypeNames[index];
}

}  // namespace Game
