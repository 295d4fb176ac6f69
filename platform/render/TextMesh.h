#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine {

enum class TextAlignment { Left, Center, Right };

// A text label placed in the 3D world (on a table button, over a toy...).
class TextMesh : public Component {
public:
    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    Engine::Color Color() const { return _color; }
    void SetColor(Engine::Color c) { _color = c; }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment a) { _alignment = a; }

private:
    std::string _text;
    Engine::Color _color = Engine::Color::White();
    float _fontSize = 36;
    TextAlignment _alignment = TextAlignment::Center;
};

}  // namespace Engine
