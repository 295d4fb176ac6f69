/*
 * Shows the hint finger at each enabling and hides it when the level reports a finished swipe. The
 * subscription is held just while the overlay is enabled.
 */
#include "game/ui/UITradingTutorialPanel.h"

#include <nlohmann/json.hpp>

#include "game/flow/Level.h"
#include "platform/engine/Trace.h"

namespace Game {

void UITradingTutorialPanel::OnEnable() {
    if (Engine::GameObject* finger = _fingerRoot.Get()) finger->SetActive(true);
    // The callback checks a Ref instead of using `this`, so an event after the panel is gone does
    // nothing.
    Engine::Ref<UITradingTutorialPanel> self(this);
    _swipeSubscription = Level::OnPlayerFinishedSwiping().Subscribe([self] {
        if (UITradingTutorialPanel* panel = self.Get()) panel->OnSwipeDone();
    });
}

void UITradingTutorialPanel::OnDisable() {
    _swipeSubscription.Reset();
}

void UITradingTutorialPanel::OnSwipeDone() {
    if (Engine::GameObject* finger = _fingerRoot.Get()) finger->SetActive(false);
    if (Engine::Trace::Enabled()) Engine::Trace::Write("tutorial", {{"event", "swipe_done"}});
}

}  // namespace Game
