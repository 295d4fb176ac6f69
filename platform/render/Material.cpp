/*
 * Stores colours and floats by property name, with the main colour in a field of its own. The
 * named colour methods test for the main name first, so they share one value with the accessors
 * that take no name.
 */
#include "platform/render/Material.h"

namespace Engine {

namespace {
constexpr std::string_view kMainColor = "_Color";
}

void Material::SetColor(std::string_view property, Engine::Color c) {
    if (property == kMainColor) {
        _color = c;
        return;
    }
    _colors[std::string(property)] = c;
}

Engine::Color Material::GetColor(std::string_view property) const {
    if (property == kMainColor) return _color;
    auto it = _colors.find(std::string(property));
    return it != _colors.end() ? it->second : Engine::Color::Clear();
}

bool Material::HasColor(std::string_view property) const {
    // The main colour counts as present even if never set, since its field starts out white.
    return property == kMainColor || _colors.count(std::string(property)) > 0;
}

float Material::GetFloat(std::string_view property) const {
    auto it = _floats.find(std::string(property));
    return it != _floats.end() ? it->second : 0.0f;
}

}  // namespace Engine
