#pragma once

#include <optional>
#include <vector>

#include "platform/engine/Engine.h"

namespace Game {

// The rectangle a toy covers on the table seen from above, in the x and z of a reference frame
// (the bot's drop point): its middle and half sizes.
struct TableFootprint {
    Engine::Vector2 center;  // x, z
    Engine::Vector2 half;    // half width (x), half depth (z)
};

// Where toys put down on a table go, so that a new one lands beside the ones already there
// instead of on top of them.
class TableLayout {
public:
    // The footprint of what the toy draws (its enabled mesh renderers), in `frame`'s x and z;
    // nothing for a toy that draws nothing.
    static std::optional<TableFootprint> FootprintOf(const Engine::GameObject& toy, const Engine::Transform& frame);

    // The gap between two footprints: how far apart their nearest edges are along the axis on
    // which they are furthest apart; negative while they overlap.
    static float Gap(const TableFootprint& a, const TableFootprint& b);

    // Where the middle of a toy of half size `half` goes inside `area`: the point nearest
    // `wanted` that keeps the whole toy in the area and at least `gap` from every footprint of
    // `taken`; when no such point is left, the point of the area that overlaps them the least.
    // A toy larger than the area on an axis is centred on it along that axis.
    static Engine::Vector2 FreeSpot(Engine::Vector2 wanted, Engine::Vector2 half, const TableFootprint& area,
                                    const std::vector<TableFootprint>& taken, float gap);

    // Steps of the search grid across the area (metres).
    static constexpr float kGridStep = 0.04f;
};

}  // namespace Game
