#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/Math.h"

namespace Engine {

// Surface settings a renderer draws with: a main colour, further named colours and floats, and
// the name of the main texture. "_Color" names the main colour, as in the usual shaders.
// Materials are shared between renderers through shared_ptr; copying makes an instance.
class Material {
public:
    Material() = default;
    explicit Material(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    Engine::Color Color() const { return _color; }
    void SetColor(Engine::Color c) { _color = c; }
    void SetColor(std::string_view property, Engine::Color c);
    // Clear (0,0,0,0) for a colour never set.
    Engine::Color GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;

    void SetFloat(std::string_view property, float value) { _floats[std::string(property)] = value; }
    float GetFloat(std::string_view property) const;

    const std::string& TextureName() const { return _texture; }
    void SetTextureName(std::string name) { _texture = std::move(name); }

private:
    std::string _name;
    Engine::Color _color = Engine::Color::White();
    std::string _texture;
    std::unordered_map<std::string, Engine::Color> _colors;
    std::unordered_map<std::string, float> _floats;
};

}  // namespace Engine
