#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace Engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace Engine

// Shortcuts the builders use to lay out interface trees in code. Every helper creates its
// object (or component) on the spot, in call order, so a builder reads as the tree it makes.
namespace Game::UILayout {

// The look of a standard button: a golden plate with a dark label.
inline constexpr Engine::Color kButtonColor{1.0f, 0.78f, 0.2f, 1};
inline constexpr Engine::Color kButtonLabelColor{0.2f, 0.1f, 0.05f, 1};
inline constexpr int kButtonFontSize = 64;

// An element of a fixed size with both anchors at the `anchor` point of its parent; `position`
// is the offset of its centre (the pivot) from that point.
Engine::GameObject* Element(const std::string& name, Engine::Transform* parent, Engine::Vector2 anchor,
                            Engine::Vector2 position, Engine::Vector2 size);

// An element stretched between two anchor points of its parent, its lower-left and upper-right
// corners offset from them by offsetMin and offsetMax.
Engine::GameObject* Stretch(const std::string& name, Engine::Transform* parent, Engine::Vector2 anchorMin,
                            Engine::Vector2 anchorMax, Engine::Vector2 offsetMin = {0, 0},
                            Engine::Vector2 offsetMax = {0, 0});

// An element covering its parent exactly.
Engine::GameObject* Fill(const std::string& name, Engine::Transform* parent);

Engine::Image* AddImage(Engine::GameObject* go, const std::string& sprite,
                        Engine::Color color = Engine::Color::White(), bool raycastTarget = false);

// A centred text on `go`. Texts never take touches, so that they do not shadow the button or
// panel under them.
Engine::Text* AddText(Engine::GameObject* go, const std::string& text, int fontSize,
                      Engine::Color color = Engine::Color::White());

// A centred text on a new object covering its parent (a text cannot share an object with an
// image).
Engine::Text* AddLabel(const std::string& name, Engine::Transform* parent, const std::string& text,
                       int fontSize, Engine::Color color = Engine::Color::White());

// A standard button placed like Element: the plate is the button's target graphic and takes the
// touches; the label covers it. The label's object is named labelName, or "<name> Label" when
// labelName is empty.
Engine::Button* AddButton(const std::string& name, Engine::Transform* parent, Engine::Vector2 anchor,
                          Engine::Vector2 position, Engine::Vector2 size, const std::string& label,
                          int fontSize = kButtonFontSize, const std::string& labelName = {});

// Puts the translation of `key` on the text (a UILocalizedText on its object, following language
// changes) and returns the text.
Engine::Text* Localize(Engine::Text* text, const std::string& key);
// The same for the label of a button made by AddButton.
Engine::Button* Localize(Engine::Button* button, const std::string& key);

}  // namespace Game::UILayout
