#pragma once

#include <functional>

#include "platform/ui/RectTransform.h"

namespace Game {

// The two pop-up scale animations of interface panels, with the tween library's default ease.
class PopupTweens {
public:
    // Scale from nothing to full size over 0.4 s, then call OnComplete if given.
    static void ShowBounced(Engine::RectTransform* rect, std::function<void()> OnComplete = {});
    // Scale from full size to nothing over 0.2 s, then call OnComplete if given.
    static void HideAsPopup(Engine::RectTransform* rect, std::function<void()> OnComplete = {});
};

}  // namespace Game
