#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace Game {

// Key under which the UI controller registers each of the game's panels. The type of a panel
// is a field set on the panel when the scene is built.
//
// A new type goes directly above Count, with its row in kAllUIPanelTypes and kUIPanelTypeNames
// below and in the panel table of game/ui/UIRootBuilder.cpp; the build stops until all of them
// agree.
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
    Count,  // not a panel type: the number of values above, which run from 0 without gaps
};

inline constexpr size_t kUIPanelTypeCount = static_cast<size_t>(UIPanelType::Count);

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

// Each type's name, indexed by its value: the name of its panel object in the scene (scripts
// find panels by it) and what logs print.
inline constexpr const char* kUIPanelTypeNames[] = {
    "UNKNOWN",
    "MAIN_MENU_PANEL",
    "STAGE_FAILED_PANEL",
    "STAGE_COMPLETE_PANEL",
    "LEVEL_COMPLETE_PANEL",
    "LEVEL_FAILED_PANEL",
    "GIFT_PANEL",
    "GAMEPLAY_PANEL",
    "BAD_TRADE_PANEL",
    "ROOM_UPGRADE_PANEL",
};

namespace PanelTypeChecks {

// Each value appears once, at the position of its own number, so the list holds every value.
constexpr bool ListsEveryTypeInOrder() {
    for (size_t i = 0; i < std::size(kAllUIPanelTypes); ++i)
        if (static_cast<size_t>(kAllUIPanelTypes[i]) != i) return false;
    return true;
}

}  // namespace PanelTypeChecks

static_assert(std::size(kAllUIPanelTypes) == kUIPanelTypeCount,
              "kAllUIPanelTypes must list every UIPanelType value once");
static_assert(PanelTypeChecks::ListsEveryTypeInOrder(),
              "kAllUIPanelTypes must list the UIPanelType values in order, each at its own number");
static_assert(std::size(kUIPanelTypeNames) == kUIPanelTypeCount,
              "kUIPanelTypeNames must name every UIPanelType value");

// The type's name from kUIPanelTypeNames; "UNKNOWN" for a value outside the enumeration.
const char* ToString(UIPanelType type);

}  // namespace Game
