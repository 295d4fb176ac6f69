#pragma once

#include <string_view>

#include "game/meta/UIPlayerInventory.h"
#include "platform/engine/Engine.h"

namespace Game {

// Name under which the inventory slot template is registered.
inline constexpr std::string_view kInventoryListItemTemplate = "InventoryListItem";
// Height of the strip in canvas units (the canvas is at least the reference resolution tall).
inline constexpr float kInventoryStripHeight = 440;
// The strip stands this far above the bottom edge (canvas units), clear of the banner ad, which
// would otherwise cover the cards' buy bars.
inline constexpr float kBannerReserve = 60;

// Builds the inventory strip along the bottom of `parent`: a tab bar with one tab per kind of
// toy and, per tab, a horizontally scrolling row that the strip fills with slots from the
// shop's catalogue each time it is enabled. Registers the slot template (picture, owned count,
// coin and video purchase buttons) in the world when it is not registered yet.
UIPlayerInventory* BuildInventoryStrip(Engine::World& world, Engine::Transform* parent);

}  // namespace Game
