#pragma once

#include <functional>

#include "platform/engine/Engine.h"

namespace Game {

// What the gameplay panel's rate-us attempt needs from the rate-us popup; the popup component
// derives from this and is set on the gameplay panel.
class IReviewPopup : public Engine::Component {
public:
    // Called with (isVisible, isVoted) each time the popup's visibility changes.
    using VisibilityCallback = std::function<void(bool isVisible, bool isVoted)>;

    // Opens the vote panel.
    virtual void Show() = 0;
    // Replaces any earlier callback (an empty one removes it). The popup calls a copy of the
    // callback, so the callback may replace or remove itself while it runs.
    virtual void SetVisibilityCallback(VisibilityCallback callback) = 0;
};

}  // namespace Game
