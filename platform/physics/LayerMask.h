#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The 32 object layers and their names. A layer mask has bit i set for layer i.
// Names are process settings like the collision matrix: they start from the built-in table
// ("Default" = 0, "TransparentFX" = 1, "Ignore Raycast" = 2, "Water" = 4, "UI" = 5) and go
// back to it when a world is torn down, so register the game's names after creating the world.
struct LayerMask {
    static constexpr int kLayerCount = 32;
    static constexpr int kEverything = ~0;

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    // -1 for a name no layer carries (or an empty name).
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer or an index outside 0..31.
    static const std::string& LayerToName(int layer);
    // The mask with the bit of every named layer set; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
    // Names (or renames, or clears with "") one layer; indices outside 0..31 are ignored.
    static void SetLayerName(int layer, std::string name);
};

}  // namespace Engine
