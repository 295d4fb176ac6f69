#pragma once

#include "platform/engine/Engine.h"

namespace Game {

// The home button: the game manager goes home, at once while the trading tutorial is needed,
// otherwise after an interstitial (whose close also runs when none is shown).
class UIHomeButton : public Engine::Component {
public:
    static constexpr const char* kInterstitialPlacement = "GO_HOME_BUTTON";

    void G_Home();

protected:
    // Replaces the click listeners of the button on this object with G_Home.
    void Start() override;
};

}  // namespace Game
