#pragma once

#include <string_view>

namespace Engine {
class World;
}

namespace Content {

// The catalogue's toys: for every toy "X" the table template "Toy_X" and the try-toys template
// "Playable_X", both built from the same low-polygon model with its Item component.
void RegisterToyTemplates(Engine::World& world);

// Name of the blend shape that flattens a squish toy's blob.
inline constexpr std::string_view kSqueezedBlendShape = "squeezed";

}  // namespace Content
