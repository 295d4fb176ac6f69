#pragma once

#include "platform/engine/Engine.h"

namespace Game {

// The try-toys button: leaves a running trade and flies the menu camera to the toy shelf, where
// the try-toys mode starts. Outside the try-toys tutorial an interstitial comes first.
class UITryToysButton : public Engine::Component {
public:
    static constexpr const char* kInterstitialPlacement = "TRYTOYS_BUTTON";

    // Raised as the button is used (the tutorial overlays close).
    static Engine::Event<>& OnTryToysClicked() { return _onTryToysClicked.Get(); }

    // The click: G_TryToys at once while the try-toys tutorial is needed, else after an
    // interstitial (whose close also runs when none is shown).
    void OnClicked();
    // Leaves a running trading level as left, hides the current panel and moves the menu camera
    // to the toy shelf; on arrival the game manager starts the try-toys mode.
    void G_TryToys();

protected:
    // Replaces the click listeners of the button on this object with OnClicked.
    void Start() override;

private:
    inline static Engine::Static<Engine::Event<>> _onTryToysClicked{};
};

}  // namespace Game
