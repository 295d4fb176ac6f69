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
// In a window wider than tall the canvas is fitted to the window's height, which would leave the
// cards small: the strip is then drawn this much larger (see UIStripScaler), as much as still
// keeps it, with the banner's room, under 30% of the window's height (the table needs the rest).
inline constexpr float kInventoryStripLandscapeScale = 1.15f;

// Keeps the strip's cards as large on a landscape screen as on a phone: while the canvas is
// wider than tall, the strip is scaled up uniformly about its bottom edge by
// kInventoryStripLandscapeScale and its width shrunk by as much, so it still spans the screen;
// otherwise it is drawn at its built size. Everything in the strip (cards, texts, hit areas)
// scales with it.
class UIStripScaler : public Engine::Component {
public:
    // The strip's scale for a canvas of this size.
    static float ScaleFor(Engine::Vector2 canvasSize);

protected:
    void Start() override { Apply(); }
    void LateUpdate() override { Apply(); }

private:
    void Apply();
    Engine::Vector2 _appliedFor{-1, -1};
};

// Builds the inventory strip along the bottom of `parent`: a tab bar with one tab per kind of
// toy and, per tab, a horizontally scrolling row that the strip fills with slots from the
// shop's catalogue each time it is enabled. Registers the slot template (picture, owned count,
// coin and video purchase buttons) in the world when it is not registered yet.
UIPlayerInventory* BuildInventoryStrip(Engine::World& world, Engine::Transform* parent);

}  // namespace Game
