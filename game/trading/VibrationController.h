#pragma once

#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/services/IHaptics.h"

namespace Game {

// The game's door to the vibration motor, on the game manager's object: vibrates for the
// configured length of an impact strength, unless the player switched vibration off.
class VibrationController : public Engine::Component {
public:
    // Nothing when vibration is off in the settings or no configuration exists; otherwise the
    // device vibrates for the configured light, medium or heavy length.
    void Vibrate(Platform::ImpactFeedbackStyle impactFeedback);

    // The configured length of a strength, in milliseconds (0 without a configuration).
    static int64_t VibrationMilliseconds(Platform::ImpactFeedbackStyle impactFeedback);

protected:
    // Sets up the device's vibration service when the component is created.
    void Awake() override;
};

}  // namespace Game
