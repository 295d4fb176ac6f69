#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Graphic.h"

namespace Game {

class ButtonForPress;

// Draws a table button's hint as an interface label lying on the button: every late update the
// button's top face is projected through the camera in use, a plate in the button's colour covers
// the middle of that face and the hint's text is sized to fit inside it. The 3D text stays the
// source (localization writes it, ButtonHintText dims it); the label copies its text and alpha.
// So the label reads at every window size, is never hidden under the table's cloth, and a dimmed
// label is pale text on a grey plate instead of grey text on the table. Where the face is too
// small for text a player can read (the bot's buttons across the table on a phone), the plate
// grows round the face's middle just enough for the readable size.
class TableButtonLabel final : public Engine::Component {
public:
    // Below this many pixels the label hides (the table is far away, as seen from the menu).
    static constexpr int kMinFontSize = 8;
    static constexpr int kMaxFontSize = 64;
    // The plate's share of the projected face, and the text's share of the plate.
    static constexpr float kPlateShare = 0.96f;
    static constexpr float kTextShare = 0.86f;
    // The smallest font a shown label uses, as a share of the window's shorter side (about 14
    // pixels on a 540-pixel-wide phone).
    static constexpr float kReadableShare = 0.026f;

    // Adds the label to `on` (the hint's object), with its plate named `name` under `canvas` (a
    // screen overlay) and the text covering the middle of the plate. The plate starts hidden
    // until the first late update places it.
    static TableButtonLabel* Build(Engine::GameObject* on, ButtonForPress* button, Engine::TextMesh* source,
                                   Engine::Transform* canvas, const std::string& name);

    ButtonForPress* Button() const { return _button.Get(); }
    void SetButton(ButtonForPress* button) { _button = button; }
    Engine::TextMesh* Source() const { return _source.Get(); }
    void SetSource(Engine::TextMesh* text) { _source = text; }
    Engine::Image* Plate() const { return _plate.Get(); }
    void SetPlate(Engine::Image* plate) { _plate = plate; }
    Engine::Text* Label() const { return _label.Get(); }
    void SetLabel(Engine::Text* label) { _label = label; }
    Engine::Color ActivePlateColor() const { return _activePlate; }
    void SetActivePlateColor(Engine::Color c) { _activePlate = c; }
    Engine::Color ActiveTextColor() const { return _activeText; }
    void SetActiveTextColor(Engine::Color c) { _activeText = c; }
    Engine::Color InactivePlateColor() const { return _inactivePlate; }
    void SetInactivePlateColor(Engine::Color c) { _inactivePlate = c; }

    // In screen pixels from the bottom left, as of the last update: the rectangle inside the
    // button's projected top face that the plate may use (empty while the button is not seen).
    Engine::Rect FaceRect() const { return _face; }
    // Whether the label was shown in the last update.
    bool Shown() const { return _shown; }

    // The width of `text` in a bold sans font at `fontSize` pixels, estimated from its letters (the
    // game has no font metrics; wide capitals count more than narrow ones).
    static float EstimateWidth(std::string_view text, int fontSize);
    // The font size at which `text` fits a box of this size, or 0 when it would be below kMinFontSize.
    static int FitFontSize(std::string_view text, Engine::Vector2 box);
    // The smallest font size a shown label uses in a window of this size.
    static int ReadableFontSize(int screenWidth, int screenHeight);

protected:
    void LateUpdate() override;

private:
    void Hide();

    Engine::Ref<ButtonForPress> _button;
    Engine::Ref<Engine::TextMesh> _source;
    Engine::Ref<Engine::Image> _plate;
    Engine::Ref<Engine::Text> _label;
    Engine::Color _activePlate = Engine::Color::White();
    Engine::Color _activeText = Engine::Color::White();
    Engine::Color _inactivePlate{0.36f, 0.36f, 0.38f, 1};
    Engine::Rect _face;
    bool _shown = false;
};

}  // namespace Game
