#pragma once

#include <string_view>

namespace Engine {
class World;
}

namespace Content {

// The catalogue's toys: for every toy "X" the table template "Toy_X" (the low-polygon model with
// its Item component) and the try-toys template "Playable_X" (a pressable board for pop-its and
// simple dimples, a squeezable blob for squishes, the bare model for tech toys), plus the
// bubble press effect.
void RegisterToyTemplates(Engine::World& world);

// The effect spawned on a pressed bubble (the configuration's PushBubbleFX).
inline constexpr const char* kPushBubbleFXTemplate = "PushBubbleFX";

// Name of the blend shape that flattens a squish toy's blob.
inline constexpr std::string_view kSqueezedBlendShape = "squeezed";

}  // namespace Content
