#pragma once

#include <cstdint>

namespace Platform {

// Strength of a short haptic impact, as the device's haptics package numbers them.
enum class ImpactFeedbackStyle : int32_t {
    Light = 0,
    Medium = 1,
    Heavy = 2,
};

// The device's vibration motor and haptics engine.
class IHaptics {
public:
    virtual ~IHaptics() = default;

    // Prepares the vibration service; calls before it are still honoured.
    virtual void Initialize() = 0;
    // Runs the motor for the given number of milliseconds (0 or less: nothing felt).
    virtual void Vibrate(int64_t milliseconds) = 0;
    // Plays one impact of the given strength.
    virtual void ImpactFeedback(ImpactFeedbackStyle style) = 0;
};

// The current world's haptics service.
IHaptics& CurrentHaptics();

}  // namespace Platform
