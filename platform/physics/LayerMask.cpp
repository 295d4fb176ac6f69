/*
 * Translates between layer names and indices through one shared table of 32 strings, and builds
 * bit masks by looking up each name in turn.
 */
#include "platform/physics/LayerMask.h"

#include "platform/engine/Statics.h"

namespace Engine {
namespace {

struct LayerNames {
    std::array<std::string, LayerMask::kLayerCount> names;
    LayerNames() {
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
    }
};

Static<LayerNames>& Names() {
    static Static<LayerNames> names;
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this check an empty name would match layer 3
    // of the built-in table.
    if (name.empty()) return -1;
    const auto& n = Names()->names;
    // When two layers share a name, the lowest index wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= kLayerCount) return empty;
    return Names()->names[static_cast<size_t>(layer)];
}

// "Water" and "UI" give 1 << 4 | 1 << 5 = 48. Unknown names return -1 and must be skipped, since a
// shift by a negative count is undefined.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    uint32_t mask = 0;
    for (const std::string& name : names)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) return;
    Names()->names[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace Engine
