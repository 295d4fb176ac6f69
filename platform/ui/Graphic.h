#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine {

class Canvas;
class RectTransform;
class RenderTexture;

// What a drawing backend reads for one interface element beside the graphic's own colour: an
// extra opacity (used by toggles for their check mark) and whether to skip drawing it.
class CanvasRenderer : public Component {
public:
    float GetAlpha() const { return _alpha; }
    void SetAlpha(float a) { _alpha = a; }
    bool Cull() const { return _cull; }
    void SetCull(bool v) { _cull = v; }

private:
    float _alpha = 1;
    bool _cull = false;
};

// Base of drawn interface elements. A graphic is hit by pointer rays inside its rectangle
// when it is a raycast target and live (see GraphicRaycaster). It adds a CanvasRenderer to
// its object when there is none.
class Graphic : public Component {
public:
    Engine::Color Color() const { return _color; }
    void SetColor(Engine::Color c) { _color = c; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool v) { _raycastTarget = v; }

    RectTransform* GetRectTransform() const;
    // The nearest enabled canvas above (or on) this object.
    Engine::Canvas* Canvas() const;
    Engine::CanvasRenderer* CanvasRenderer() const { return GetComponent<Engine::CanvasRenderer>(); }

protected:
    void Awake() override;

private:
    Engine::Color _color = Engine::Color::White();
    bool _raycastTarget = true;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A sprite drawn in the element's rectangle, optionally only partly (Filled: FillAmount of it).
// With a texture set, the texture's picture is drawn instead (square, centred, tinted by the
// colour) once a camera has drawn into it; until then, and without a texture, the sprite is.
class Image : public Graphic {
public:
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    const std::shared_ptr<RenderTexture>& Texture() const { return _texture; }
    void SetTexture(std::shared_ptr<RenderTexture> texture) { _texture = std::move(texture); }
    ImageType Type() const { return _type; }
    void SetType(ImageType t) { _type = t; }
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float v) { _fillAmount = Mathf::Clamp01(v); }
    Engine::FillMethod FillMethod() const { return _fillMethod; }
    void SetFillMethod(Engine::FillMethod m) { _fillMethod = m; }
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int o) { _fillOrigin = o; }
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool v) { _fillClockwise = v; }
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool v) { _preserveAspect = v; }

private:
    std::string _sprite;
    std::shared_ptr<RenderTexture> _texture;
    ImageType _type = ImageType::Simple;
    float _fillAmount = 1;
    Engine::FillMethod _fillMethod = Engine::FillMethod::Radial360;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A text label. (The text getter is GetText: a member cannot share the class's name.)
class Text : public Graphic {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size > 0 ? size : 1; }
    const std::string& Font() const { return _font; }
    void SetFont(std::string font) { _font = std::move(font); }
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }

private:
    std::string _text;
    int _fontSize = 14;
    std::string _font;
    TextAnchor _alignment = TextAnchor::UpperLeft;
};

}  // namespace Engine
