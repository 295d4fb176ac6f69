#pragma once

#include "platform/engine/Engine.h"
#include "platform/ui/Graphic.h"

namespace Game {

// A level progress strip: the current and the next level number around a filling bar.
class LevelProgressPanel : public Engine::Component {
public:
    Engine::Image* FillImage() const { return _fillImage.Get(); }
    void SetFillImage(Engine::Image* image) { _fillImage = image; }
    Engine::Text* CurrentLevelText() const { return _currentLevelText.Get(); }
    void SetCurrentLevelText(Engine::Text* text) { _currentLevelText = text; }
    Engine::Text* NextLevelText() const { return _nextLevelText.Get(); }
    void SetNextLevelText(Engine::Text* text) { _nextLevelText = text; }

    // The profile's current level id, and that id + 1, in decimal.
    void Init();
    // The bar's fill amount (0 to 1).
    void SetImageFill(float value);

private:
    Engine::Ref<Engine::Image> _fillImage;
    Engine::Ref<Engine::Text> _currentLevelText;
    Engine::Ref<Engine::Text> _nextLevelText;
};

}  // namespace Game
